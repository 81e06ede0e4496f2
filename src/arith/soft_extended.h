// The 80-bit extended format carried out on integers: a 64-bit significand
// with its leading bit explicit, a 15-bit exponent biased by 16383 and a
// sign, every operation correctly rounded to nearest, ties to even, with the
// x87's masked responses: an overflow gives an infinity, an underflow a
// denormal (rounded once, where it lies), an invalid operation its default
// NaN. These are the operations an x87 with 64-bit precision gives, bit for
// bit (the arith tests hold the two to each other on amd64).
#pragma once

#include <bit>
#include <cstdint>

#if !defined(__SIZEOF_INT128__)
#error "the extended arithmetic needs the compiler's 128-bit integers (not yet on i386)"
#endif

namespace tarnwick::soft {

__extension__ typedef unsigned __int128 U128;

inline constexpr int BIAS = 16383;
inline constexpr std::uint16_t EXPONENT_MASK = 0x7fff;
inline constexpr std::uint16_t SIGN = 0x8000;
inline constexpr std::uint64_t TOP = std::uint64_t{1} << 63;

// One value of the format, as the x87 lays it out in memory.
struct Bits {
  std::uint64_t significand = 0;
  std::uint16_t sign_exponent = 0;

  constexpr int exponent() const { return sign_exponent & EXPONENT_MASK; }
  constexpr bool negative() const { return (sign_exponent & SIGN) != 0; }
  constexpr bool is_nan() const { return exponent() == EXPONENT_MASK && (significand << 1) != 0; }
  constexpr bool is_infinite() const {
    return exponent() == EXPONENT_MASK && (significand << 1) == 0;
  }
  constexpr bool is_zero() const { return exponent() == 0 && significand == 0; }
  constexpr bool is_finite() const { return exponent() != EXPONENT_MASK; }
};

inline constexpr Bits make(bool negative, int exponent, std::uint64_t significand) {
  return {significand, static_cast<std::uint16_t>((negative ? SIGN : 0) | exponent)};
}
inline constexpr Bits zero(bool negative) { return make(negative, 0, 0); }
inline constexpr Bits infinity(bool negative) { return make(negative, EXPONENT_MASK, TOP); }
// The x87's default NaN, "real indefinite".
inline constexpr Bits indefinite() { return make(true, EXPONENT_MASK, TOP | (TOP >> 1)); }
// A NaN operand comes back quiet; of two, the one with the larger significand.
inline constexpr Bits quiet(Bits a) { return {a.significand | (TOP >> 1), a.sign_exponent}; }
inline constexpr Bits propagate(Bits a, Bits b) {
  if (a.is_nan() && b.is_nan()) {
    const Bits qa = quiet(a);
    const Bits qb = quiet(b);
    if (qa.significand != qb.significand) return qa.significand > qb.significand ? qa : qb;
    return qa.negative() ? qb : qa;
  }
  return quiet(a.is_nan() ? a : b);
}

// Leading zeros of a non-zero 128-bit number.
inline constexpr int leading_zeros(U128 m) {
  const auto high = static_cast<std::uint64_t>(m >> 64);
  return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(m));
}

// m >> shift, any bit shifted out kept in the lowest bit.
inline constexpr U128 shift_right_sticky(U128 m, int shift) {
  if (shift <= 0) return m;
  if (shift >= 128) return m != 0 ? 1 : 0;
  const U128 lost = m & ((U128{1} << shift) - 1);
  return (m >> shift) | (lost != 0 ? 1 : 0);
}

// The value m x 2^(exponent - BIAS - 127) rounded once: m's leading bit is
// bit 127 (or m is 0), `sticky` says something non-zero lay below m, and
// `exponent` is the biased exponent the leading bit has. Below the normal
// range the value is denormalized first and rounded where it lies.
inline constexpr Bits round_pack(bool negative, int exponent, U128 m, bool sticky = false) {
  if (m == 0) return zero(negative);
  if (sticky) m |= 1;
  if (exponent <= 0) {
    m = shift_right_sticky(m, 1 - exponent);
    exponent = 0;
  }
  auto significand = static_cast<std::uint64_t>(m >> 64);
  const auto rest = static_cast<std::uint64_t>(m);
  if (rest > TOP || (rest == TOP && (significand & 1) != 0)) {
    ++significand;
    if (significand == 0) {
      significand = TOP;
      ++exponent;
    }
  }
  if (exponent == 0 && (significand & TOP) != 0) exponent = 1;  // rounded up to the normal range
  if (exponent >= EXPONENT_MASK) return infinity(negative);
  return make(negative, exponent, significand);
}

// m x 2^(exponent - BIAS - 127) for any m: normalized, then rounded.
inline constexpr Bits normalize_round(bool negative, int exponent, U128 m) {
  if (m == 0) return zero(negative);
  const int shift = leading_zeros(m);
  return round_pack(negative, exponent - shift, m << shift);
}

// The significand of a finite value and the biased exponent it goes with
// (a denormal's is 1, as its value is).
inline constexpr int effective_exponent(Bits a) { return a.exponent() == 0 ? 1 : a.exponent(); }

inline constexpr Bits add(Bits a, Bits b) {
  if (a.is_nan() || b.is_nan()) return propagate(a, b);
  if (a.is_infinite() || b.is_infinite()) {
    if (a.is_infinite() && b.is_infinite() && a.negative() != b.negative()) return indefinite();
    return a.is_infinite() ? a : b;
  }
  if (a.is_zero() && b.is_zero()) return zero(a.negative() && b.negative());
  if (a.is_zero()) return b;
  if (b.is_zero()) return a;
  int ea = effective_exponent(a);
  int eb = effective_exponent(b);
  // a the larger in magnitude.
  if (eb > ea || (eb == ea && b.significand > a.significand)) {
    const Bits t = a;
    a = b;
    b = t;
    const int e = ea;
    ea = eb;
    eb = e;
  }
  // Both significands with 62 bits of room below, the smaller aligned.
  const U128 ma = U128{a.significand} << 62;
  const U128 mb = shift_right_sticky(U128{b.significand} << 62, ea - eb);
  const bool subtract = a.negative() != b.negative();
  const U128 m = subtract ? ma - mb : ma + mb;
  if (m == 0) return zero(false);
  // m's bit 125 stands for a's exponent.
  const int shift = leading_zeros(m);
  return round_pack(a.negative(), ea + 2 - shift, m << shift);
}

inline constexpr Bits negate(Bits a) {
  return {a.significand, static_cast<std::uint16_t>(a.sign_exponent ^ SIGN)};
}
inline constexpr Bits subtract(Bits a, Bits b) {
  if (b.is_nan()) return propagate(a, b);
  return add(a, negate(b));
}

// A finite non-zero value's significand normalized, and its exponent then
// (below 1 for a denormal).
struct Unpacked {
  std::uint64_t significand;
  int exponent;
};
inline constexpr Unpacked unpack(Bits a) {
  const int shift = std::countl_zero(a.significand);
  return {a.significand << shift, effective_exponent(a) - shift};
}

inline constexpr Bits multiply(Bits a, Bits b) {
  const bool negative = a.negative() != b.negative();
  if (a.is_nan() || b.is_nan()) return propagate(a, b);
  if (a.is_infinite() || b.is_infinite()) {
    if (a.is_zero() || b.is_zero()) return indefinite();
    return infinity(negative);
  }
  if (a.is_zero() || b.is_zero()) return zero(negative);
  const Unpacked x = unpack(a);
  const Unpacked y = unpack(b);
  const U128 m = U128{x.significand} * y.significand;
  // m's bit 126 stands for the exponent x + y - BIAS.
  const int shift = leading_zeros(m);
  return round_pack(negative, x.exponent + y.exponent - BIAS + 1 - shift, m << shift);
}

inline constexpr Bits divide(Bits a, Bits b) {
  const bool negative = a.negative() != b.negative();
  if (a.is_nan() || b.is_nan()) return propagate(a, b);
  if (a.is_infinite()) return b.is_infinite() ? indefinite() : infinity(negative);
  if (b.is_infinite()) return zero(negative);
  if (b.is_zero()) return a.is_zero() ? indefinite() : infinity(negative);
  if (a.is_zero()) return zero(negative);
  const Unpacked x = unpack(a);
  const Unpacked y = unpack(b);
  // A quotient of 64 bits with its leading bit set, its remainder deciding
  // the rest.
  const bool smaller = x.significand < y.significand;
  const U128 n = U128{x.significand} << (smaller ? 64 : 63);
  const auto q = static_cast<std::uint64_t>(n / y.significand);
  const U128 r = n % y.significand;
  const U128 twice = r << 1;
  const std::uint64_t half = twice >= y.significand ? TOP : 0;
  const std::uint64_t below = (twice - (half != 0 ? U128{y.significand} : 0)) != 0 ? 1 : 0;
  const int exponent = x.exponent - y.exponent + BIAS - (smaller ? 1 : 0);
  return round_pack(negative, exponent, (U128{q} << 64) | half | below);
}

// The largest r with r^2 <= n, for n of at most 128 bits.
inline std::uint64_t square_root_floor(U128 n) {
  // A double's estimate, then one Newton step from it, then exact.
  const double estimate = __builtin_sqrt(static_cast<double>(n));
  U128 r = estimate >= 0x1p64 ? ~std::uint64_t{0} : static_cast<std::uint64_t>(estimate);
  if (r == 0) r = 1;
  r = (r + n / r) >> 1;
  if (r > ~std::uint64_t{0}) r = ~std::uint64_t{0};
  while (r * r > n) --r;
  while (r < ~std::uint64_t{0} && (r + 1) * (r + 1) <= n) ++r;
  return static_cast<std::uint64_t>(r);
}

inline Bits square_root(Bits a) {
  if (a.is_nan()) return quiet(a);
  if (a.is_zero()) return a;
  if (a.negative()) return indefinite();
  if (a.is_infinite()) return a;
  const Unpacked x = unpack(a);
  // x = s x 2^(e - BIAS - 63); a radicand of 127 or 128 bits with an even
  // power of two beside it.
  const int e = x.exponent - BIAS - 63;
  const bool even = (e & 1) == 0;
  const U128 n = U128{x.significand} << (even ? 64 : 63);
  const int half_power = (e - (even ? 64 : 63)) / 2;
  const std::uint64_t root = square_root_floor(n);
  const U128 remainder = n - U128{root} * root;
  // The root is never halfway: above it when the remainder passes the root.
  const std::uint64_t rest = remainder > root ? (TOP | 1) : (remainder != 0 ? 1 : 0);
  return round_pack(false, half_power + 63 + BIAS, (U128{root} << 64) | rest);
}

// The order of two values: -1, 0, 1, or 2 when either is a NaN.
inline constexpr int compare(Bits a, Bits b) {
  if (a.is_nan() || b.is_nan()) return 2;
  if (a.is_zero() && b.is_zero()) return 0;
  const auto key = [](Bits x) {
    return (U128{static_cast<std::uint64_t>(x.exponent())} << 64) | x.significand;
  };
  if (a.negative() != b.negative()) return a.negative() ? -1 : 1;
  const U128 ka = key(a);
  const U128 kb = key(b);
  const int order = ka < kb ? -1 : (ka > kb ? 1 : 0);
  return a.negative() ? -order : order;
}

// An IEEE binary value (float or double) widened exactly.
template <int FRACTION_BITS, int EXPONENT_BITS, typename Word>
constexpr Bits widen(Word word) {
  constexpr int BINARY_BIAS = (1 << (EXPONENT_BITS - 1)) - 1;
  constexpr Word FRACTION_MASK = (Word{1} << FRACTION_BITS) - 1;
  constexpr int MAX_EXPONENT = (1 << EXPONENT_BITS) - 1;
  const bool negative = (word >> (FRACTION_BITS + EXPONENT_BITS)) != 0;
  const int exponent = static_cast<int>((word >> FRACTION_BITS) & MAX_EXPONENT);
  const Word fraction = word & FRACTION_MASK;
  const std::uint64_t aligned = static_cast<std::uint64_t>(fraction) << (63 - FRACTION_BITS);
  if (exponent == MAX_EXPONENT) {
    return fraction == 0 ? infinity(negative) : make(negative, EXPONENT_MASK, TOP | aligned);
  }
  if (exponent == 0) {
    if (fraction == 0) return zero(negative);
    const int shift = std::countl_zero(aligned);
    return make(negative, 1 - BINARY_BIAS + BIAS - shift, aligned << shift);
  }
  return make(negative, exponent - BINARY_BIAS + BIAS, TOP | aligned);
}

// A value rounded once to an IEEE binary format, its denormals included;
// too large is an infinity. A NaN keeps the top of its significand.
template <int FRACTION_BITS, int EXPONENT_BITS, typename Word>
constexpr Word narrow(Bits a) {
  constexpr int BINARY_BIAS = (1 << (EXPONENT_BITS - 1)) - 1;
  constexpr Word MAX_EXPONENT = (Word{1} << EXPONENT_BITS) - 1;
  const Word sign = a.negative() ? Word{1} << (FRACTION_BITS + EXPONENT_BITS) : 0;
  if (a.is_nan()) {
    const Word fraction = static_cast<Word>((a.significand << 1) >> (64 - FRACTION_BITS)) |
                          (Word{1} << (FRACTION_BITS - 1));
    return sign | (MAX_EXPONENT << FRACTION_BITS) | fraction;
  }
  if (a.is_infinite()) return sign | (MAX_EXPONENT << FRACTION_BITS);
  if (a.is_zero()) return sign;
  const Unpacked x = unpack(a);
  int exponent = x.exponent - BIAS + BINARY_BIAS;  // biased, for the leading bit
  // Kept: FRACTION_BITS + 1 bits at the top, fewer for a denormal.
  int dropped = 63 - FRACTION_BITS;
  if (exponent <= 0) {
    dropped += 1 - exponent;
    exponent = 0;
  }
  if (dropped > 64) return sign;
  const U128 m = U128{x.significand};
  std::uint64_t kept = static_cast<std::uint64_t>(m >> dropped);
  const U128 rest = m & ((U128{1} << dropped) - 1);
  const U128 half = U128{1} << (dropped - 1);
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  // A carry into the next power of two moves the exponent; so does a denormal
  // rounded up into the normal range.
  if (exponent == 0) {
    if ((kept >> FRACTION_BITS) != 0) exponent = 1;
  } else if ((kept >> (FRACTION_BITS + 1)) != 0) {
    kept >>= 1;
    ++exponent;
  }
  if (exponent >= static_cast<int>(MAX_EXPONENT)) return sign | (MAX_EXPONENT << FRACTION_BITS);
  const Word fraction = static_cast<Word>(kept) & ((Word{1} << FRACTION_BITS) - 1);
  return sign | (static_cast<Word>(exponent) << FRACTION_BITS) | fraction;
}

inline constexpr Bits from_integer(std::int64_t value) {
  const bool negative = value < 0;
  const std::uint64_t magnitude =
      negative ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
  if (magnitude == 0) return zero(false);
  const int shift = std::countl_zero(magnitude);
  return make(negative, BIAS + 63 - shift, magnitude << shift);
}

// Rounded to a whole number: toward zero, or to nearest with ties to even
// (`nearest`), or to nearest with ties away from zero (`away`).
enum class Whole { TOWARD_ZERO, NEAREST_EVEN, NEAREST_AWAY, DOWN };
inline constexpr Bits round_whole(Bits a, Whole how) {
  if (!a.is_finite() || a.is_zero()) return a.is_nan() ? quiet(a) : a;
  const int e = a.exponent() - BIAS;  // the leading bit's power of two
  if (e >= 63) return a;              // already whole
  const bool negative = a.negative();
  // Fraction bits: 63 - e of them (all when e < 0).
  const int fraction_bits = e < 0 ? 64 : 63 - e;
  const U128 m = a.significand;
  const U128 one = U128{1} << fraction_bits;
  U128 whole = m >> fraction_bits;
  const U128 fraction = m & (one - 1);
  const U128 half = one >> 1;
  bool up = false;
  switch (how) {
    case Whole::TOWARD_ZERO:
      break;
    case Whole::NEAREST_EVEN:
      up = fraction > half || (fraction == half && (whole & 1) != 0);
      break;
    case Whole::NEAREST_AWAY:
      up = fraction >= half;
      break;
    case Whole::DOWN:
      up = negative && fraction != 0;
      break;
  }
  if (e < -1) {
    // |a| < 1/2: 0, or 1 rounding down a negative value.
    up = how == Whole::DOWN && negative;
    whole = 0;
  }
  if (up) ++whole;
  if (whole == 0) return zero(negative);
  return normalize_round(negative, BIAS + 127, whole);
}

}  // namespace tarnwick::soft
