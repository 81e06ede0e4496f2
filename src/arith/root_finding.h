// Root finding at extended precision, as every solver does it: the trace a
// solver keeps, the watch on an iteration that has come back to an earlier
// value, and the bracketing search that takes over when an iteration fails.
#pragma once

#include <cmath>
#include <optional>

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

 private:
  float kept_;
  int lap_ = 0;
  int lap_length_ = 1;
};

inline constexpr int MAX_HALVINGS = 128;

// Halves [a, b], whose ends lie on either side of a root of f, down to
// adjacent extended values; `negative_at_a`: f is below zero at a. Returns the
// end where |f| is smaller (a on a tie), or a point where f is exactly zero.
template <typename Function>
long double halve_bracket(const Function& f, long double a, long double b, bool negative_at_a) {
  for (int halving = 0; halving < MAX_HALVINGS; ++halving) {
    const long double middle = a + (b - a) / 2;
    if (middle == a || middle == b) break;
    const long double value = f(middle);
    if (value == 0.0L) return middle;
    if ((value < 0.0L) == negative_at_a) {
      a = middle;
    } else {
      b = middle;
    }
  }
  return std::fabs(f(a)) <= std::fabs(f(b)) ? a : b;
}

struct BracketedRoot {
  long double x;  // the root, or where |f| was smallest on the walk
  bool found;     // f changed sign (or was zero) on the walk
};

// Walks f from `start` through the points `next(previous, step)` gives, for
// steps 1 to `steps` or until `next` gives nothing, to the first change of
// sign, and halves that cell. f takes and gives plain extended values; an
// f that can fault lets its fault through.
template <typename Function, typename Next>
BracketedRoot bracketed_root(const Function& f, long double start, const Next& next, int steps) {
  long double previous_x = start;
  long double previous = f(start);
  if (previous == 0.0L) return {start, true};
  long double closest_x = start;
  long double closest = std::fabs(previous);
  for (int step = 1; step <= steps; ++step) {
    const std::optional<long double> x = next(previous_x, step);
    if (!x) break;
    const long double value = f(*x);
    if (value == 0.0L) return {*x, true};
    if ((value < 0.0L) != (previous < 0.0L)) {
      return {halve_bracket(f, previous_x, *x, previous < 0.0L), true};
    }
    if (std::fabs(value) < closest) {
      closest = std::fabs(value);
      closest_x = *x;
    }
    previous_x = *x;
    previous = value;
  }
  return {closest_x, false};
}

}  // namespace tarnwick
