// The numerical core of the Air Stability calculator: station pressure,
// mixing ratio, the lifting condensation level, the air lifted on to 500 mb
// along the saturated adiabat, the lifted index and the K-index.
//
// It keeps its own moisture formulas (a sixth-order polynomial for the
// saturation vapour pressure over water and a companion polynomial for its
// slope, kelvin = Celsius + 273.16) and does no input or output.
#pragma once

#include "arith/real.h"
#include "arith/root_finding.h"

namespace tarnwick {

struct StabilityInputs {
  Real surface_temperature;  // F
  Real surface_dew_point;    // F
  Real temperature_850;      // C
  Real dew_point_850;        // C
  Real temperature_700;      // C
  Real dew_point_700;        // C
  Real temperature_500;      // C
  Real sea_level_pressure;   // mb
  Real elevation;            // m
};

struct StabilityResults {
  Real surface_temperature;  // C
  Real surface_dew_point;    // C
  Real station_pressure;     // mb
  Real mixing_ratio;         // kg per kg
  Real lcl_temperature;      // K
  Real lcl_pressure;         // mb
  Real parcel_temperature;   // K, at 500 mb
  Real lifted_index;         // K
  Real k_index;              // C
};

// Both solvers try Newton's method first, for at most SOLVER_PASSES passes;
// when it does not meet its tolerance in time (or a pass has no value, say a
// step to below absolute zero), the root is found instead by a search for a
// sign change and bisection at extended precision. Their SolverTrace counts
// the Newton passes.

// How one computation's two solvers went, with the equations they were given.
struct StabilityTrace {
  SolverTrace lcl;
  Real lcl_constant;  // A
  SolverTrace parcel;
  Real lambda;
  Real b;
  Real c;
  Real theta_e;
};

inline constexpr int SOLVER_PASSES = 10;

// Saturation vapour pressure over water, mb, at t in C.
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

StabilityResults compute_stability(const StabilityInputs& inputs, StabilityTrace* trace = nullptr);

}  // namespace tarnwick
