// The moisture formulas of the Air Properties and Relative Humidity
// calculators, all on the saturation vapour pressure exp(21.4 - 5351 / T).
// Temperatures in kelvin, pressures in millibars, mixing ratios in g/kg.
// Each result is evaluated at extended precision and stored as a Real.
#pragma once

#include "arith/real.h"

namespace tarnwick {

// exp(21.4 - 5351 / T).
Real saturation_vapor_pressure(Real t);
// (622 * e) / (p - e).
Real mixing_ratio(Real e, Real p);
// (w * p) / (622 + w).
Real vapor_pressure_from_mixing_ratio(Real w, Real p);
// (100 * w) / w_s.
Real relative_humidity(Real w, Real w_s);
// 5351 / (21.4 - ln e).
Real dew_point_kelvin(Real e);
// e_sw - ((T - T_w) * p) / 1555, with e_sw the stored saturation vapour pressure at T_w.
Real vapor_pressure_from_wet_bulb(Real t, Real t_w, Real p);
// The wet-bulb temperature of air at T with dew point T_d and vapour pressure e, at p.
Real solve_wet_bulb(Real t, Real t_d, Real e, Real p);

}  // namespace tarnwick
