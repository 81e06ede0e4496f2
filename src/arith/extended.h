// The program's extended type: the 80-bit format (64-bit significand with
// its leading bit, 15-bit exponent), every operation correctly rounded to
// nearest, ties to even, as an x87 with 64-bit precision gives it. On amd64
// and i386 the x87 carries the basic operations; elsewhere, or with
// TARNWICK_SOFT_EXTENDED, the same operations are carried out on integers
// (arith/soft_extended.h), bit for bit the same. exp, log and pow are the
// program's own on every build (arith/extended_functions.cpp), correctly
// rounded, never the platform's library, so a result is the same 80-bit
// value on every machine.
//
// Extended is plain IEEE arithmetic: an overflow is an infinity, an invalid
// operation a NaN. Ext (arith/real.h) wraps it with the program's faults.
// Constants are written as bit patterns, hexadecimal literals with at most
// 64 significant bits, so that every build has the same value:
// 0xb.17217f7d1cf79acp-4_ext is ln 2.
#pragma once

#include <bit>
#include <cstdint>

#include "arith/soft_extended.h"

#if !defined(TARNWICK_SOFT_EXTENDED)
#if (defined(__x86_64__) || defined(__i386__)) && __LDBL_MANT_DIG__ == 64
#define TARNWICK_SOFT_EXTENDED 0
#else
#define TARNWICK_SOFT_EXTENDED 1
#endif
#endif

namespace tarnwick {

class Extended {
 public:
  constexpr Extended() = default;
  // Small whole numbers, floats and doubles are exact in the format.
#if TARNWICK_SOFT_EXTENDED
  constexpr Extended(int value)  // NOLINT(google-explicit-constructor): exact
      : Extended(soft::from_integer(value)) {}
  static constexpr Extended from_integer(std::int64_t value) {
    return Extended(soft::from_integer(value));
  }
  static constexpr Extended from_float(float value) {
    return Extended(soft::widen<23, 8>(std::bit_cast<std::uint32_t>(value)));
  }
  // A float widens exactly, as in an expression.
  constexpr Extended(float value)  // NOLINT(google-explicit-constructor): exact
      : Extended(from_float(value)) {}
  static constexpr Extended from_double(double value) {
    return Extended(soft::widen<52, 11>(std::bit_cast<std::uint64_t>(value)));
  }
#else
  constexpr Extended(int value) : value_(value) {}  // NOLINT(google-explicit-constructor): exact
  static constexpr Extended from_integer(std::int64_t value) {
    return Extended(static_cast<long double>(value), 0);
  }
  static constexpr Extended from_float(float value) { return Extended(value, 0); }
  // A float widens exactly, as in an expression.
  constexpr Extended(float value) : value_(value) {}  // NOLINT(google-explicit-constructor): exact
  static constexpr Extended from_double(double value) { return Extended(value, 0); }
#endif
  Extended(double) = delete;  // a decimal is not the extended value nearest it: write hex
  Extended(long double) = delete;
  static constexpr Extended from_bits(std::uint16_t sign_exponent, std::uint64_t significand) {
    return Extended(soft::Bits{significand, sign_exponent});
  }
  static constexpr Extended infinity() { return Extended(soft::infinity(false)); }
  static constexpr Extended nan() { return Extended(soft::indefinite()); }

  constexpr soft::Bits bits() const {
#if TARNWICK_SOFT_EXTENDED
    return bits_;
#else
    const auto layout = __builtin_bit_cast(Layout, value_);
    return {layout.significand, layout.sign_exponent};
#endif
  }
  constexpr std::uint16_t sign_exponent() const { return bits().sign_exponent; }
  constexpr std::uint64_t significand() const { return bits().significand; }

  // Rounded once to the nearest float or double (their denormals included;
  // too large is an infinity).
  float to_float() const {
#if TARNWICK_SOFT_EXTENDED
    return std::bit_cast<float>(soft::narrow<23, 8, std::uint32_t>(bits_));
#else
    return static_cast<float>(value_);
#endif
  }
  double to_double() const {
#if TARNWICK_SOFT_EXTENDED
    return std::bit_cast<double>(soft::narrow<52, 11, std::uint64_t>(bits_));
#else
    return static_cast<double>(value_);
#endif
  }

  explicit operator float() const { return to_float(); }
  explicit operator double() const { return to_double(); }

  // A whole value within 2^63 as an integer (any fraction cut off).
  constexpr std::int64_t to_integer() const {
    const soft::Bits b = bits();
    const int e = b.exponent() - soft::BIAS;
    if (e < 0) return 0;
    if (e > 62) return b.negative() ? INT64_MIN : INT64_MAX;  // beyond the range: its end
    const auto magnitude = static_cast<std::int64_t>(b.significand >> (63 - e));
    return b.negative() ? -magnitude : magnitude;
  }

#if !TARNWICK_SOFT_EXTENDED
  // The x87 value itself, for the arithmetic's own code and its tests.
  static constexpr Extended from_x87(long double value) { return Extended(value, 0); }
  constexpr long double x87() const { return value_; }
#endif

  friend constexpr Extended operator+(Extended a, Extended b);
  friend constexpr Extended operator-(Extended a, Extended b);
  friend constexpr Extended operator*(Extended a, Extended b);
  friend constexpr Extended operator/(Extended a, Extended b);
  friend Extended sqrt(Extended a);
  friend constexpr int compare(Extended a, Extended b);

 private:
#if TARNWICK_SOFT_EXTENDED
  explicit constexpr Extended(soft::Bits bits) : bits_(bits) {}
  soft::Bits bits_{};
#else
  struct Layout {
    std::uint64_t significand;
    std::uint16_t sign_exponent;
    std::uint16_t padding[3];
  };
  static_assert(sizeof(Layout) == sizeof(long double) || sizeof(long double) == 12);
  explicit constexpr Extended(soft::Bits bits) : value_(from_layout(bits)) {}
  static constexpr long double from_layout(soft::Bits bits) {
    if constexpr (sizeof(long double) == sizeof(Layout)) {
      return __builtin_bit_cast(long double, Layout{bits.significand, bits.sign_exponent, {}});
    } else {
      struct Small {
        std::uint64_t significand;
        std::uint16_t sign_exponent;
        std::uint16_t padding;
      };
      return __builtin_bit_cast(long double, Small{bits.significand, bits.sign_exponent, 0});
    }
  }
  constexpr Extended(long double value, int) : value_(value) {}
  long double value_ = 0.0L;
#endif
};

#if TARNWICK_SOFT_EXTENDED
inline constexpr Extended operator+(Extended a, Extended b) {
  return Extended(soft::add(a.bits_, b.bits_));
}
inline constexpr Extended operator-(Extended a, Extended b) {
  return Extended(soft::subtract(a.bits_, b.bits_));
}
inline constexpr Extended operator*(Extended a, Extended b) {
  return Extended(soft::multiply(a.bits_, b.bits_));
}
inline constexpr Extended operator/(Extended a, Extended b) {
  return Extended(soft::divide(a.bits_, b.bits_));
}
inline Extended sqrt(Extended a) { return Extended(soft::square_root(a.bits_)); }
inline constexpr int compare(Extended a, Extended b) { return soft::compare(a.bits_, b.bits_); }
#else
inline constexpr Extended operator+(Extended a, Extended b) {
  return Extended(a.value_ + b.value_, 0);
}
inline constexpr Extended operator-(Extended a, Extended b) {
  return Extended(a.value_ - b.value_, 0);
}
inline constexpr Extended operator*(Extended a, Extended b) {
  return Extended(a.value_ * b.value_, 0);
}
inline constexpr Extended operator/(Extended a, Extended b) {
  return Extended(a.value_ / b.value_, 0);
}
inline Extended sqrt(Extended a) { return Extended(__builtin_sqrtl(a.value_), 0); }
inline constexpr int compare(Extended a, Extended b) {
  if (a.value_ < b.value_) return -1;
  if (a.value_ > b.value_) return 1;
  return a.value_ == b.value_ ? 0 : 2;
}
#endif

inline Extended& operator+=(Extended& a, Extended b) { return a = a + b; }
inline Extended& operator-=(Extended& a, Extended b) { return a = a - b; }
inline Extended& operator*=(Extended& a, Extended b) { return a = a * b; }
inline Extended& operator/=(Extended& a, Extended b) { return a = a / b; }

#if TARNWICK_SOFT_EXTENDED
inline constexpr Extended operator-(Extended a) {
  return Extended::from_bits(a.sign_exponent() ^ soft::SIGN, a.significand());
}
inline constexpr bool operator==(Extended a, Extended b) { return compare(a, b) == 0; }
inline constexpr bool operator<(Extended a, Extended b) { return compare(a, b) == -1; }
inline constexpr bool operator<=(Extended a, Extended b) {
  const int order = compare(a, b);
  return order == -1 || order == 0;
}
inline constexpr bool operator>(Extended a, Extended b) { return compare(a, b) == 1; }
inline constexpr bool operator>=(Extended a, Extended b) {
  const int order = compare(a, b);
  return order == 1 || order == 0;
}
inline constexpr bool isnan(Extended a) { return a.bits().is_nan(); }
inline constexpr bool isinf(Extended a) { return a.bits().is_infinite(); }
inline constexpr bool isfinite(Extended a) { return a.bits().is_finite(); }
inline constexpr bool signbit(Extended a) { return a.bits().negative(); }
inline constexpr Extended abs(Extended a) {
  return Extended::from_bits(a.sign_exponent() & soft::EXPONENT_MASK, a.significand());
}
#else
// The x87's own instructions: the same results, without a trip through
// memory for the bits.
inline constexpr Extended operator-(Extended a) { return Extended::from_x87(-a.x87()); }
inline constexpr bool operator==(Extended a, Extended b) { return a.x87() == b.x87(); }
inline constexpr bool operator<(Extended a, Extended b) { return a.x87() < b.x87(); }
inline constexpr bool operator<=(Extended a, Extended b) { return a.x87() <= b.x87(); }
inline constexpr bool operator>(Extended a, Extended b) { return a.x87() > b.x87(); }
inline constexpr bool operator>=(Extended a, Extended b) { return a.x87() >= b.x87(); }
inline constexpr bool isnan(Extended a) { return __builtin_isnan(a.x87()); }
inline constexpr bool isinf(Extended a) { return __builtin_isinf(a.x87()); }
inline constexpr bool isfinite(Extended a) { return __builtin_isfinite(a.x87()); }
// By the bits, as clang takes __builtin_signbit for no constant.
inline constexpr bool signbit(Extended a) { return a.bits().negative(); }
inline constexpr Extended abs(Extended a) { return Extended::from_x87(__builtin_fabsl(a.x87())); }
#endif
inline constexpr Extended min(Extended a, Extended b) { return b < a ? b : a; }
inline constexpr Extended max(Extended a, Extended b) { return a < b ? b : a; }

// Whole numbers: exact, the same on every build.
inline constexpr Extended trunc(Extended a) {
  const soft::Bits b = soft::round_whole(a.bits(), soft::Whole::TOWARD_ZERO);
  return Extended::from_bits(b.sign_exponent, b.significand);
}
inline constexpr Extended floor(Extended a) {
  const soft::Bits b = soft::round_whole(a.bits(), soft::Whole::DOWN);
  return Extended::from_bits(b.sign_exponent, b.significand);
}
// To nearest, ties to even.
inline constexpr Extended nearbyint(Extended a) {
  const soft::Bits b = soft::round_whole(a.bits(), soft::Whole::NEAREST_EVEN);
  return Extended::from_bits(b.sign_exponent, b.significand);
}
// To nearest, ties away from zero.
inline constexpr Extended round(Extended a) {
  const soft::Bits b = soft::round_whole(a.bits(), soft::Whole::NEAREST_AWAY);
  return Extended::from_bits(b.sign_exponent, b.significand);
}
// a x 2^n, rounded once (denormal or infinite where it leaves the range).
inline constexpr Extended scale(Extended a, int n) {
  const soft::Bits b = a.bits();
  if (!b.is_finite() || b.is_zero()) return a;
  constexpr int FAR = 1 << 16;  // beyond it every value is 0 or infinite
  n = n < -FAR ? -FAR : (n > FAR ? FAR : n);
  const soft::Unpacked u = soft::unpack(b);
  const soft::Bits r =
      soft::round_pack(b.negative(), u.exponent + n, soft::U128{u.significand} << 64);
  return Extended::from_bits(r.sign_exponent, r.significand);
}
// The power of two 2^n (n within the format's normal range).
inline constexpr Extended power_of_two(int n) {
  return Extended::from_bits(static_cast<std::uint16_t>(soft::BIAS + n), soft::TOP);
}
// A finite non-zero value's power of two: 2^e <= |a| < 2^(e+1).
inline constexpr int exponent_of(Extended a) {
  return soft::unpack(a.bits()).exponent - soft::BIAS;
}

// The program's own functions, correctly rounded to the format: e^x, ln x,
// log10 x, x^y. NaN where there is no real value, an infinity where it is
// too large, 0 or a denormal where too small; ln 0 is minus infinity.
Extended exp(Extended x);
Extended log(Extended x);
Extended log10(Extended x);
Extended pow(Extended x, Extended y);

namespace detail {
// A hexadecimal floating literal with at most 64 significant bits, exactly.
template <char... C>
consteval Extended hex_literal() {
  constexpr char text[] = {C..., '\0'};
  int i = 0;
  if (!(text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))) throw "write the constant in hex";
  i = 2;
  std::uint64_t significand = 0;
  int point_shift = 0;  // fraction digits x 4
  bool point = false;
  for (; text[i] != '\0' && text[i] != 'p' && text[i] != 'P'; ++i) {
    const char c = text[i];
    if (c == '.') {
      point = true;
      continue;
    }
    if (c == '\'') continue;
    int digit = 0;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      throw "not a hexadecimal digit";
    }
    if (significand == 0 && digit == 0) {
      if (point) point_shift += 4;
      continue;
    }
    if ((significand >> 60) != 0) throw "more than 64 significant bits";
    significand = (significand << 4) | static_cast<std::uint64_t>(digit);
    if (point) point_shift += 4;
  }
  int exponent = 0;
  bool negative_exponent = false;
  if (text[i] == 'p' || text[i] == 'P') {
    ++i;
    if (text[i] == '-' || text[i] == '+') negative_exponent = text[i++] == '-';
    for (; text[i] != '\0'; ++i) exponent = exponent * 10 + (text[i] - '0');
  }
  if (negative_exponent) exponent = -exponent;
  if (significand == 0) return Extended();
  const int shift = std::countl_zero(significand);
  // significand x 2^(exponent - point_shift), its leading bit moved to bit 63.
  const int leading = exponent - point_shift + 63 - shift;
  if (leading + soft::BIAS <= 0 || leading + soft::BIAS >= soft::EXPONENT_MASK) {
    throw "outside the normal range";
  }
  return Extended::from_bits(static_cast<std::uint16_t>(leading + soft::BIAS),
                             significand << shift);
}
// A number of up to 2048 bits, for reading decimal constants at compile time.
struct ConstantDigits {
  static constexpr int WORDS = 64;
  std::uint32_t w[WORDS] = {};  // least significant first

  constexpr void multiply_add(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::uint32_t& word : w) {
      const std::uint64_t t = std::uint64_t{word} * factor + carry;
      word = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) throw "constant too long";
  }
  constexpr int bit_length() const {
    for (int i = WORDS - 1; i >= 0; --i) {
      if (w[i] != 0) return 32 * i + 32 - std::countl_zero(w[i]);
    }
    return 0;
  }
  constexpr bool bit(int i) const { return ((w[i / 32] >> (i % 32)) & 1) != 0; }
  constexpr ConstantDigits shifted_left(int n) const {
    ConstantDigits r;
    for (int i = WORDS - 1; i >= 0; --i) {
      const int from = i - n / 32;
      const int offset = n % 32;
      std::uint64_t v = from >= 0 ? std::uint64_t{w[from]} << offset : 0;
      if (offset != 0 && from - 1 >= 0) v |= w[from - 1] >> (32 - offset);
      r.w[i] = static_cast<std::uint32_t>(v);
    }
    return r;
  }
  constexpr bool less(const ConstantDigits& b) const {
    for (int i = WORDS - 1; i >= 0; --i) {
      if (w[i] != b.w[i]) return w[i] < b.w[i];
    }
    return false;
  }
  constexpr void subtract(const ConstantDigits& b) {
    std::int64_t borrow = 0;
    for (int i = 0; i < WORDS; ++i) {
      std::int64_t t = std::int64_t{w[i]} - b.w[i] - borrow;
      borrow = t < 0 ? 1 : 0;
      if (t < 0) t += std::int64_t{1} << 32;
      w[i] = static_cast<std::uint32_t>(t);
    }
  }
  constexpr bool is_zero() const { return bit_length() == 0; }
};

// The top 128 bits of n (n non-zero) as round_pack takes them, and whether
// any bit below them is set.
constexpr soft::Bits round_constant(const ConstantDigits& n, int power_of_two_below) {
  const int length = n.bit_length();
  soft::U128 m = 0;
  bool sticky = false;
  for (int i = length - 1, k = 127; i >= 0; --i, --k) {
    if (k >= 0) {
      if (n.bit(i)) m |= soft::U128{1} << k;
    } else if (n.bit(i)) {
      sticky = true;
    }
  }
  // n's leading bit is 2^(length - 1) x 2^power_of_two_below.
  return soft::round_pack(false, length - 1 + power_of_two_below + soft::BIAS, m, sticky);
}

// A decimal constant, rounded once to the nearest extended value, as the
// program itself works it out: the same value on every build.
template <char... C>
consteval Extended decimal_literal() {
  constexpr char text[] = {C..., '\0'};
  ConstantDigits digits;
  int decimal_exponent = 0;
  bool point = false;
  int i = 0;
  for (; text[i] != '\0' && text[i] != 'e' && text[i] != 'E'; ++i) {
    const char c = text[i];
    if (c == '.') {
      point = true;
    } else if (c >= '0' && c <= '9') {
      digits.multiply_add(10, static_cast<std::uint32_t>(c - '0'));
      if (point) --decimal_exponent;
    } else if (c != '\'') {
      throw "not a decimal digit";
    }
  }
  if (text[i] == 'e' || text[i] == 'E') {
    ++i;
    bool negative = false;
    if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
    int e = 0;
    for (; text[i] != '\0'; ++i) e = e * 10 + (text[i] - '0');
    decimal_exponent += negative ? -e : e;
  }
  if (digits.is_zero()) return Extended();
  soft::Bits b;
  if (decimal_exponent >= 0) {
    for (int k = 0; k < decimal_exponent; ++k) digits.multiply_add(10, 0);
    b = round_constant(digits, 0);
  } else {
    ConstantDigits divisor;
    divisor.multiply_add(1, 1);
    for (int k = 0; k < -decimal_exponent; ++k) divisor.multiply_add(10, 0);
    // A quotient of at least 130 bits, and its remainder.
    const int shift = divisor.bit_length() - digits.bit_length() + 130;
    ConstantDigits numerator = digits.shifted_left(shift > 0 ? shift : 0);
    const int s = shift > 0 ? shift : 0;
    ConstantDigits quotient;
    const int top = numerator.bit_length() - divisor.bit_length() + 1;
    for (int k = top; k >= 0; --k) {
      const ConstantDigits part = divisor.shifted_left(k);
      if (!numerator.less(part)) {
        numerator.subtract(part);
        quotient.w[k / 32] |= std::uint32_t{1} << (k % 32);
      }
    }
    const soft::Bits rounded = round_constant(quotient, -s);
    // A non-zero remainder lies below every bit kept (the quotient has more
    // than 128 of them), so it only makes the rounding's sticky bit.
    b = rounded;
    if (!numerator.is_zero()) {
      ConstantDigits q = quotient.shifted_left(1);
      q.w[0] |= 1;
      b = round_constant(q, -s - 1);
    }
  }
  if (b.is_infinite() || b.is_zero()) throw "outside the range";
  return Extended::from_bits(b.sign_exponent, b.significand);
}

}  // namespace detail

// A constant, the same extended value on every build: a hexadecimal
// literal as its bit pattern (at most 64 significant bits), or a decimal
// rounded once to the nearest: 0x1.8p1_ext and 21.4_ext.
template <char... C>
consteval Extended operator""_ext() {
  constexpr char text[] = {C..., '\0'};
  if constexpr (sizeof...(C) > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    return detail::hex_literal<C...>();
  } else {
    return detail::decimal_literal<C...>();
  }
}

}  // namespace tarnwick
