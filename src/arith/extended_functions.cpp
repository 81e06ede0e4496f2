// exp, log, log10 and pow of the program's extended type, correctly rounded
// to it, on integers alone, so that every build gives the same result.
//
// Each function is worked out in fixed point on 64-bit words: first with
// two words (some 120 bits), with a bound on its error; when every value
// within the bound rounds to the same extended value, that is the result
// (the rounding test). Otherwise, rarely, the same code with four words
// (some 250 bits) decides. The rounding is round_pack's, the format's own,
// denormals and overflow included.
//
// exp: x = q ln2 / 128 + r with 0 <= r < ln2 / 128, e^x = 2^(q / 128) e^r,
// 2^(j / 128) from a table and e^r by its Taylor series. log: x = 2^e m,
// m r_j = 1 + z with a short r_j from a table (so that z, 0 <= z < 2^-6.9,
// is exact), ln x = e ln2 - ln r_j + ln(1 + z); near 1, ln(1 + z) alone with
// z = x - 1 exact, so that the result keeps its relative precision. pow:
// exp(y ln|x|) with ln|x| kept to the wider precision, and exactly where
// the power is exact (a whole power of a short significand, or of a power
// of two), so that a result halfway between two values rounds to even.
#include <cstdint>

#include "arith/extended.h"
#include "arith/extended_tables.h"

namespace tarnwick {
namespace {

namespace tables = extended_tables;
using soft::Bits;
using soft::U128;

// An unsigned integer of N 64-bit words, the least significant first.
template <int N>
struct Wide {
  std::uint64_t w[N] = {};
};

template <int N>
bool is_zero(const Wide<N>& a) {
  for (int i = 0; i < N; ++i) {
    if (a.w[i] != 0) return false;
  }
  return true;
}

template <int N>
bool less(const Wide<N>& a, const Wide<N>& b) {
  for (int i = N - 1; i >= 0; --i) {
    if (a.w[i] != b.w[i]) return a.w[i] < b.w[i];
  }
  return false;
}

template <int N>
Wide<N> add(const Wide<N>& a, const Wide<N>& b) {
  Wide<N> r;
  std::uint64_t carry = 0;
  for (int i = 0; i < N; ++i) {
    const U128 s = U128{a.w[i]} + b.w[i] + carry;
    r.w[i] = static_cast<std::uint64_t>(s);
    carry = static_cast<std::uint64_t>(s >> 64);
  }
  return r;
}

// a - b for a >= b.
template <int N>
Wide<N> subtract(const Wide<N>& a, const Wide<N>& b) {
  Wide<N> r;
  std::uint64_t borrow = 0;
  for (int i = 0; i < N; ++i) {
    const U128 d = U128{a.w[i]} - b.w[i] - borrow;
    r.w[i] = static_cast<std::uint64_t>(d);
    borrow = static_cast<std::uint64_t>(d >> 64) != 0 ? 1 : 0;
  }
  return r;
}

// Exact products.
template <int N, int M>
Wide<N + M> multiply(const Wide<N>& a, const Wide<M>& b) {
  Wide<N + M> r;
  for (int i = 0; i < N; ++i) {
    std::uint64_t carry = 0;
    for (int j = 0; j < M; ++j) {
      const U128 t = U128{a.w[i]} * b.w[j] + r.w[i + j] + carry;
      r.w[i + j] = static_cast<std::uint64_t>(t);
      carry = static_cast<std::uint64_t>(t >> 64);
    }
    r.w[i + M] = carry;
  }
  return r;
}

template <int N>
Wide<N + 1> multiply(const Wide<N>& a, std::uint64_t b) {
  Wide<N + 1> r;
  std::uint64_t carry = 0;
  for (int i = 0; i < N; ++i) {
    const U128 t = U128{a.w[i]} * b + carry;
    r.w[i] = static_cast<std::uint64_t>(t);
    carry = static_cast<std::uint64_t>(t >> 64);
  }
  r.w[N] = carry;
  return r;
}

// Bit `index` of a, 0 beyond its ends.
template <int N>
std::uint64_t word_at_bit(const Wide<N>& a, int bit) {
  // The 64 bits of a from `bit` up.
  const int word = bit >= 0 ? bit / 64 : -((-bit + 63) / 64);
  const int offset = bit - word * 64;
  const auto at = [&a](int i) -> std::uint64_t { return i >= 0 && i < N ? a.w[i] : 0; };
  if (offset == 0) return at(word);
  return (at(word) >> offset) | (at(word + 1) << (64 - offset));
}

// a shifted right (or left, for a negative shift) into M words.
template <int M, int N>
Wide<M> shifted(const Wide<N>& a, int right) {
  Wide<M> r;
  for (int i = 0; i < M; ++i) r.w[i] = word_at_bit(a, right + 64 * i);
  return r;
}

// Whether any bit of a below `bit` is set.
template <int N>
bool any_below(const Wide<N>& a, int bit) {
  for (int i = 0; i < N && 64 * i < bit; ++i) {
    const int top = bit - 64 * i;
    const std::uint64_t mask = top >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << top) - 1;
    if ((a.w[i] & mask) != 0) return true;
  }
  return false;
}

template <int N>
int highest_bit(const Wide<N>& a) {
  for (int i = N - 1; i >= 0; --i) {
    if (a.w[i] != 0) return 64 * i + 63 - std::countl_zero(a.w[i]);
  }
  return -1;
}

template <int N>
Wide<N> table_value(const std::uint64_t (&words)[tables::TABLE_WORDS]) {
  // The top N words of the four: the same value at 64 N - 2 fraction bits.
  Wide<N> r;
  for (int i = 0; i < N; ++i) r.w[i] = words[tables::TABLE_WORDS - N + i];
  return r;
}

// Fixed point with 2 whole-number bits: value = bits / 2^(64 N - 2).
template <int N>
constexpr int FRACTION = 64 * N - 2;

template <int N>
Wide<N> fixed_multiply(const Wide<N>& a, const Wide<N>& b) {
  return shifted<N>(multiply(a, b), FRACTION<N>);
}

// The same for two words, the fast path's, on 128-bit products alone.
template <>
[[gnu::always_inline]] inline Wide<2> fixed_multiply<2>(const Wide<2>& a, const Wide<2>& b) {
  const U128 low = U128{a.w[0]} * b.w[0];
  const U128 cross_a = U128{a.w[0]} * b.w[1];
  const U128 cross_b = U128{a.w[1]} * b.w[0];
  const U128 high = U128{a.w[1]} * b.w[1];
  const U128 middle =
      (low >> 64) + static_cast<std::uint64_t>(cross_a) + static_cast<std::uint64_t>(cross_b);
  const U128 top = high + (cross_a >> 64) + (cross_b >> 64) + (middle >> 64);
  // The product is top x 2^128 + middle's low word x 2^64 + ...: bits 126 up.
  const U128 r = (top << 2) | (static_cast<std::uint64_t>(middle) >> 62);
  return {{static_cast<std::uint64_t>(r), static_cast<std::uint64_t>(r >> 64)}};
}

// ln 2 x 2^(64 M + extra), truncated.
template <int M>
Wide<M> ln2_scaled(int extra) {
  Wide<tables::LN2_WORDS> ln2;
  for (int i = 0; i < tables::LN2_WORDS; ++i) ln2.w[i] = tables::LN2[i];
  return shifted<M>(ln2, 64 * tables::LN2_WORDS - 64 * M - extra);
}

// The extended value nearest m x 2^power, with a sign.
template <int N>
Bits round_wide(bool negative, const Wide<N>& m, int power) {
  const int top = highest_bit(m);
  if (top < 0) return soft::zero(negative);
  const Wide<2> kept = shifted<2>(m, top - 127);
  const U128 bits = (U128{kept.w[1]} << 64) | kept.w[0];
  const bool sticky = top - 127 > 0 && any_below(m, top - 127);
  return soft::round_pack(negative, top + power + soft::BIAS, bits, sticky);
}

// An approximation m x 2^power of a result, within error x 2^power of it.
template <int N>
struct Approximation {
  bool negative = false;
  Wide<N> m;
  Wide<N> error;
  int power = 0;
};

// The rounding test: the result when both ends of the bound round alike.
template <int N>
bool settled(const Approximation<N>& a, Bits& result) {
  if (!less(a.error, a.m)) return false;
  const Bits low = round_wide(a.negative, subtract(a.m, a.error), a.power);
  const Bits high = round_wide(a.negative, add(a.m, a.error), a.power);
  if (low.significand != high.significand || low.sign_exponent != high.sign_exponent) return false;
  result = low;
  return true;
}

template <int N>
Bits nearest(const Approximation<N>& a) {
  return round_wide(a.negative, a.m, a.power);
}

// A finite non-zero value as s x 2^(e - 63), s with its leading bit set.
struct Split {
  bool negative;
  std::uint64_t s;
  int e;
};
Split split(Bits a) {
  const soft::Unpacked u = soft::unpack(a);
  return {a.negative(), u.significand, u.exponent - soft::BIAS};
}

// ---- exp ----

// e^t for t = ±A / 2^(64 N) (A of N + 1 words, |t| < 2^14), given within
// `argument_error` / 2^(64 N) of the exact argument.
template <int N>
Approximation<2 * N + 1> exp_wide(bool negative, const Wide<N + 1>& a,
                                  std::uint64_t argument_error) {
  constexpr int F = 64 * N;
  // L = ln 2 / 128: at F fraction bits, and at 64 more for q L.
  const Wide<N + 1> l = ln2_scaled<N + 1>(-7 - 64);
  const Wide<N + 1> l_fine = ln2_scaled<N + 1>(-7);
  // q = floor(A / L), from a double estimate put right exactly.
  const double estimate =
      (static_cast<double>(a.w[N]) + static_cast<double>(a.w[N - 1]) * 0x1p-64) *
      184.66496523378731;  // 128 / ln 2
  std::int64_t q = static_cast<std::int64_t>(estimate);
  Wide<N + 1> r;
  for (;;) {
    const Wide<N + 1> ql = shifted<N + 1>(multiply(l_fine, static_cast<std::uint64_t>(q)), 64);
    if (less(a, ql)) {
      --q;
      continue;
    }
    r = subtract(a, ql);
    if (!less(r, l)) {
      ++q;
      continue;
    }
    break;
  }
  if (negative) {
    if (is_zero(r)) {
      q = -q;
    } else {
      q = -q - 1;
      r = less(r, l) ? subtract(l, r) : Wide<N + 1>{};
    }
  }
  const std::int64_t k = q >> 7;  // floor
  const int j = static_cast<int>(q & (tables::TABLE_SIZE - 1));
  // e^r by Horner's scheme, at 64 N - 2 fraction bits.
  const Wide<N> rf = shifted<N>(r, 2);
  constexpr int TERMS = N == 2 ? 14 : tables::EXP_TERMS;
  Wide<N> p = table_value<N>(tables::EXP_COEFFICIENTS[TERMS - 1]);
  for (int n = TERMS - 2; n >= 0; --n) {
    p = add(table_value<N>(tables::EXP_COEFFICIENTS[n]), fixed_multiply(rf, p));
  }
  Approximation<2 * N + 1> result;
  const Wide<2 * N> product = multiply(table_value<N>(tables::EXP2_FRACTIONS[j]), p);
  result.m = shifted<2 * N + 1>(product, 0);
  // Each rounding above is within a unit at FRACTION<N> bits; a few dozen
  // of them, and the argument's error, relative: 2^8 units and the error
  // of the argument twice, at FRACTION<N> bits, taken to the product's.
  Wide<2 * N + 1> error;
  error.w[0] = 256;
  error = add(error, multiply(Wide<2 * N>{{argument_error}}, std::uint64_t{4}));
  result.error = shifted<2 * N + 1>(error, -FRACTION<N>);
  result.power = static_cast<int>(k) - 2 * FRACTION<N>;
  (void)F;
  return result;
}

// The argument of exp as N + 1 words at 64 N fraction bits: |x| exactly
// (|x| >= 2^-65, |x| < 2^14).
template <int N>
Wide<N + 1> exp_argument(const Split& x) {
  Wide<1> s{{x.s}};
  return shifted<N + 1>(s, 63 - x.e - 64 * N);
}

Bits exp_bits(Bits x) {
  if (x.is_nan()) return soft::quiet(x);
  if (x.is_infinite()) return x.negative() ? soft::zero(false) : x;
  if (x.is_zero() || x.exponent() < soft::BIAS - 65) return soft::from_integer(1);
  const Split s = split(x);
  if (s.e >= 14) return s.negative ? soft::zero(false) : soft::infinity(false);
  Bits result;
  const auto fast = exp_wide<2>(s.negative, exp_argument<2>(s), 0);
  if (settled(fast, result)) return result;
  const auto slow = exp_wide<4>(s.negative, exp_argument<4>(s), 0);
  if (settled(slow, result)) return result;
  return nearest(slow);
}

// ---- log ----

// ln(1 + z) / z for 0 <= z < 2^-6.9 given at 64 N - 2 fraction bits, or
// ln(1 - z) / -z (`below_one`), within 3 units.
template <int N>
Wide<N> log_ratio(const Wide<N>& z, bool below_one) {
  constexpr int TERMS = N == 2 ? 20 : tables::LOG_TERMS;
  Wide<N> p = table_value<N>(tables::LOG_COEFFICIENTS[TERMS - 1]);
  for (int n = TERMS - 2; n >= 0; --n) {
    const Wide<N> c = table_value<N>(tables::LOG_COEFFICIENTS[n]);
    const Wide<N> zp = fixed_multiply(z, p);
    p = below_one ? add(c, zp) : subtract(c, zp);
  }
  return p;
}

// ln x for a finite x > 0, x != 1: magnitude and sign, 2 N + 2 words.
template <int N>
Approximation<2 * N + 2> log_wide(const Split& x) {
  Approximation<2 * N + 2> result;
  constexpr std::uint64_t NEAR = std::uint64_t{1} << 56;
  if ((x.e == 0 && x.s - soft::TOP < NEAR) ||
      (x.e == -1 && x.s >= ~std::uint64_t{0} - 2 * NEAR + 1)) {
    // |x - 1| < 2^-7: ln x = z (ln(1 + z) / z), z exact, z = d / 2^(63 - e).
    const bool below = x.e == -1;
    const std::uint64_t d = below ? (~x.s + 1) : x.s - soft::TOP;
    const int d_fraction = below ? 64 : 63;
    const Wide<N> z = shifted<N>(Wide<1>{{d}}, d_fraction - FRACTION<N>);
    const Wide<N> p = log_ratio(z, below);
    result.negative = below;
    result.m = shifted<2 * N + 2>(multiply(p, d), 0);
    // p within 3 units: 4 d.
    result.error = shifted<2 * N + 2>(Wide<2>{{d << 2, d >> 62}}, 0);
    result.power = -FRACTION<N> - d_fraction;
    return result;
  }
  const int j = static_cast<int>((x.s >> 56) & (tables::TABLE_SIZE - 1));
  const std::uint32_t reciprocal = tables::RECIPROCALS[j];
  // m r_j = x.s r_j / 2^(63 + 16), at least 1.
  const U128 y = U128{x.s} * reciprocal;
  const U128 z_bits = y - (U128{1} << (63 + tables::LOG_RECIPROCAL_BITS));
  const Wide<2> z2{{static_cast<std::uint64_t>(z_bits), static_cast<std::uint64_t>(z_bits >> 64)}};
  const Wide<N> z = shifted<N>(z2, 63 + tables::LOG_RECIPROCAL_BITS - FRACTION<N>);
  const Wide<N> log_m =
      add(fixed_multiply(z, log_ratio(z, false)), table_value<N>(tables::MINUS_LOG_RECIPROCALS[j]));
  // At 64 N fraction bits, with a whole-number word: ln m and |e| ln 2.
  const Wide<N + 1> log_m_wide = shifted<N + 1>(log_m, -2);
  const std::uint64_t e = static_cast<std::uint64_t>(x.e < 0 ? -x.e : x.e);
  const Wide<N + 1> e_ln2 = shifted<N + 1>(multiply(ln2_scaled<N + 1>(0), e), 64);
  const Wide<N + 1> sum = x.e >= 0 ? add(e_ln2, log_m_wide) : subtract(e_ln2, log_m_wide);
  result.negative = x.e < 0;
  result.m = shifted<2 * N + 2>(sum, 0);
  result.error.w[0] = 64;
  result.power = -64 * N;
  return result;
}

// ln x, or log10 x.
Bits log_bits(Bits x, bool decimal) {
  if (x.is_nan()) return soft::quiet(x);
  if (x.is_zero()) return soft::infinity(true);
  if (x.negative()) return soft::indefinite();
  if (x.is_infinite()) return x;
  if (x.sign_exponent == soft::BIAS && x.significand == soft::TOP) return soft::zero(false);
  const Split s = split(x);
  const auto decimal_of = [](auto a) {
    // a x (1 / ln 10): the product, its error the error times the constant
    // and a unit of the constant times the value.
    using A = decltype(a);
    constexpr int W = sizeof(a.m.w) / 8;
    constexpr int N = (W - 2) / 2;
    A r;
    r.negative = a.negative;
    const Wide<N> inverse = table_value<N>(tables::INVERSE_LN10);
    r.m = shifted<W>(multiply(a.m, inverse), FRACTION<N>);
    r.error = add(add(shifted<W>(a.error, 0), shifted<W>(a.m, FRACTION<N>)), Wide<W>{{2}});
    r.power = a.power;
    return r;
  };
  Bits result;
  auto fast = log_wide<2>(s);
  if (decimal) fast = decimal_of(fast);
  if (settled(fast, result)) return result;
  auto slow = log_wide<4>(s);
  if (decimal) slow = decimal_of(slow);
  if (settled(slow, result)) return result;
  return nearest(slow);
}

// ---- pow ----

bool is_whole(Bits y) {
  return soft::compare(soft::round_whole(y, soft::Whole::TOWARD_ZERO), y) == 0;
}
bool is_odd_whole(Bits y) {
  if (!is_whole(y)) return false;
  const int e = y.exponent() - soft::BIAS;
  if (e < 0 || e > 63) return false;
  return ((y.significand >> (63 - e)) & 1) != 0;
}

// |x|^y exactly where it is a whole power that fits 128 bits, or a power
// of two: found, and the result.
bool exact_power(const Split& x, Bits y, Bits& result) {
  if (!is_whole(y) || y.is_zero()) return false;
  const int ye = y.exponent() - soft::BIAS;
  if (ye > 40) return false;  // far out of range, or beyond every exact case here
  const auto n_magnitude = static_cast<std::int64_t>(y.significand >> (63 - ye));
  const std::int64_t n = y.negative() ? -n_magnitude : n_magnitude;
  const int trailing = std::countr_zero(x.s);
  const std::uint64_t odd = x.s >> trailing;
  // x = odd x 2^(e - 63 + trailing)
  const std::int64_t unit = x.e - 63 + trailing;
  if (odd == 1) {
    // A power of two: 2^(n unit), rounded where it leaves the range.
    const std::int64_t power = n * unit;
    constexpr std::int64_t FAR = 1 << 16;
    const int p = static_cast<int>(power < -FAR ? -FAR : (power > FAR ? FAR : power));
    result = soft::round_pack(false, p + soft::BIAS, U128{1} << 127);
    return true;
  }
  if (n < 0) return false;
  const int bits = 64 - std::countl_zero(odd);
  if (static_cast<std::int64_t>(bits) * n > 128) return false;
  U128 m = 1;
  for (std::int64_t i = 0; i < n; ++i) m *= odd;
  result = soft::normalize_round(false, static_cast<int>(n * unit) + soft::BIAS + 127, m);
  return true;
}

// y ln|x| as exp's argument at 64 N fraction bits, with its error; false
// where it is too large in magnitude for any finite non-zero result (its
// sign then says which).
template <int N>
bool power_argument(const Split& x, Bits y, bool& negative, Wide<N + 1>& t, std::uint64_t& error) {
  const Approximation<2 * N + 2> l = log_wide<N>(x);
  const Split ys = split(y);
  negative = l.negative != ys.negative;
  // y ln|x| = ys.s l.m 2^(l.power + ys.e - 63), within ys.s l.error of it.
  const Wide<2 * N + 3> product = multiply(l.m, ys.s);
  const Wide<2 * N + 3> product_error = multiply(l.error, ys.s);
  const int right = -(l.power + ys.e - 63) - 64 * N;  // to 64 N fraction bits
  const int top = highest_bit(product);
  if (top - right >= 64 * N + 15) return false;  // |t| >= 2^15
  t = shifted<N + 1>(product, right);
  const Wide<2 * N + 3> e = shifted<2 * N + 3>(product_error, right);
  if (highest_bit(e) >= 40) {
    error = ~std::uint64_t{0};
  } else {
    error = e.w[0] + 2;
  }
  return true;
}

Bits pow_bits(Bits x, Bits y) {
  const Bits one = soft::from_integer(1);
  if (y.is_zero()) return one;
  if (soft::compare(x, one) == 0) return one;
  if (x.is_nan() || y.is_nan()) return soft::propagate(x, y);
  const bool odd = is_odd_whole(y);
  const bool negative_result = x.negative() && odd;
  if (x.is_zero()) {
    return y.negative() ? soft::infinity(negative_result) : soft::zero(negative_result);
  }
  if (x.negative() && !is_whole(y)) return soft::indefinite();
  const Bits magnitude = soft::make(false, x.exponent(), x.significand);
  if (y.is_infinite()) {
    const int order = soft::compare(magnitude, one);
    if (order == 0) return one;
    return (order > 0) != y.negative() ? soft::infinity(false) : soft::zero(false);
  }
  if (x.is_infinite()) {
    return y.negative() ? soft::zero(negative_result) : soft::infinity(negative_result);
  }
  const Split xs = split(magnitude);
  const auto signed_result = [negative_result](Bits r) {
    return negative_result ? soft::negate(r) : r;
  };
  Bits result;
  if (exact_power(xs, y, result)) return signed_result(result);
  if (soft::compare(magnitude, one) == 0) return signed_result(one);
  bool negative = false;
  std::uint64_t error = 0;
  Wide<3> t2;
  if (!power_argument<2>(xs, y, negative, t2, error)) {
    return signed_result(negative ? soft::zero(false) : soft::infinity(false));
  }
  if (error < (std::uint64_t{1} << 40)) {
    if (settled(exp_wide<2>(negative, t2, error), result)) return signed_result(result);
  }
  Wide<5> t4;
  if (!power_argument<4>(xs, y, negative, t4, error)) {
    return signed_result(negative ? soft::zero(false) : soft::infinity(false));
  }
  const auto slow = exp_wide<4>(negative, t4, error);
  if (settled(slow, result)) return signed_result(result);
  return signed_result(nearest(slow));
}

Extended from(Bits b) { return Extended::from_bits(b.sign_exponent, b.significand); }

}  // namespace

Extended exp(Extended x) { return from(exp_bits(x.bits())); }
Extended log(Extended x) { return from(log_bits(x.bits(), false)); }
Extended log10(Extended x) { return from(log_bits(x.bits(), true)); }
Extended pow(Extended x, Extended y) { return from(pow_bits(x.bits(), y.bits())); }

}  // namespace tarnwick
