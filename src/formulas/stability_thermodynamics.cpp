#include "formulas/stability_thermodynamics.h"

#include <array>
#include <cmath>
#include <optional>

#include "arith/fault.h"
#include "arith/root_finding.h"
#include "formulas/units.h"

namespace tarnwick {
namespace {

constexpr Real GAS_CONSTANT{287.04F};    // dry air, J per kg per K
constexpr Real EPSILON{0.622F};          // dry air over water vapour
constexpr Real SPECIFIC_HEAT{1004.64F};  // dry air at constant pressure, J per kg per K
constexpr Real HALF{0.5F};
constexpr Real LAPSE_RATE{0.0065F};  // K per m
constexpr Real GRAVITY{-9.8F};       // negative: the pressure falls with height
constexpr Real TARGET_PRESSURE{500.0F};
constexpr Real THOUSAND_MB{1000.0F};
constexpr Real LATENT_HEAT_AT_ZERO{597.3F};   // cal per g
constexpr Real LATENT_HEAT_FALL{0.283F};      // cal per g per K
constexpr Real VAPOR_GAS_CONSTANT{0.11023F};  // cal per g per K
constexpr Real RECIPROCAL_273{0.0036630037F};
constexpr Real VAPOR_PRESSURE_AT_273{6.1078F};  // mb
constexpr Real SPECIFIC_HEAT_CAL{0.24F};        // cal per g per K
constexpr Real LCL_TOLERANCE{0.001F};
constexpr Real PARCEL_TOLERANCE{0.01F};
constexpr Real LCL_START{300.0F};
// 0.622 * 6.1078 / 0.24 and 2/7, both at double precision.
constexpr double MIXING_FACTOR = 15.829382;
constexpr double DRY_EXPONENT = 0.285714286;

using Coefficients = std::array<Real, 7>;

constexpr Coefficients VAPOR_PRESSURE{Real{6.1078F},       Real{0.44365185F},   Real{0.014289458F},
                                      Real{2.6506485e-4F}, Real{3.0312403e-6F}, Real{2.034081e-8F},
                                      Real{6.136821e-11F}};
constexpr Coefficients VAPOR_PRESSURE_SLOPE{
    Real{0.44381F},      Real{0.028570026F},   Real{7.938054e-4F},  Real{1.2152151e-5F},
    Real{1.0365614e-7F}, Real{3.5324219e-10F}, Real{-7.090245e-13F}};

// The fallback search: steps of half a kelvin from its start, at most
// SEARCH_SPAN kelvin away and never down to absolute zero, then bisection
// until the bracket cannot be split at extended precision.
constexpr long double SEARCH_STEP = 0.5L;
constexpr long double SEARCH_SPAN = 300.0L;
constexpr int SEARCH_STEPS = 600;

Real kappa() { return GAS_CONSTANT / SPECIFIC_HEAT; }
// From the stored kappa: 3.4999998, not 3.5.
Real inverse_kappa() { return Ext(1) / kappa(); }

// Horner's rule in two stages, the partial sum of the upper four terms
// stored as a Real between them; the Newton passes' digits depend on it.
Real horner_with_stored_partial_sum(const Coefficients& c, Real t) {
  const Real u = ((c[6] * t + c[5]) * t + c[4]) * t + c[3];
  return ((t * u + c[2]) * t + c[1]) * t + c[0];
}

// The vapour pressure polynomial with nothing rounded on the way, for the
// bracketing search at extended precision.
Ext unrounded_poly_vapor_pressure(Ext t) {
  const Coefficients& c = VAPOR_PRESSURE;
  const Ext u = ((c[6] * t + c[5]) * t + c[4]) * t + c[3];
  return ((t * u + c[2]) * t + c[1]) * t + c[0];
}

// The first sign change of `f` on the way from `start` towards the side where
// the sign of f says the root lies (downwards when f(start) is positive, for
// the increasing functions both solvers meet), in half-kelvin steps, narrowed
// by bisection. Raises Illegal function call when there is none within reach.
template <typename Function>
Real search_root(Function f, Ext start) {
  const auto plain = [&f](long double kelvin) { return f(Ext::raw(kelvin)).value(); };
  const long double from = start.value();
  const bool downwards = plain(from) > 0.0L;
  const auto next = [from, downwards](long double, int step) -> std::optional<long double> {
    const long double moved = SEARCH_STEP * step;
    if (moved > SEARCH_SPAN) return std::nullopt;
    const long double x = downwards ? from - moved : from + moved;
    if (x <= 0.0L) return std::nullopt;  // absolute zero is beyond every root
    return x;
  };
  const BracketedRoot root = bracketed_root(plain, from, next, SEARCH_STEPS);
  if (!root.found) raise_fault(ILLEGAL_FUNCTION_CALL_MESSAGE);
  return Ext::raw(root.x);
}

}  // namespace

Real poly_vapor_pressure(Real t) {
  FaultSite site{"saturation vapour pressure"};
  return horner_with_stored_partial_sum(VAPOR_PRESSURE, t);
}

Real poly_vapor_pressure_slope(Real t) {
  FaultSite site{"saturation vapour pressure slope"};
  return horner_with_stored_partial_sum(VAPOR_PRESSURE_SLOPE, t);
}

Real solve_lcl_temperature(Real a, Real dew_point_k, SolverTrace* trace) {
  FaultSite site{"condensation level"};
  SolverTrace local;
  SolverTrace& out = trace ? *trace : local;
  out = SolverTrace{};
  const Real inverse = inverse_kappa();
  Real temperature = LCL_START;
  for (int pass = 1; pass <= SOLVER_PASSES; ++pass) {
    out.passes = pass;
    try {
      const Real previous = temperature;
      const Real t = previous - STABILITY_KELVIN_OFFSET;
      const Real e = poly_vapor_pressure(t);
      const Real d = poly_vapor_pressure_slope(t);
      temperature = previous - (e - pow(previous, inverse) * a) /
                                   (d - (inverse * a) * pow(previous, Ext(inverse) - 1));
      if (abs(temperature - previous) < LCL_TOLERANCE) return temperature;
    } catch (const ArithmeticFault&) {
      break;  // a step with no value found nothing
    }
  }
  out.bracketed = true;
  return search_root(
      [a, inverse](Ext kelvin) {
        return unrounded_poly_vapor_pressure(kelvin - STABILITY_KELVIN_OFFSET) -
               a * pow(kelvin, inverse);
      },
      dew_point_k);
}

Real solve_parcel_temperature(Real lcl_temperature, Real lambda, Real b, Real c, Real theta_e,
                              SolverTrace* trace) {
  FaultSite site{"lifted parcel"};
  SolverTrace local;
  SolverTrace& out = trace ? *trace : local;
  out = SolverTrace{};
  Real temperature = lcl_temperature;
  for (int pass = 1; pass <= SOLVER_PASSES; ++pass) {
    out.passes = pass;
    try {
      const Real previous = temperature;
      const Real e = exp((RECIPROCAL_273 - Ext(1) / previous) * lambda);
      const Real g = (c * previous) * exp((b / previous) * e) - theta_e;
      const Real slope =
          (exp((b / previous) * e) * c) * (((b / previous) * e) * (lambda / previous - 1) + 1);
      temperature = previous - g / slope;
      if (abs(temperature - previous) < PARCEL_TOLERANCE) return temperature;
    } catch (const ArithmeticFault&) {
      break;
    }
  }
  out.bracketed = true;
  return search_root(
      [=](Ext kelvin) {
        const Ext e = exp((RECIPROCAL_273 - Ext(1) / kelvin) * lambda);
        return (c * kelvin) * exp((b / kelvin) * e) - theta_e;
      },
      lcl_temperature);
}

StabilityResults compute_stability(const StabilityInputs& in, StabilityTrace* trace) {
  StabilityResults out;
  StabilityTrace local;
  StabilityTrace& solvers = trace ? *trace : local;
  solvers = StabilityTrace{};
  const Real kappa_value = kappa();
  const Real inverse = inverse_kappa();

  Real surface_k;
  Real dew_point_k;
  {
    FaultSite site{"surface temperatures"};
    out.surface_temperature = fahrenheit_to_celsius(in.surface_temperature);
    out.surface_dew_point = fahrenheit_to_celsius(in.surface_dew_point);
    surface_k = out.surface_temperature + STABILITY_KELVIN_OFFSET;
    dew_point_k = out.surface_dew_point + STABILITY_KELVIN_OFFSET;
  }

  {
    FaultSite site{"station pressure"};
    const Real mean_surface = (surface_k + dew_point_k) * HALF;
    const Real sea_level = LAPSE_RATE * in.elevation + mean_surface;
    const Real layer = (sea_level + mean_surface) * HALF;
    const Real x = (GRAVITY * in.elevation) / (GAS_CONSTANT * layer);
    out.station_pressure = exp(x) * in.sea_level_pressure;
  }

  const Real e = poly_vapor_pressure(out.surface_dew_point);
  {
    FaultSite site{"mixing ratio"};
    out.mixing_ratio = (EPSILON * e) / (out.station_pressure - e);
  }

  Real a;
  {
    FaultSite site{"condensation level"};
    a = (out.mixing_ratio * out.station_pressure) /
        ((EPSILON + out.mixing_ratio) * pow(surface_k, inverse));
  }
  solvers.lcl_constant = a;
  out.lcl_temperature = solve_lcl_temperature(a, dew_point_k, &solvers.lcl);

  Real theta;
  {
    FaultSite site{"condensation level pressure"};
    theta = pow(THOUSAND_MB / out.station_pressure, kappa_value) * surface_k;
    out.lcl_pressure = pow(out.lcl_temperature / surface_k, inverse) * out.station_pressure;
  }

  Real temperature_500_k;
  Real lambda;
  Real b;
  Real c;
  Real theta_e;
  {
    FaultSite site{"saturated ascent"};
    const Real target = TARGET_PRESSURE;
    temperature_500_k = in.temperature_500 + STABILITY_KELVIN_OFFSET;
    const Real latent_heat =
        LATENT_HEAT_AT_ZERO - (out.lcl_temperature - STABILITY_KELVIN_OFFSET) * LATENT_HEAT_FALL;
    lambda = latent_heat / VAPOR_GAS_CONSTANT;
    b = (latent_heat * Ext::from_double(MIXING_FACTOR)) / target;
    const Real lcl_vapor_pressure =
        exp((RECIPROCAL_273 - Ext(1) / out.lcl_temperature) * lambda) * VAPOR_PRESSURE_AT_273;
    const Real lcl_mixing_ratio =
        (EPSILON * lcl_vapor_pressure) / (out.lcl_pressure - lcl_vapor_pressure);
    theta_e =
        exp((latent_heat * lcl_mixing_ratio) / (SPECIFIC_HEAT_CAL * out.lcl_temperature)) * theta;
    c = pow(THOUSAND_MB / target, Ext::from_double(DRY_EXPONENT));
  }
  solvers.lambda = lambda;
  solvers.b = b;
  solvers.c = c;
  solvers.theta_e = theta_e;
  out.parcel_temperature =
      solve_parcel_temperature(out.lcl_temperature, lambda, b, c, theta_e, &solvers.parcel);

  {
    FaultSite site{"stability indices"};
    out.lifted_index = temperature_500_k - out.parcel_temperature;
    out.k_index = (in.temperature_850 - in.temperature_500) +
                  (in.dew_point_850 - (in.temperature_700 - in.dew_point_700));
  }
  return out;
}

}  // namespace tarnwick
