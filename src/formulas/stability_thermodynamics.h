// The numerical core of the Air Stability calculator: its own moisture
// polynomials and the two Newton solvers, for the lifting condensation level
// and for the air lifted on from it to 500 mb along the saturated adiabat.
// The calculation that strings them together is calculations/air_stability.
//
// Its moisture formulas are its own (a sixth-order polynomial for the
// saturation vapor pressure over water and a companion polynomial for its
// slope, kelvin = Celsius + 273.16), and it does no input or output.
#pragma once

#include "arith/real.h"
#include "arith/root_finding.h"

namespace tarnwick {

// The gas constant of dry air, J per kg per K.
inline constexpr Real DRY_AIR_GAS_CONSTANT{287.04F};
// The Real nearest 1/273, for the saturation vapor pressure referred to
// 273 K and 6.1078 mb that the saturated ascent uses in place of the
// polynomial.
inline constexpr Real RECIPROCAL_273{0.0036630037F};

// The exponent of the dry adiabat, R / cp, stored: 0.2857143.
Real kappa();
// 1 / kappa from the stored kappa: 3.4999998, not 3.5.
Real inverse_kappa();

// Both solvers try Newton's method first, for at most SOLVER_PASSES passes;
// when it does not meet its tolerance in time (or a pass has no value, say a
// step to below absolute zero), the root is found instead by a search for a
// sign change and bisection at extended precision. Their SolverTrace counts
// the Newton passes.
inline constexpr int SOLVER_PASSES = 10;

// Saturation vapor pressure over water, mb, at t in C.
Real poly_vapor_pressure(Real t);
// Its slope, mb per K, at t in C (a fit of its own, not the derivative).
Real poly_vapor_pressure_slope(Real t);

// The LCL temperature in K for the LCL constant `a`: the root of
// es(T - 273.16) - a * T ^ (1 / kappa). The surface dew point (K) is where
// the search starts when Newton's method fails.
Real solve_lcl_temperature(Real a, Real dew_point_k, SolverTrace* trace = nullptr);

// The temperature in K at 500 mb of saturated air with the equivalent
// potential temperature theta_e, starting from the LCL temperature.
Real solve_parcel_temperature(Real lcl_temperature, Real lambda, Real b, Real c, Real theta_e,
                              SolverTrace* trace = nullptr);

}  // namespace tarnwick
