// Root finding at extended precision, as every solver does it: the trace a
// solver keeps, the watch on an iteration that has come back to an earlier
// value, the reasoning over many passes of an iteration at once, and the
// bracketing search that takes over when an iteration fails.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "arith/extended.h"

namespace tarnwick {

// How a solver reached its answer: the passes of its iteration (a pass that
// faulted included), and whether the root came from the bracketing search.
// Each solver takes one as an optional `trace` pointer.
struct SolverTrace {
  int passes = 0;
  bool bracketed = false;
};

// Brent's cycle detection for an iteration of stored values: one value is
// kept and every later one compared with it; the kept value moves on after
// 1, 2, 4, 8 ... passes, so a cycle of any length is caught once the kept
// value lies on it and the lap is at least as long as the cycle.
class CycleWatch {
 public:
  explicit CycleWatch(float start) : kept_(start) {}

  // Whether `x`, the next value of the iteration, is the one kept.
  bool returned_to(float x) {
    if (x == kept_) return true;
    if (++lap_ == lap_length_) {
      kept_ = x;
      lap_ = 0;
      lap_length_ *= 2;
    }
    return false;
  }

  // As returned_to for each of the `count` values first, first + stride,
  // first + 2 x stride ... of an iteration that moves by the same amount
  // every pass (each value a float, the sums exact), without taking them one
  // by one: the place (from 1) of the first value that is the one kept, or 0
  // when none is. The kept value moves on as it would have.
  int returned_within(Extended first, Extended stride, int count) {
    int from = 1;
    while (from <= count) {
      // Up to `to` the kept value stays where it is.
      const int to = std::min(count, from + (lap_length_ - lap_) - 1);
      const Extended place = nearbyint((kept_ - first) / stride) + 1;
      if (place >= from && place <= to && first + (place - 1) * stride == kept_) {
        return static_cast<int>(place.to_integer());
      }
      lap_ += to - from + 1;
      if (lap_ == lap_length_) {
        kept_ = (first + (to - 1) * stride).to_float();
        lap_ = 0;
        lap_length_ *= 2;
      }
      from = to + 1;
    }
    return 0;
  }

 private:
  float kept_;
  int lap_ = 0;
  int lap_length_ = 1;
};

// Many passes at once. An iteration of stored positive floats takes x to
// x_new = round(x + step), the step worked out at extended precision from x.
// Given bounds on that step over a whole range of x, whole runs of passes can
// be reasoned about without working each out. `bounds(lo, hi)` gives a
// StepBounds that holds the step of every pass from a float of [lo, hi], or
// nothing where a pass from there might fault; `stops(size)` says whether a
// pass that moves x by `size` ends the iteration (true up to some size and
// false beyond it).
struct StepBounds {
  Extended lowest;
  Extended highest;
};

struct FloatRange {
  float lo;
  float hi;

  bool operator==(const FloatRange&) const = default;
};

// The spacing of the floats from 2^n up to 2^(n+1), where x (normal, positive) lies.
inline Extended float_spacing(float x) {
  int exponent = 0;
  (void)std::frexp(x, &exponent);
  return power_of_two(exponent - 24);
}

// A bound on a step this close to half a spacing (in spacings) is taken to
// round either way: it covers the extended rounding of x plus the step.
inline constexpr Extended ROUNDING_MARGIN = 0x1p-30_ext;

// Whether `count` passes from x each move it by exactly `step`, a whole number
// of floats, and go on: all that x reaches lies in its binade clear of the
// ends, and the step of every pass from there rounds to `step` alone.
template <typename Bounds, typename Stops>
bool creep_proved(const Bounds& bounds, const Stops& stops, float x, Extended step, int count) {
  const Extended spacing = float_spacing(x);
  const Extended binade = spacing * power_of_two(23);
  const Extended last = x + count * step;
  if (std::min(x + step, last) < binade + spacing) return false;
  if (std::max(x + step, last) > 2 * binade - spacing) return false;
  if (stops(abs(step))) return false;
  const float last_start = (last - step).to_float();
  const std::optional<StepBounds> held = bounds(std::min(x, last_start), std::max(x, last_start));
  const Extended margin = spacing * ROUNDING_MARGIN;
  return held && held->lowest > step - spacing / 2 + margin &&
         held->highest < step + spacing / 2 - margin;
}

// A creep followed in bulk: the passes it covered, the x it reached, and
// whether it came back to the x the cycle watch keeps (its pass the last).
struct CreepRun {
  int passes = 0;
  float x = 0;
  bool cycled = false;
};

// Follows the passes from x that each move it by `step`, up to `passes_left`
// of them, in stretches that double while each is proved and halve when one
// is not; the cycle watch sees every x of them, as it would one by one.
// `longest` is the longest stretch the last creep proved: the first stretch
// tried is half of it (two passes at least), and it becomes this creep's.
template <typename Bounds, typename Stops>
CreepRun follow_creep(const Bounds& bounds, const Stops& stops, float x, Extended step,
                      int passes_left, CycleWatch& cycle, int& longest) {
  CreepRun run{0, x, false};
  if (!(x >= std::numeric_limits<float>::min()) || !std::isfinite(x)) return run;
  const Extended floats = step / float_spacing(x);
  if (step == 0 || !(nearbyint(floats) == floats)) return run;
  int stretch = std::max(2, longest / 2);
  longest = 0;
  while (stretch >= 1 && passes_left > 0) {
    const int count = std::min(stretch, passes_left);
    if (!creep_proved(bounds, stops, run.x, step, count)) {
      stretch /= 2;
      continue;
    }
    const int returned = cycle.returned_within(run.x + step, step, count);
    if (returned > 0) {
      run.passes += returned;
      run.cycled = true;
      return run;
    }
    run.x = (run.x + count * step).to_float();
    run.passes += count;
    passes_left -= count;
    longest = std::max(longest, count);
    if (stretch <= (1 << 29)) stretch *= 2;
  }
  return run;
}

// Where the passes from the floats of `from` land, bounded, when none of them
// can fault, stop or leave the positive floats: the smallest step clears the
// stop by more than the landing's rounding.
template <typename Bounds, typename Stops>
std::optional<FloatRange> landing(const Bounds& bounds, const Stops& stops, FloatRange from) {
  const std::optional<StepBounds> held = bounds(from.lo, from.hi);
  if (!held) return std::nullopt;
  const float lo = (from.lo + held->lowest).to_float();
  const float hi = (from.hi + held->highest).to_float();
  if (!(lo >= std::numeric_limits<float>::min()) || !std::isfinite(hi)) return std::nullopt;
  const Extended shortest = held->lowest > 0    ? held->lowest
                            : held->highest < 0 ? -held->highest
                                                : Extended{};
  const Extended clearance = shortest - float_spacing(std::max(hi, from.hi));
  if (!(clearance > 0) || stops(clearance)) return std::nullopt;
  return FloatRange{lo, hi};
}

// The floats of a range of positive floats, counted as their bit patterns are.
inline std::uint32_t floats_in(FloatRange range) {
  return std::bit_cast<std::uint32_t>(range.hi) - std::bit_cast<std::uint32_t>(range.lo);
}

// The rounds of growing a region before a trap is given up.
inline constexpr int TRAP_ROUNDS = 4;
// A piece of fewer than 1/2^20 of a region's floats that lands outside the
// region grows the region rather than being split further.
inline constexpr int TRAP_FINENESS = 20;
// Floats whose own pass may stop or fault, left out of a region.
inline constexpr int TRAP_HOLES = 4;

// Whether the iteration, at `from` in `region` (positive floats), stays in
// the region for good without a pass that could stop or fault. The region is
// cut into pieces until each is proved to land inside it; it grows to take
// in where the smallest pieces land, and loses single floats whose own pass
// might stop or fault (the holes), so long as nothing lands on them; a few
// rounds of that, within `budget` bounds in all. Once trapped, the iteration
// cannot end by itself: it comes back to an x it has tried, or runs out of
// passes.
template <typename Bounds, typename Stops>
bool trapped(const Bounds& bounds, const Stops& stops, FloatRange region, float from, int budget) {
  if (!(region.lo >= std::numeric_limits<float>::min()) || !(region.hi >= region.lo) ||
      !std::isfinite(region.hi) || !(from >= region.lo && from <= region.hi)) {
    return false;
  }
  const auto bits = [](float x) { return std::bit_cast<std::uint32_t>(x); };
  const auto value = [](std::uint32_t b) { return std::bit_cast<float>(b); };
  float holes[TRAP_HOLES];
  int hole_count = 0;
  const auto hole_in = [&](FloatRange range) -> std::optional<float> {
    for (int i = 0; i < hole_count; ++i) {
      if (holes[i] >= range.lo && holes[i] <= range.hi) return holes[i];
    }
    return std::nullopt;
  };
  int round = 0;
  while (round < TRAP_ROUNDS) {
    FloatRange reach = region;
    const std::uint32_t fine = std::max<std::uint32_t>(1, floats_in(region) >> TRAP_FINENESS);
    // Halving a range of floats takes at most 32 levels, and a hole splits a
    // piece in two: a piece or two waits at each level.
    FloatRange pending[2 * 34];
    int waiting = 0;
    pending[waiting++] = region;
    bool holed = false;
    while (waiting > 0 && !holed) {
      if (--budget < 0) return false;
      const FloatRange piece = pending[--waiting];
      if (const std::optional<float> hole = hole_in(piece)) {
        if (*hole < piece.hi) pending[waiting++] = {value(bits(*hole) + 1), piece.hi};
        if (*hole > piece.lo) pending[waiting++] = {piece.lo, value(bits(*hole) - 1)};
        continue;
      }
      const std::optional<FloatRange> landed = landing(bounds, stops, piece);
      const bool clear = landed && !hole_in(*landed);
      if (clear && landed->lo >= region.lo && landed->hi <= region.hi) continue;
      const std::uint32_t width = floats_in(piece);
      if (width > 0 && (!clear || width >= fine)) {
        const std::uint32_t middle = bits(piece.lo) + width / 2;
        pending[waiting++] = {value(middle + 1), piece.hi};
        pending[waiting++] = {piece.lo, value(middle)};
        continue;
      }
      if (landed && !clear) return false;
      if (!landed) {
        // A float whose own pass may stop or fault: the region does without
        // it, unless the iteration is there now; the round starts again.
        if (piece.lo == from || hole_count == TRAP_HOLES) return false;
        holes[hole_count++] = piece.lo;
        holed = true;
        continue;
      }
      reach = {std::min(reach.lo, landed->lo), std::max(reach.hi, landed->hi)};
    }
    if (holed) continue;
    if (reach == region) return true;
    region = reach;
    ++round;
  }
  return false;
}

inline constexpr int MAX_HALVINGS = 128;

// Halves [a, b], whose ends lie on either side of a root of f, down to
// adjacent extended values; `negative_at_a`: f is below zero at a. Returns the
// end where |f| is smaller (a on a tie), or a point where f is exactly zero.
template <typename Function>
Extended halve_bracket(const Function& f, Extended a, Extended b, bool negative_at_a) {
  for (int halving = 0; halving < MAX_HALVINGS; ++halving) {
    const Extended middle = a + (b - a) / 2;
    if (middle == a || middle == b) break;
    const Extended value = f(middle);
    if (value == Extended{}) return middle;
    if ((value < Extended{}) == negative_at_a) {
      a = middle;
    } else {
      b = middle;
    }
  }
  return abs(f(a)) <= abs(f(b)) ? a : b;
}

struct BracketedRoot {
  Extended x;  // the root, or where |f| was smallest on the walk
  bool found;  // f changed sign (or was zero) on the walk
};

// Walks f from `start` through the points `next(previous, step)` gives, for
// steps 1 to `steps` or until `next` gives nothing, to the first change of
// sign, and halves that cell. f takes and gives plain extended values; an
// f that can fault lets its fault through.
template <typename Function, typename Next>
BracketedRoot bracketed_root(const Function& f, Extended start, const Next& next, int steps) {
  Extended previous_x = start;
  Extended previous = f(start);
  if (previous == Extended{}) return {start, true};
  Extended closest_x = start;
  Extended closest = abs(previous);
  for (int step = 1; step <= steps; ++step) {
    const std::optional<Extended> x = next(previous_x, step);
    if (!x) break;
    const Extended value = f(*x);
    if (value == Extended{}) return {*x, true};
    if ((value < Extended{}) != (previous < Extended{})) {
      return {halve_bracket(f, previous_x, *x, previous < Extended{}), true};
    }
    if (abs(value) < closest) {
      closest = abs(value);
      closest_x = *x;
    }
    previous_x = *x;
    previous = value;
  }
  return {closest_x, false};
}

}  // namespace tarnwick
