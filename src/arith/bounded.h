// A double-precision shadow of an extended expression, for storing it
// without the extended exponential, logarithm and power where the shadow
// settles the float.
//
// A Bounded holds a double and a bound on its distance from the Ext that
// the same expression, written on Ext, evaluates to: every operation widens
// the bound by the rounding of both its own double and the extended result,
// and by what its operands' bounds can do to it. A function of the extended
// library (expl, logl, powl) is taken to be within EXTENDED_LIBRARY_ERROR of
// the exact value, one of the double library (exp, log, pow) within
// DOUBLE_LIBRARY_ERROR; tools/library_accuracy measures both. Where an
// operation could fault (a divisor that may be 0, a logarithm or a power of
// a base that may not be positive) or an argument is too uncertain for the
// bound, the shadow knows nothing, and a store falls back on the Ext.
//
// stored(formula, inputs...) evaluates a formula written once on a type
// parameter: on Bounded, and on Ext when the shadow does not settle the
// float, so that a fallback evaluates the very expression, in its order, with
// its faults.
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>

#include "arith/real.h"

namespace tarnwick {

class Bounded {
 public:
  // A Real or a small integer is exact in a double; a Real that is not
  // finite gives a shadow that knows nothing.
  explicit Bounded(Real value)
      : value_(value.value()), bound_(std::isfinite(value.value()) ? 0.0 : NAN) {}
  explicit Bounded(int value) : value_(value), bound_(0.0) {}
  // The double constant that Ext::from_double takes part as.
  static Bounded from_double(double value) { return {value, 0.0}; }
  // What an operation gives when it cannot bound its result.
  static Bounded unknown() { return {NAN, NAN}; }
  // A value and its bound, or nothing known when either is not finite.
  static Bounded within(double value, double bound) {
    return bound <= DBL_MAX ? Bounded(value, bound) : unknown();
  }

  double value() const { return value_; }
  double bound() const { return bound_; }

 private:
  Bounded(double value, double bound) : value_(value), bound_(bound) {}
  double value_;
  double bound_;
};

namespace bounded {
// One rounding of a double and one of an extended result, relative, with room.
inline constexpr double ROUNDING = 0x1p-52;
// The rounding of the bounds' own arithmetic, and any underflow in a double.
inline constexpr double SLACK = 1 + 0x1p-40;
inline constexpr double TINY = 0x1p-1000;
// The libraries' functions, relative to the exact value: the double exp,
// log and pow are within about 2^-53 and the x87 expl, logl and powl within
// about 2^-63 (tools/library_accuracy); the room taken is 4 and 1,024 times.
inline constexpr double DOUBLE_LIBRARY_ERROR = 0x1p-51;
inline constexpr double EXTENDED_LIBRARY_ERROR = 0x1p-54;
inline constexpr double LIBRARY_ERROR = 2 * (DOUBLE_LIBRARY_ERROR + EXTENDED_LIBRARY_ERROR);
// An absolute error a logarithm may have besides, near 1.
inline constexpr double LOG_ABSOLUTE_ERROR = 0x1p-60;
// The largest error of an exponent (exp, pow) or a relative one of a
// logarithm's argument that the bounds take: their first-order terms hold
// with the room below.
inline constexpr double LARGEST_ARGUMENT_ERROR = 0x1p-20;
inline constexpr double SECOND_ORDER = 1 + 0x1p-18;
// Beyond these, a double exponential would overflow or lose its precision.
inline constexpr double LARGEST_EXPONENT = 700;
}  // namespace bounded

template <typename T>
concept BoundedOperand = std::same_as<T, Bounded> || std::same_as<T, Real> || std::same_as<T, int>;
// An operation on Bounded: at least one operand is one, so that Real with
// Real stays an Ext operation.
template <typename A, typename B>
concept BoundedOperands = BoundedOperand<A> && BoundedOperand<B> &&
    (std::same_as<A, Bounded> || std::same_as<B, Bounded>);

namespace bounded {
inline Bounded widen(Bounded a) { return a; }
inline Bounded widen(Real a) { return Bounded(a); }
inline Bounded widen(int a) { return Bounded(a); }

inline Bounded add(Bounded a, Bounded b) {
  const double v = a.value() + b.value();
  return Bounded::within(v, SLACK * (a.bound() + b.bound() + ROUNDING * std::fabs(v)) + TINY);
}

inline Bounded multiply(Bounded a, Bounded b) {
  const double v = a.value() * b.value();
  const double spread =
      std::fabs(a.value()) * b.bound() + std::fabs(b.value()) * a.bound() + a.bound() * b.bound();
  return Bounded::within(v, SLACK * (spread + ROUNDING * std::fabs(v)) + TINY);
}

// Nothing known where the divisor may be 0.
inline Bounded divide(Bounded a, Bounded b) {
  const double divisor = std::fabs(b.value()) - b.bound();
  if (!(divisor > 0)) return Bounded::unknown();
  const double v = a.value() / b.value();
  const double spread = (a.bound() + SLACK * std::fabs(v) * b.bound()) / divisor;
  return Bounded::within(v, SLACK * (spread + ROUNDING * std::fabs(v)) + TINY);
}

// The relative error of a positive base: e / (x - e); nothing known (NaN)
// where the base may not be positive.
inline double relative_spread(Bounded x) {
  const double least = x.value() - x.bound();
  return least > 0 ? x.bound() / least : NAN;
}
}  // namespace bounded

template <typename A, typename B>
requires BoundedOperands<A, B>
inline Bounded operator+(A a, B b) { return bounded::add(bounded::widen(a), bounded::widen(b)); }
template <typename A, typename B>
requires BoundedOperands<A, B>
inline Bounded operator-(A a, B b) {
  const Bounded y = bounded::widen(b);
  return bounded::add(bounded::widen(a), Bounded::within(-y.value(), y.bound()));
}
template <typename A, typename B>
requires BoundedOperands<A, B>
inline Bounded operator*(A a, B b) {
  return bounded::multiply(bounded::widen(a), bounded::widen(b));
}
template <typename A, typename B>
requires BoundedOperands<A, B>
inline Bounded operator/(A a, B b) { return bounded::divide(bounded::widen(a), bounded::widen(b)); }
inline Bounded operator-(Bounded a) { return Bounded::within(-a.value(), a.bound()); }

// e^x: the error of x becomes a relative one of the result.
inline Bounded exp(Bounded x) {
  using namespace bounded;
  if (!(std::fabs(x.value()) < LARGEST_EXPONENT && x.bound() <= LARGEST_ARGUMENT_ERROR)) {
    return Bounded::unknown();
  }
  const double v = std::exp(x.value());
  return Bounded::within(v, SLACK * v * (x.bound() * SECOND_ORDER + LIBRARY_ERROR) + TINY);
}

// ln x for x certainly positive: a relative error of x becomes an absolute
// one of the result.
inline Bounded log(Bounded x) {
  using namespace bounded;
  const double spread = relative_spread(x);
  if (!(spread <= LARGEST_ARGUMENT_ERROR)) return Bounded::unknown();
  const double v = std::log(x.value());
  return Bounded::within(
      v, SLACK * (1.5 * spread + LIBRARY_ERROR * std::fabs(v) + 3 * LOG_ABSOLUTE_ERROR) + TINY);
}

// x^y for x certainly positive: the errors of y ln x become a relative one.
template <typename A, typename B>
requires BoundedOperands<A, B>
inline Bounded pow(A base, B exponent) {
  using namespace bounded;
  const Bounded x = widen(base);
  const Bounded y = widen(exponent);
  double spread = (std::fabs(y.value()) + y.bound()) * relative_spread(x);
  if (y.bound() != 0) {
    spread += y.bound() * (SLACK * std::fabs(std::log(x.value())) + LOG_ABSOLUTE_ERROR);
  }
  if (!(spread <= LARGEST_ARGUMENT_ERROR)) return Bounded::unknown();
  const double v = std::pow(x.value(), y.value());
  return Bounded::within(v, SLACK * v * (spread * SECOND_ORDER + LIBRARY_ERROR) + TINY);
}

// The Real that storing the Ext shadowed by `b` gives, when every value
// within the bound rounds to it: strictly between the halfway points to its
// neighbours (each exact in a double). Nothing for 0, whose sign the bound
// cannot tell, and for the largest Real, above which a store overflows.
inline std::optional<Real> certain_store(Bounded b) {
  const float nearest = static_cast<float>(b.value());
  const auto bits = std::bit_cast<std::uint32_t>(nearest);
  const std::uint32_t magnitude = bits & 0x7fffffffU;
  if (magnitude == 0 || magnitude >= 0x7f7fffffU) return std::nullopt;
  const double away = (static_cast<double>(nearest) + std::bit_cast<float>(bits + 1)) / 2;
  const double toward = (static_cast<double>(nearest) + std::bit_cast<float>(bits - 1)) / 2;
  const double below = nearest > 0 ? toward : away;
  const double above = nearest > 0 ? away : toward;
  if (b.value() - b.bound() > below && b.value() + b.bound() < above) return Real{nearest};
  return std::nullopt;
}

namespace bounded {
inline thread_local bool extended_only = false;
}  // namespace bounded

// While one is in force, stored() evaluates on Ext alone, as every formula
// was before it had a shadow: for the tools and tests that hold the two to
// each other on the same thread.
class ExtendedOnly {
 public:
  ExtendedOnly() : previous_(bounded::extended_only) { bounded::extended_only = true; }
  ~ExtendedOnly() { bounded::extended_only = previous_; }
  ExtendedOnly(const ExtendedOnly&) = delete;
  ExtendedOnly& operator=(const ExtendedOnly&) = delete;

 private:
  bool previous_;
};

// `formula` of `inputs`, stored: the Real its Ext gives, with its faults,
// found through the shadow where that settles it.
template <typename Formula, typename... Inputs>
Real stored(Formula formula, Inputs... inputs) {
  if (!bounded::extended_only) {
    if (const std::optional<Real> fast = certain_store(formula(Bounded(inputs)...))) return *fast;
  }
  return formula(Ext(inputs)...);
}

}  // namespace tarnwick
