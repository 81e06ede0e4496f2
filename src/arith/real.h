// The two number types of every calculation.
//
// Real is a stored quantity: a 32-bit float with no arithmetic of its own.
// Ext is an intermediate result: the program's 80-bit extended value
// (arith/extended.h). Every
// expression widens its Real operands to Ext, is evaluated there, and is
// rounded once when it is stored back into a Real. So `Real * Real` is an
// Ext, and a single-precision product cannot be written by accident.
//
// The operators check what the old floating-point unit trapped: a result too
// large even for Ext, a non-zero number divided by zero, an invalid operation,
// a logarithm of zero or less, a power with no real value. Storing a value too
// large for a Real is an Overflow; a value too small becomes the nearest
// representable one (0 below the range) without a fault.
#pragma once

#include <cmath>
#include <limits>

#include "arith/extended.h"
#include "arith/fault.h"

namespace tarnwick {

static_assert(std::numeric_limits<float>::is_iec559, "Real must be IEEE single precision");

class Ext;

class Real {
 public:
  constexpr Real() = default;
  // A constant is the float nearest its decimal literal: write Real{21.4f}.
  explicit constexpr Real(float value) : value_(value) {}
  Real(double) = delete;  // a double literal would be rounded twice
  Real(long double) = delete;
  // Storing: round once to the nearest float.
  Real(const Ext& value);  // NOLINT(google-explicit-constructor): a store reads as an assignment

  constexpr float value() const { return value_; }

 private:
  float value_ = 0.0F;
};

class Ext {
 public:
  constexpr Ext(Real value) : value_(Extended::from_float(value.value())) {}  // NOLINT: exact
  constexpr Ext(int value) : value_(value) {}  // NOLINT: small integer literals are exact
  // A constant that takes part at double precision rather than as a Real.
  static constexpr Ext from_double(double value) { return Ext(Extended::from_double(value)); }
  // A value already in the extended type (for code outside the
  // calculations: formatting, parsing, root finding in plain extended
  // arithmetic).
  static constexpr Ext raw(Extended value) { return Ext(value); }

  constexpr Extended value() const { return value_; }

 private:
  explicit constexpr Ext(Extended value) : value_(value) {}
  Extended value_;
};

namespace detail {
inline Ext checked(Extended result) {
  if (!isfinite(result)) raise_fault(OVERFLOW_MESSAGE);
  return Ext::raw(result);
}
}  // namespace detail

inline Real::Real(const Ext& value) {
  const float stored = value.value().to_float();
  if (!std::isfinite(stored)) raise_fault(OVERFLOW_MESSAGE);
  value_ = stored;
}

inline Ext operator+(Ext a, Ext b) { return detail::checked(a.value() + b.value()); }
inline Ext operator-(Ext a, Ext b) { return detail::checked(a.value() - b.value()); }
inline Ext operator*(Ext a, Ext b) { return detail::checked(a.value() * b.value()); }
inline Ext operator/(Ext a, Ext b) {
  if (b.value() == 0) {
    // 0 / 0 is an invalid operation, which the system reports as Overflow.
    raise_fault(a.value() == 0 ? OVERFLOW_MESSAGE : DIVISION_BY_ZERO_MESSAGE);
  }
  return detail::checked(a.value() / b.value());
}
inline Ext operator-(Ext a) { return Ext::raw(-a.value()); }

inline bool operator==(Ext a, Ext b) { return a.value() == b.value(); }
inline bool operator!=(Ext a, Ext b) { return !(a.value() == b.value()); }
inline bool operator<(Ext a, Ext b) { return a.value() < b.value(); }
inline bool operator<=(Ext a, Ext b) { return a.value() <= b.value(); }
inline bool operator>(Ext a, Ext b) { return a.value() > b.value(); }
inline bool operator>=(Ext a, Ext b) { return a.value() >= b.value(); }

// Natural exponential; too large is an Overflow, too small gives 0. Past
// ln(largest extended value), 11356.52..., the result is infinite.
inline Ext exp(Ext x) {
  constexpr Extended LARGEST_EXPONENT = 0xb.17217f7d1cf79acp+10_ext;
  if (x.value() > LARGEST_EXPONENT) raise_fault(OVERFLOW_MESSAGE);
  return detail::checked(exp(x.value()));
}

// exp(x) stored as a Real: always the Real that Real(exp(x)) stores, found
// faster where it can be. The double-precision exponential of x is within
// (|x| + 4) x 2^-52 of the exact value (x's own rounding to double and the
// library's error); when that whole interval lies strictly between the two
// halfway points around its float, the exact value (and the extended
// exponential, far closer to it) rounds to that same float. Otherwise, and
// outside the range where no fault or denormal can arise, the extended
// exponential decides.
inline Real stored_exp(Ext x) {
  const Extended v = x.value();
  if (v > -80 && v < 80) {
    const double d = std::exp(v.to_double());
    const float f = static_cast<float>(d);
    const double below = (static_cast<double>(f) + std::nextafter(f, 0.0F)) / 2;
    const double above = (static_cast<double>(f) + std::nextafter(f, 1e38F)) / 2;
    const double error = d * ((std::fabs(v.to_double()) + 4) * 0x1p-52);
    if (d - error > below && d + error < above) return Real{f};
  }
  return Real(exp(x));
}

// Natural logarithm; zero or a negative number has none.
inline Ext log(Ext x) {
  if (x.value() <= 0) raise_fault(ILLEGAL_FUNCTION_CALL_MESSAGE);
  return Ext::raw(log(x.value()));
}

inline Ext sqrt(Ext x) {
  if (x.value() < 0) raise_fault(ILLEGAL_FUNCTION_CALL_MESSAGE);
  return Ext::raw(sqrt(x.value()));
}

// x raised to the power y; a negative base needs a whole exponent, and zero
// has no negative power.
inline Ext pow(Ext x, Ext y) {
  const Extended base = x.value();
  const Extended exponent = y.value();
  if (base < 0 && !(trunc(exponent) == exponent)) raise_fault(ILLEGAL_FUNCTION_CALL_MESSAGE);
  if (base == 0 && exponent < 0) raise_fault(ILLEGAL_FUNCTION_CALL_MESSAGE);
  return detail::checked(pow(base, exponent));
}

inline Ext abs(Ext x) { return Ext::raw(abs(x.value())); }

}  // namespace tarnwick
