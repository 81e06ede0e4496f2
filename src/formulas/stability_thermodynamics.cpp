#include "formulas/stability_thermodynamics.h"

#include <array>
#include <cmath>
#include <optional>

#include "arith/bounded.h"
#include "arith/fault.h"
#include "arith/root_finding.h"
#include "formulas/units.h"

namespace tarnwick {
namespace {

constexpr Real SPECIFIC_HEAT{1004.64F};  // dry air at constant pressure, J per kg per K
constexpr Real LCL_TOLERANCE{0.001F};
constexpr Real PARCEL_TOLERANCE{0.01F};
constexpr Real LCL_START{300.0F};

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
constexpr Extended SEARCH_STEP = 0x8p-4_ext;  // 0.5
constexpr Extended SEARCH_SPAN = 300;
constexpr int SEARCH_STEPS = 600;

// Horner's rule in two stages, the partial sum of the upper four terms
// stored as a Real between them; the Newton passes' digits depend on it.
Real horner_with_stored_partial_sum(const Coefficients& c, Real t) {
  const Real u = ((c[6] * t + c[5]) * t + c[4]) * t + c[3];
  return ((t * u + c[2]) * t + c[1]) * t + c[0];
}

// The vapor pressure polynomial with nothing rounded on the way, for the
// bracketing search at extended precision.
Ext unrounded_poly_vapor_pressure(Ext t) {
  const Coefficients& c = VAPOR_PRESSURE;
  const Ext u = ((c[6] * t + c[5]) * t + c[4]) * t + c[3];
  return ((t * u + c[2]) * t + c[1]) * t + c[0];
}

// The solvers' passes, each stored value written once on the number type
// for stored(): through the double shadow where it settles the Real, and on
// Ext otherwise.

// A Newton pass of the LCL search from `previous`, where the polynomials
// give e and its slope d, towards the root of es - a * T ^ inverse.
constexpr auto LCL_PASS = [](auto previous, auto e, auto d, auto a, auto inverse) {
  return previous -
         (e - pow(previous, inverse) * a) / (d - (inverse * a) * pow(previous, inverse - 1));
};

// The parcel's vapor pressure term at `previous`, the equation's value and
// its slope there.
constexpr auto PARCEL_VAPOR = [](auto previous, auto lambda) {
  return exp((RECIPROCAL_273 - 1 / previous) * lambda);
};
constexpr auto PARCEL_EQUATION = [](auto previous, auto e, auto b, auto c, auto theta_e) {
  return (c * previous) * exp((b / previous) * e) - theta_e;
};
constexpr auto PARCEL_SLOPE = [](auto previous, auto e, auto lambda, auto b, auto c) {
  return (exp((b / previous) * e) * c) * (((b / previous) * e) * (lambda / previous - 1) + 1);
};

// The first sign change of `f` on the way from `start` towards the side where
// the sign of f says the root lies (downwards when f(start) is positive, for
// the increasing functions both solvers meet), in half-kelvin steps, narrowed
// by bisection. Raises Illegal function call when there is none within reach.
template <typename Function>
Real search_root(Function f, Ext start) {
  const auto plain = [&f](Extended kelvin) { return f(Ext::raw(kelvin)).value(); };
  const Extended from = start.value();
  const bool downwards = plain(from) > 0;
  const auto next = [from, downwards](Extended, int step) -> std::optional<Extended> {
    const Extended moved = SEARCH_STEP * step;
    if (moved > SEARCH_SPAN) return std::nullopt;
    const Extended x = downwards ? from - moved : from + moved;
    if (x <= 0) return std::nullopt;  // absolute zero is beyond every root
    return x;
  };
  const BracketedRoot root = bracketed_root(plain, from, next, SEARCH_STEPS);
  if (!root.found) raise_fault(ILLEGAL_FUNCTION_CALL_MESSAGE);
  return Ext::raw(root.x);
}

}  // namespace

Real kappa() { return DRY_AIR_GAS_CONSTANT / SPECIFIC_HEAT; }

Real inverse_kappa() { return Ext(1) / kappa(); }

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
      temperature = stored(LCL_PASS, previous, e, d, a, inverse);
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
      const Real e = stored(PARCEL_VAPOR, previous, lambda);
      const Real g = stored(PARCEL_EQUATION, previous, e, b, c, theta_e);
      const Real slope = stored(PARCEL_SLOPE, previous, e, lambda, b, c);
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

}  // namespace tarnwick
