#include "formulas/moisture.h"

#include <cmath>
#include <optional>

#include "arith/fault.h"
#include "arith/root_finding.h"

namespace tarnwick {
namespace {

constexpr Real SVP_OFFSET{21.4F};
constexpr Real SVP_SCALE{5351.0F};
constexpr Real MIXING_FACTOR{622.0F};
constexpr Real PSYCHROMETRIC_DIVISOR{1555.0F};
constexpr Real STEP_BOUND{1e-8F};  // on the squared step, mb^2

// A run that neither stops nor comes back to an x it has tried is cut off
// here. Ordinary air stops within ten passes. The longest stopping runs come
// from impossible air, vapor pressure and pressure both near exp(21.4) mb:
// x creeps one float at a time towards the pole of T_w, and this bound lets
// it cross the whole binade below the pole.
constexpr int MAX_PASSES = 1 << 23;

// The bracketing search for the wet-bulb temperature, in plain extended
// arithmetic so that it cannot fault: it spans wet-bulb temperatures from
// 1e-30 K to 1e30 K, eight steps a decade, and then halves the cell where the
// two sides of the equation cross.
constexpr long double BRACKET_COLDEST = 1e-30L;
constexpr long double BRACKET_STEP_RATIO = 1.33352143216332402567593171529538L;  // 10^(1/8)
constexpr int BRACKET_STEPS = 8 * 60;

// exp(21.4 - 5351 / T) in plain extended arithmetic, neither checked nor
// stored: unlike saturation_vapor_pressure it cannot fault, so the bracketing
// search can try any temperature.
long double unchecked_saturation_vapor_pressure(long double t) {
  return std::exp(static_cast<long double>(SVP_OFFSET.value()) -
                  static_cast<long double>(SVP_SCALE.value()) / t);
}

// The solver's equation at wet-bulb temperature t_w, written as
// e_s(t_w) - e - c * (T - t_w) with c = (p - e) / 1555: zero at the root,
// increasing in t_w whenever p > e.
struct WetBulbEquation {
  long double t;
  long double e;
  long double c;

  long double operator()(long double t_w) const {
    return unchecked_saturation_vapor_pressure(t_w) - e - c * (t - t_w);
  }
};

Real iterate_wet_bulb(Real t, Real t_d, Real e, Real p, WetBulbTrace* trace) {
  FaultSite site{"wet-bulb temperature"};
  Real x = (2 * t_d + t) / 3;
  CycleWatch cycle(x.value());
  for (int pass = 1; pass <= MAX_PASSES; ++pass) {
    if (trace) trace->passes = pass;
    const Real d = SVP_OFFSET - log(x);
    const Real t_w = SVP_SCALE / d;
    const Real g = x - ((p - e) * (t - t_w)) / PSYCHROMETRIC_DIVISOR;
    const Real s = (p * SVP_SCALE) / (PSYCHROMETRIC_DIVISOR * x * (d * d)) + 1;
    const Real x_new = (e - g) / s + x;
    if (trace) trace->log.push_back({x, t_w, x_new});
    if ((x_new - x) * (x_new - x) < STEP_BOUND) return t_w;
    x = x_new;
    if (x <= 0) x = Real{1.0F};
    if (cycle.returned_to(x.value())) break;
  }
  if (trace) trace->bracketed = true;
  return bracket_wet_bulb(t, e, p);
}

}  // namespace

Real bracket_wet_bulb(Real t, Real e, Real p) {
  const WetBulbEquation equation{
      static_cast<long double>(t.value()), static_cast<long double>(e.value()),
      (static_cast<long double>(p.value()) - static_cast<long double>(e.value())) /
          static_cast<long double>(PSYCHROMETRIC_DIVISOR.value())};
  const auto warmer = [](long double t_w, int) -> std::optional<long double> {
    return t_w * BRACKET_STEP_RATIO;
  };
  // With no crossing, the closest approach of the two sides.
  return Real(Ext::raw(bracketed_root(equation, BRACKET_COLDEST, warmer, BRACKET_STEPS).x));
}

Real saturation_vapor_pressure(Real t) {
  FaultSite site{"saturation vapour pressure"};
  return stored_exp(SVP_OFFSET - SVP_SCALE / t);
}

Real mixing_ratio(Real e, Real p) {
  FaultSite site{"mixing ratio"};
  return (MIXING_FACTOR * e) / (p - e);
}

Real vapor_pressure_from_mixing_ratio(Real w, Real p) {
  FaultSite site{"vapour pressure"};
  return (w * p) / (MIXING_FACTOR + w);
}

Real relative_humidity(Real w, Real w_s) {
  FaultSite site{"relative humidity"};
  return (100 * w) / w_s;
}

Real dew_point_kelvin(Real e) {
  FaultSite site{"dew point"};
  return SVP_SCALE / (SVP_OFFSET - log(e));
}

Real vapor_pressure_from_wet_bulb(Real t, Real t_w, Real p) {
  const Real e_sw = saturation_vapor_pressure(t_w);
  FaultSite site{"vapour pressure from the wet bulb"};
  return e_sw - ((t - t_w) * p) / PSYCHROMETRIC_DIVISOR;
}

Real solve_wet_bulb(Real t, Real t_d, Real e, Real p, WetBulbTrace* trace) {
  if (trace) *trace = {};
  return iterate_wet_bulb(t, t_d, e, p, trace);
}

}  // namespace tarnwick
