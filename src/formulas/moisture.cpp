#include "formulas/moisture.h"

#include <cmath>

#include "arith/fault.h"

namespace tarnwick {
namespace {

constexpr Real SVP_OFFSET{21.4F};
constexpr Real SVP_SCALE{5351.0F};
constexpr Real MIXING_FACTOR{622.0F};
constexpr Real PSYCHROMETRIC_DIVISOR{1555.0F};
constexpr Real STEP_BOUND{1e-8F};  // on the squared step, mb^2

// A run that neither stops nor comes back to an x it has tried is cut off
// here. Ordinary air stops within ten passes. The longest stopping runs come
// from impossible air, vapour pressure and pressure both near exp(21.4) mb:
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
constexpr int MAX_HALVINGS = 128;

// The solver's equation at wet-bulb temperature t_w, written as
// e_s(t_w) - e - c * (T - t_w) with c = (p - e) / 1555: zero at the root,
// increasing in t_w whenever p > e.
struct WetBulbEquation {
  long double t;
  long double e;
  long double c;

  long double operator()(long double t_w) const {
    const long double x = std::exp(static_cast<long double>(SVP_OFFSET.value()) -
                                   static_cast<long double>(SVP_SCALE.value()) / t_w);
    return x - e - c * (t - t_w);
  }
};

// Halves [colder, warmer], whose ends lie on either side of the root, down to
// adjacent extended values. `rising`: the residual is negative at the colder end.
long double halve_bracket(const WetBulbEquation& equation, long double colder, long double warmer,
                          bool rising) {
  for (int halving = 0; halving < MAX_HALVINGS; ++halving) {
    const long double middle = colder + (warmer - colder) / 2;
    if (middle == colder || middle == warmer) break;
    const long double residual = equation(middle);
    if (residual == 0.0L) return middle;
    if ((residual < 0.0L) == rising) {
      colder = middle;
    } else {
      warmer = middle;
    }
  }
  return std::fabs(equation(colder)) <= std::fabs(equation(warmer)) ? colder : warmer;
}

Real iterate_wet_bulb(Real t, Real t_d, Real e, Real p, WetBulbTrace* trace) {
  FaultSite site{"wet-bulb temperature"};
  Real x = (2 * t_d + t) / 3;
  Real revisit = x;
  int lap = 0;
  int lap_length = 1;
  for (int pass = 1; pass <= MAX_PASSES; ++pass) {
    const Real d = SVP_OFFSET - log(x);
    const Real t_w = SVP_SCALE / d;
    const Real g = x - ((p - e) * (t - t_w)) / PSYCHROMETRIC_DIVISOR;
    const Real s = (p * SVP_SCALE) / (PSYCHROMETRIC_DIVISOR * x * (d * d)) + 1;
    const Real x_new = (e - g) / s + x;
    if (trace) trace->passes.push_back({x, t_w, x_new});
    if ((x_new - x) * (x_new - x) < STEP_BOUND) return t_w;
    x = x_new;
    if (x <= 0) x = Real{1.0F};
    if (x.value() == revisit.value()) break;
    if (++lap == lap_length) {
      revisit = x;
      lap = 0;
      lap_length *= 2;
    }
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
  long double previous_t = BRACKET_COLDEST;
  long double previous = equation(previous_t);
  long double closest_t = previous_t;
  long double closest = std::fabs(previous);
  for (int step = 1; step <= BRACKET_STEPS; ++step) {
    if (previous == 0.0L) return Real(Ext::raw(previous_t));
    const long double t_w = previous_t * BRACKET_STEP_RATIO;
    const long double residual = equation(t_w);
    if ((residual < 0.0L) != (previous < 0.0L) && residual != 0.0L) {
      return Real(Ext::raw(halve_bracket(equation, previous_t, t_w, previous < 0.0L)));
    }
    if (std::fabs(residual) < closest) {
      closest = std::fabs(residual);
      closest_t = t_w;
    }
    previous_t = t_w;
    previous = residual;
  }
  return Real(Ext::raw(closest_t));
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

Real solve_wet_bulb(Real t, Real t_d, Real e, Real p) {
  return iterate_wet_bulb(t, t_d, e, p, nullptr);
}

Real solve_wet_bulb(Real t, Real t_d, Real e, Real p, WetBulbTrace& trace) {
  trace = {};
  return iterate_wet_bulb(t, t_d, e, p, &trace);
}

}  // namespace tarnwick
