#include "formulas/moisture.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "arith/bounded.h"
#include "arith/fault.h"
#include "arith/root_finding.h"

namespace tarnwick {
namespace {

constexpr Real SVP_OFFSET = SATURATION_VAPOR_PRESSURE_OFFSET;
constexpr Real SVP_SCALE = SATURATION_VAPOR_PRESSURE_SCALE;
constexpr Real MIXING_FACTOR = MIXING_RATIO_FACTOR;
constexpr Real PSYCHROMETRIC_DIVISOR{1555.0F};
constexpr Real STEP_BOUND{1e-8F};  // on the squared step, mb^2

// 21.4 - ln x, the denominator of the dew point of vapor pressure x, for
// stored(): through the double shadow where it settles the Real.
constexpr auto OFFSET_LESS_LOG = [](auto x) { return SVP_OFFSET - log(x); };

// A run that neither stops nor comes back to an x it has tried is cut off
// here. Ordinary air stops within ten passes. The longest stopping runs come
// from impossible air, vapor pressure and pressure both near exp(21.4) mb:
// x creeps one float at a time towards the pole of T_w, and this bound lets
// it cross the whole binade below the pole (such runs are followed in bulk,
// below, so the bound costs no time of its own).
constexpr int MAX_PASSES = 1 << 23;

// The bracketing search for the wet-bulb temperature, in plain extended
// arithmetic so that it cannot fault: it spans wet-bulb temperatures from
// 1e-30 K to 1e30 K, eight steps a decade, and then halves the cell where the
// two sides of the equation cross.
constexpr Extended BRACKET_COLDEST = 0xa.2425ff75e14fc32p-103_ext;   // 1e-30
constexpr Extended BRACKET_STEP_RATIO = 0xa.ab0d48dd40a21efp-3_ext;  // 10^(1/8)
constexpr int BRACKET_STEPS = 8 * 60;

// exp(21.4 - 5351 / T) in plain extended arithmetic, neither checked nor
// stored: unlike saturation_vapor_pressure it cannot fault, so the bracketing
// search can try any temperature.
Extended unchecked_saturation_vapor_pressure(Extended t) {
  return exp(Extended(SVP_OFFSET.value()) - Extended(SVP_SCALE.value()) / t);
}

// The solver's equation at wet-bulb temperature t_w, written as
// e_s(t_w) - e - c * (T - t_w) with c = (p - e) / 1555: zero at the root,
// increasing in t_w whenever p > e.
struct WetBulbEquation {
  Extended t;
  Extended e;
  Extended c;

  Extended operator()(Extended t_w) const {
    return unchecked_saturation_vapor_pressure(t_w) - e - c * (t - t_w);
  }
};

// Why the iteration creeps. Its slope s is taken with p where its equation
// has p - e, so when the vapor pressure comes near the pressure (impossible
// air, both large) s overstates the equation's slope by p / (p - e), or has
// the wrong sign once e is above p: each step (e - g) / s covers a sliver of
// the way to the root, or leads away from it. Above 512 mb the floats around
// x are spaced 2^-14 mb and more, so even such a sliver rounds to a whole
// number of floats, and a step of two floats or more (one above 1024 mb) is
// beyond the bound on the squared step: a pass can stop there only when its
// step rounds to nothing. x then moves by the same number of floats pass
// after pass, never coming back to one it has tried, until the step falls
// below half a float (near the pole of T_w at x = exp(21.4) mb, where s
// grows without bound) or the passes run out. Near the pole x may instead
// bounce from one side of it to the other, closing in by a little each time
// until it comes back to an x it has tried; further from it, the slivers
// shrink with the distance to the root, and x closes in on it by a little
// more than the stop allows each pass, for hundreds of thousands of passes.
//
// Such runs are reasoned about in bulk, from bounds on a pass over a range
// of x. A creep is followed: a stretch of passes is proved to move x by the
// same step each and counted without being worked out, so a creep that stops
// stops where it did, and one that cannot stop before the passes run out is
// handed to the bracketing search as soon as that is proved. A run that has
// gone on for a while is checked for a trap: a range of x that every pass
// from it lands in again, where no pass can stop or fault. Such a run cannot
// end by itself, so it is handed to the bracketing search at once, as a cycle
// is. Up to here every result is the one the pass-by-pass iteration gives.
//
// What is left is given up: a run that has cost WORK_LIMIT (some 3 ms)
// without ending goes to the bracketing search, as a cycle does, even if the
// pass-by-pass iteration would have stopped later. Only creeps whose step
// changes every few dozen passes (x closing in on the root in slivers) come
// that far, and only from impossible air.

// The logarithms are correctly rounded; bounds on them are widened by far
// more.
constexpr Extended LOG_SLACK = 0x1p-50_ext;
// Runs this long, and then twice as long and so on, are checked for a trap,
// spending at most a quarter of the passes worked out on the check.
constexpr int FIRST_TRAP_CHECK = 1 << 10;
constexpr int TRAP_BUDGET_SHARE = 4;
// The work a run may cost before it is given up and handed to the bracketing
// search: a pass worked out counts one, a bound over a range of passes two,
// about what each costs (32,768 passes take some 3 ms).
constexpr int WORK_LIMIT = 1 << 15;
constexpr int BOUND_WORK = 2;
// The longest wait, in passes, between attempts to follow a creep.
constexpr int LONGEST_CREEP_WAIT = 64;

// One run of the wet-bulb iteration, with what it keeps to reason about its
// passes in bulk and the work that reasoning has cost.
class WetBulbRun {
 public:
  WetBulbRun(Real t, Real e, Real p, WetBulbTrace* trace) : t_(t), e_(e), p_(p), trace_(trace) {}

  // The wet-bulb temperature the iteration from x stops at, or nothing when
  // it cannot end by itself (or is given up).
  std::optional<Real> iterate(Real x);

 private:
  // Bounds on the passes from [lo, hi], while the work allows.
  std::optional<StepBounds> bounds(float lo, float hi) {
    if (work_ > WORK_LIMIT - BOUND_WORK) return std::nullopt;
    work_ += BOUND_WORK;
    return wet_bulb_step_bounds(t_, e_, p_, lo, hi);
  }
  static bool stops(Extended size) { return size * size < STEP_BOUND.value(); }

  // After the pass that took x to `step` ahead: follows a creep from x if it
  // is one, with pass and x moved past it; whether it came back to an x
  // already tried.
  bool follow(Real& x, Extended step, int& pass, CycleWatch& cycle);

  Real t_;
  Real e_;
  Real p_;
  WetBulbTrace* trace_;
  int work_ = 0;
  // After an attempt to follow a creep that covers fewer passes than it
  // costs, the next waits twice as long (up to LONGEST_CREEP_WAIT passes), so
  // that a run that only looks like one costs little.
  int creep_wait_ = 0;
  int creep_backoff_ = 1;
  int longest_stretch_ = 0;
};

bool WetBulbRun::follow(Real& x, Extended step, int& pass, CycleWatch& cycle) {
  if (--creep_wait_ >= 0) return false;
  const int work_before = work_;
  const auto run_bounds = [this](float lo, float hi) { return bounds(lo, hi); };
  const CreepRun creep =
      follow_creep(run_bounds, stops, x.value(), step, MAX_PASSES - pass, cycle, longest_stretch_);
  pass += creep.passes;
  x = Real{creep.x};
  if (trace_) {
    trace_->passes = pass;
    trace_->followed += creep.passes;
  }
  // Worth it when the passes it covered would have cost more worked out.
  if (creep.passes > work_ - work_before) {
    creep_wait_ = 0;
    creep_backoff_ = 1;
  } else {
    creep_wait_ = creep_backoff_;
    creep_backoff_ = std::min(2 * creep_backoff_, LONGEST_CREEP_WAIT);
  }
  return creep.cycled;
}

std::optional<Real> WetBulbRun::iterate(Real x) {
  const Real t = t_;
  const Real e = e_;
  const Real p = p_;
  CycleWatch cycle(x.value());
  Extended previous_step = 0;
  int worked_out = 0;
  int next_trap_check = FIRST_TRAP_CHECK;
  FloatRange seen{x.value(), x.value()};  // since the last check for a trap
  for (int pass = 1; pass <= MAX_PASSES; ++pass) {
    if (trace_) trace_->passes = pass;
    ++worked_out;
    ++work_;
    const Real d = stored(OFFSET_LESS_LOG, x);
    const Real t_w = SVP_SCALE / d;
    const Real g = x - ((p - e) * (t - t_w)) / PSYCHROMETRIC_DIVISOR;
    const Real s = (p * SVP_SCALE) / (PSYCHROMETRIC_DIVISOR * x * (d * d)) + 1;
    const Real x_new = (e - g) / s + x;
    if (trace_) trace_->log.push_back({x, t_w, x_new});
    if ((x_new - x) * (x_new - x) < STEP_BOUND) return t_w;
    const Extended step = Extended(x_new.value()) - x.value();
    x = x_new;
    if (x <= 0) x = Real{1.0F};
    if (cycle.returned_to(x.value())) return std::nullopt;
    // Two passes alike: perhaps a creep.
    if (step == previous_step && follow(x, step, pass, cycle)) return std::nullopt;
    previous_step = step;
    seen = {std::min(seen.lo, x.value()), std::max(seen.hi, x.value())};
    if (worked_out == next_trap_check) {
      next_trap_check *= 2;
      const auto run_bounds = [this](float lo, float hi) { return bounds(lo, hi); };
      if (trapped(run_bounds, stops, seen, x.value(), worked_out / TRAP_BUDGET_SHARE)) {
        return std::nullopt;
      }
      seen = {x.value(), x.value()};
    }
    if (work_ >= WORK_LIMIT) return std::nullopt;
  }
  return std::nullopt;
}

Real iterate_wet_bulb(Real t, Real t_d, Real e, Real p, WetBulbTrace* trace) {
  FaultSite site{"wet-bulb temperature"};
  WetBulbRun run(t, e, p, trace);
  if (const std::optional<Real> t_w = run.iterate((2 * t_d + t) / 3)) return *t_w;
  if (trace) trace->bracketed = true;
  return bracket_wet_bulb(t, e, p);
}

}  // namespace

Real bracket_wet_bulb(Real t, Real e, Real p) {
  const WetBulbEquation equation{
      t.value(), e.value(),
      (Extended(p.value()) - e.value()) / Extended(PSYCHROMETRIC_DIVISOR.value())};
  const auto warmer = [](Extended t_w, int) -> std::optional<Extended> {
    return t_w * BRACKET_STEP_RATIO;
  };
  // With no crossing, the closest approach of the two sides.
  return Real(Ext::raw(bracketed_root(equation, BRACKET_COLDEST, warmer, BRACKET_STEPS).x));
}

// Each stored value of a pass comes from the ones before it by operations
// that are each monotone where these bounds hold (d of one sign throughout,
// p > 0), so a value found at the ends of the range bounds it everywhere; the
// logarithm is bounded with slack, as it is not correctly rounded. Every
// expression is the pass's own, in its order.
std::optional<StepBounds> wet_bulb_step_bounds(Real t, Real e, Real p, float lo, float hi) {
  using L = Extended;
  const L offset = SVP_OFFSET.value();
  const L scale = SVP_SCALE.value();
  const L divisor = PSYCHROMETRIC_DIVISOR.value();
  // The program's own logarithm, so that a bound is the same on every build.
  const L log_lo = log(L(lo));
  const L log_hi = log(L(hi));
  const L slack = LOG_SLACK * (abs(log_lo) + abs(log_hi) + 1);
  const float d_lo = (offset - (log_hi + slack)).to_float();
  const float d_hi = (offset - (log_lo - slack)).to_float();
  // On either side of the pole of T_w (d = 0), but not across it.
  if (!(d_lo > 0 || d_hi < 0) || !(p.value() > 0)) return std::nullopt;
  const float t_w_lo = (scale / d_hi).to_float();
  const float t_w_hi = (scale / d_lo).to_float();
  if (!std::isfinite(t_w_lo) || !std::isfinite(t_w_hi)) return std::nullopt;
  const L spread = L(p.value()) - e.value();
  const L depression_term_a = (spread * (L(t.value()) - t_w_lo)) / divisor;
  const L depression_term_b = (spread * (L(t.value()) - t_w_hi)) / divisor;
  const float g_lo = (lo - max(depression_term_a, depression_term_b)).to_float();
  const float g_hi = (hi - min(depression_term_a, depression_term_b)).to_float();
  const L numerator = L(p.value()) * scale;
  const L d_squared_a = L(d_lo) * d_lo;
  const L d_squared_b = L(d_hi) * d_hi;
  const L denominator_lo = (divisor * lo) * min(d_squared_a, d_squared_b);
  const L denominator_hi = (divisor * hi) * max(d_squared_a, d_squared_b);
  const float s_lo = (numerator / denominator_hi + 1).to_float();
  const float s_hi = (numerator / denominator_lo + 1).to_float();
  if (!std::isfinite(g_lo) || !std::isfinite(g_hi) || !std::isfinite(s_hi)) return std::nullopt;
  const L residual_lo = L(e.value()) - g_hi;
  const L residual_hi = L(e.value()) - g_lo;
  const L corners[] = {residual_lo / s_lo, residual_lo / s_hi, residual_hi / s_lo,
                       residual_hi / s_hi};
  return StepBounds{*std::min_element(std::begin(corners), std::end(corners)),
                    *std::max_element(std::begin(corners), std::end(corners))};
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
  return stored([](auto vapor) { return SVP_SCALE / OFFSET_LESS_LOG(vapor); }, e);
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
