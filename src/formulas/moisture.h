// The moisture formulas of the Air Properties and Relative Humidity
// calculators, all on the saturation vapor pressure exp(21.4 - 5351 / T).
// Temperatures in kelvin, pressures in millibars, mixing ratios in g/kg.
// Each result is evaluated at extended precision and stored as a Real.
#pragma once

#include <optional>
#include <vector>

#include "arith/real.h"
#include "arith/root_finding.h"

namespace tarnwick {

// The constants of the saturation vapour pressure and the mixing ratio, for
// the paths that work many values out at once and must use the same ones.
inline constexpr Real SATURATION_VAPOR_PRESSURE_OFFSET{21.4F};
inline constexpr Real SATURATION_VAPOR_PRESSURE_SCALE{5351.0F};  // K
inline constexpr Real MIXING_RATIO_FACTOR{622.0F};               // g/kg

// exp(21.4 - 5351 / T), checked and stored (the wet-bulb bracketing search
// has an unchecked form of its own, so that it cannot fault).
Real saturation_vapor_pressure(Real t);
// (622 * e) / (p - e).
Real mixing_ratio(Real e, Real p);
// (w * p) / (622 + w).
Real vapor_pressure_from_mixing_ratio(Real w, Real p);
// (100 * w) / w_s.
Real relative_humidity(Real w, Real w_s);
// 5351 / (21.4 - ln e).
Real dew_point_kelvin(Real e);
// e_sw - ((T - T_w) * p) / 1555, with e_sw the stored saturation vapor pressure at T_w.
Real vapor_pressure_from_wet_bulb(Real t, Real t_w, Real p);
// One pass of the wet-bulb iteration: the x it started from, the wet-bulb
// temperature of that x, and the next x before any reset.
struct WetBulbPass {
  Real x;
  Real t_w;
  Real x_new;
};

// What the wet-bulb solver did, for tests and tools: the passes it made, and
// bracketed when the iteration could not end by itself (it came back to an x
// it had already tried, ran out of passes, or was proved to do one or the
// other: a creep that runs out of passes first, a run trapped where no pass
// can stop) or was given up after costing too much work, so the root was
// bracketed. A creep, x moving by the same number of floats pass after pass,
// is followed in bulk: its passes count among the passes, and also as
// followed, without a place in the log.
struct WetBulbTrace : SolverTrace {
  std::vector<WetBulbPass> log;  // each pass worked out on its own that ran to its end
  int followed = 0;              // passes of creeps, proved in bulk
};

// The wet-bulb temperature of air at T with dew point T_d and vapor pressure e, at p:
// the root of x - ((p - e) * (T - T_w(x))) / 1555 = e, where x is the saturation
// vapor pressure at T_w and T_w(x) its dew point. Where the iteration cannot
// end by itself, or would take too long to (impossible air, where it creeps
// by slivers), the root comes from bracket_wet_bulb.
Real solve_wet_bulb(Real t, Real t_d, Real e, Real p, WetBulbTrace* trace = nullptr);

// Bounds on the step (e - g) / s of every pass of the wet-bulb iteration
// that starts from a float x in [lo, hi] (0 < lo <= hi), before x + step is
// stored: what the solver reasons about runs of passes from. Nothing where a
// pass from there might fault, or where the bounds would say nothing (x on
// both sides of the pole of T_w at exp(21.4) mb, p not above 0).
std::optional<StepBounds> wet_bulb_step_bounds(Real t, Real e, Real p, float lo, float hi);

// The root of the wet-bulb equation found by bracketing, as solve_wet_bulb
// answers when its iteration cannot end by itself. With p above e (all real
// air) the equation has exactly one root. For impossible air (e at or above
// p) it may have several or none: the coldest crossing is taken, or, with
// none, the wet-bulb temperature where the two sides come closest.
Real bracket_wet_bulb(Real t, Real e, Real p);

}  // namespace tarnwick
