// The lanes of the many-rows calculations, which keep a value worked out in
// double precision only where its rounding is certain (arith/lanes.h has
// the lanes themselves): rows' readings loaded into lanes, and doubles that
// carry a bound on their error.
//
// A Bounded is a lane's double and a bound on the sum of two distances: of
// the double from the exact value of the same expression over the same
// readings, and of the extended arithmetic's value of it (the one-row
// calculation's Ext, or a reference's long double) from that exact value.
// The double and the extended value are then within the bound of each
// other, so where every number within the bound of the double is stored as
// the same float (or rounds to the same hundredths), so is the extended
// value. A calculation writes its operations in the order of its one-row
// expression, so that each bound is of that order of operations in both
// arithmetics (Temperature Humidity's index and Rothfusz's regression work
// out a closed form of the same bound instead, for speed).
//
// Each operation rounds its double once, to within 2^-53 of the result, and
// the extended arithmetic its own value once, to within 2^-64 of it:
// ROUNDING, 2^-52 of the double result, covers both; GROWTH, a factor of
// 1 + 2^-50 on the error carried from the operands, covers the small
// products of errors that the bounds leave out and the roundings of the
// bounds themselves (each a few operations of 2^-53). The errors are
// relative to the values, which holds while no value other than zero is
// below 2^-900: each calculation says why its values are not.
//
// Like arith/lanes.h, everything here has internal linkage: a file includes
// it after choosing its instructions, after every other header.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "arith/lanes.h"
#include "arith/real.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace tarnwick::lanes {
namespace {

inline constexpr double ROUNDING = 0x1p-52;
inline constexpr double GROWTH = 1 + 0x1p-50;
inline constexpr double INFINITE = __builtin_inf();

// The relative error of a long double library function (expl, logl,
// log10l, powl) that a reference calls, against the exact function of its
// argument: the platform's are within a few units in the last of 64 bits
// (2^-63); this allows 2^-50.
inline constexpr double LIBRARY_ERROR = 0x1p-50;

// Four rows' readings, widened exactly; a Real is a float and nothing else.
static_assert(sizeof(Real) == sizeof(float) && std::is_trivially_copyable_v<Real>);
[[gnu::always_inline]] inline Doubles load_readings(const Real* rows) {
  Floats values;
  __builtin_memcpy(&values, rows, sizeof values);
  return widen(values);
}
// The lanes where four rows' choice of scale (an enumeration of one byte) is
// `scale`.
template <typename Scale>
[[gnu::always_inline]] inline Mask load_scales_equal(const Scale* rows, Scale scale) {
  static_assert(sizeof(Scale) == 1 && WIDTH == 4);
  std::int32_t bytes;
  __builtin_memcpy(&bytes, rows, sizeof bytes);
#if defined(TARNWICK_LANES_AVX2)
  const auto widened = reinterpret_cast<Mask>(_mm256_cvtepu8_epi64(_mm_cvtsi32_si128(bytes)));
#else
  using Bytes = std::uint8_t __attribute__((vector_size(WIDTH)));
  const Mask widened = __builtin_convertvector(reinterpret_cast<Bytes>(bytes), Mask);
#endif
  return widened == static_cast<std::int64_t>(scale);
}
[[gnu::always_inline]] inline void store_reals(Real* rows, const Doubles& stored) {
  const Floats values = nearest_floats(stored);
  __builtin_memcpy(static_cast<void*>(rows), &values, sizeof values);  // Real is trivially copyable
}
// Four rows' enumerations of one byte: `yes` where the mask holds, else `no`.
template <typename Choice>
[[gnu::always_inline]] inline void store_choices(Choice* rows, const Mask& m, Choice yes,
                                                 Choice no) {
  static_assert(sizeof(Choice) == 1);
  using Bytes = std::uint8_t __attribute__((vector_size(WIDTH)));
  const Mask chosen = (m & static_cast<std::int64_t>(yes)) | (~m & static_cast<std::int64_t>(no));
  const Bytes bytes = __builtin_convertvector(chosen, Bytes);
  __builtin_memcpy(rows, &bytes, sizeof bytes);
}
// Bit k set where lane k of the mask is.
[[gnu::always_inline]] inline unsigned lane_bits(const Mask& m) {
#if defined(TARNWICK_LANES_AVX2)
  return static_cast<unsigned>(_mm256_movemask_pd(reinterpret_cast<__m256d>(m)));
#elif defined(__SSE2__)
  using Pair = double __attribute__((vector_size(16)));
  Pair halves[2];
  __builtin_memcpy(halves, &m, sizeof halves);
  return static_cast<unsigned>(_mm_movemask_pd(reinterpret_cast<__m128d>(halves[0]))) |
         static_cast<unsigned>(_mm_movemask_pd(reinterpret_cast<__m128d>(halves[1]))) << 2;
#else
  unsigned bits = 0;
  for (int k = 0; k < WIDTH; ++k) bits |= (m[k] != 0 ? 1U : 0U) << k;
  return bits;
#endif
}
inline constexpr unsigned ALL_LANES = (1U << WIDTH) - 1;
// The lanes holding a finite number.
[[gnu::always_inline]] inline Mask finite(const Doubles& x) { return absolute(x) <= __DBL_MAX__; }

struct Bounded {
  Doubles value;
  Doubles error;
};

// Lanes with no error: readings, stored Reals. Each takes part in an
// operation as a Bounded with an error of 0, but with an exact constant
// (below) its operation keeps only its own rounding.
struct ExactLanes {
  Doubles value;
  operator Bounded() const { return {value, Doubles{}}; }  // NOLINT: an exact value is bounded
};
[[gnu::always_inline]] inline ExactLanes exact(const Doubles& value) { return {value}; }
// A constant that both arithmetics take as it is, exactly: a Real constant
// or a small whole number, never a double (which may be a decimal's
// rounding: see Decimal).
struct Exact {
  constexpr Exact(Real constant) : value(constant.value()) {}  // NOLINT: reads as the formula
  constexpr Exact(int whole) : value(whole) {}                 // NOLINT: small, so exact
  Exact(double) = delete;
  Exact(long double) = delete;
  double value;
};
[[gnu::always_inline]] inline ExactLanes exact(Exact constant) { return {splat(constant.value)}; }

[[gnu::always_inline]] inline Doubles rounding(const Doubles& value) {
  return absolute(value) * ROUNDING;
}

[[gnu::always_inline]] inline Bounded operator+(const Bounded& a, const Bounded& b) {
  const Doubles v = a.value + b.value;
  return {v, (a.error + b.error) * GROWTH + rounding(v)};
}
[[gnu::always_inline]] inline Bounded operator-(const Bounded& a, const Bounded& b) {
  const Doubles v = a.value - b.value;
  return {v, (a.error + b.error) * GROWTH + rounding(v)};
}
// |a b - x y| is at most |a| e_y + |b| e_x + e_x e_y for a within e_x of x
// and b within e_y of y, in either arithmetic; the two sum to at most
// |a| E_b + |b| E_a + E_a E_b, written here twice over.
[[gnu::always_inline]] inline Bounded operator*(const Bounded& a, const Bounded& b) {
  const Doubles v = a.value * b.value;
  const Doubles carried =
      absolute(a.value) * b.error + absolute(b.value) * a.error + 2.0 * a.error * b.error;
  return {v, carried * GROWTH + rounding(v)};
}
// a / b against x / y: |a y - x b| / |b y| is at most (e_x + |x / y| e_y) / |b|
// in each arithmetic, and |b|, |y| are at least |b| - E_b, |x / y| at most
// (|a| + E_a) / (|b| - E_b). No bound where |b| is not above E_b: there
// the extended division could be by zero, or by a number of either sign.
[[gnu::always_inline]] inline Bounded operator/(const Bounded& a, const Bounded& b) {
  const Doubles v = a.value / b.value;
  const Doubles least = (absolute(b.value) - b.error * GROWTH) * (1 - 0x1p-50);
  const Doubles most_quotient = (absolute(a.value) + a.error) / least;
  const Doubles carried = (a.error + most_quotient * b.error) / least;
  return {v, select(least > 0.0, carried * GROWTH + rounding(v), splat(INFINITE))};
}

// With an exact constant, the same bounds with its error of 0. A division
// by one is a product by its reciprocal, within 2^-53 of it: one rounding
// more of the double result.
[[gnu::always_inline]] inline Bounded operator+(const Bounded& a, Exact c) {
  const Doubles v = a.value + c.value;
  return {v, a.error * GROWTH + rounding(v)};
}
[[gnu::always_inline]] inline Bounded operator+(Exact c, const Bounded& a) { return a + c; }
[[gnu::always_inline]] inline Bounded operator-(const Bounded& a, Exact c) {
  const Doubles v = a.value - c.value;
  return {v, a.error * GROWTH + rounding(v)};
}
[[gnu::always_inline]] inline Bounded operator-(Exact c, const Bounded& a) {
  const Doubles v = c.value - a.value;
  return {v, a.error * GROWTH + rounding(v)};
}
[[gnu::always_inline]] inline Bounded operator*(const Bounded& a, Exact c) {
  const Doubles v = a.value * c.value;
  return {v, a.error * ((c.value < 0 ? -c.value : c.value) * GROWTH) + rounding(v)};
}
[[gnu::always_inline]] inline Bounded operator*(Exact c, const Bounded& a) { return a * c; }
[[gnu::always_inline]] inline Bounded operator/(const Bounded& a, Exact c) {
  const double reciprocal = 1 / c.value;
  const Doubles v = a.value * reciprocal;
  return {v, a.error * ((reciprocal < 0 ? -reciprocal : reciprocal) * GROWTH) + rounding(v) * 2.0};
}

// An exact operand (a reading, a stored Real) with an exact constant: the
// rounding alone.
[[gnu::always_inline]] inline Bounded operator+(const ExactLanes& a, Exact c) {
  const Doubles v = a.value + c.value;
  return {v, rounding(v)};
}
[[gnu::always_inline]] inline Bounded operator+(Exact c, const ExactLanes& a) { return a + c; }
[[gnu::always_inline]] inline Bounded operator-(const ExactLanes& a, Exact c) {
  const Doubles v = a.value - c.value;
  return {v, rounding(v)};
}
[[gnu::always_inline]] inline Bounded operator-(Exact c, const ExactLanes& a) {
  const Doubles v = c.value - a.value;
  return {v, rounding(v)};
}
[[gnu::always_inline]] inline Bounded operator*(const ExactLanes& a, Exact c) {
  const Doubles v = a.value * c.value;
  return {v, rounding(v)};
}
[[gnu::always_inline]] inline Bounded operator*(Exact c, const ExactLanes& a) { return a * c; }
[[gnu::always_inline]] inline Bounded operator/(const ExactLanes& a, Exact c) {
  const Doubles v = a.value * (1 / c.value);
  return {v, rounding(v) * 2.0};
}

// A constant that the extended arithmetic takes as the long double nearest
// a decimal (a reference's), and the lanes as the double nearest it: the
// two are within 2^-53 + 2^-64 of the decimal, relative to it, which
// DECIMAL_ERROR covers. Its operations are those with an exact constant,
// with that error of the constant carried.
struct Decimal {
  double value;
};
inline constexpr double DECIMAL_ERROR = 0x1p-52;
[[gnu::always_inline]] inline double magnitude(Decimal c) {
  return c.value < 0 ? -c.value : c.value;
}

[[gnu::always_inline]] inline Bounded operator+(const Bounded& a, Decimal c) {
  const Doubles v = a.value + c.value;
  return {v, a.error * GROWTH + (magnitude(c) * DECIMAL_ERROR + rounding(v))};
}
[[gnu::always_inline]] inline Bounded operator+(Decimal c, const Bounded& a) { return a + c; }
[[gnu::always_inline]] inline Bounded operator-(const Bounded& a, Decimal c) {
  const Doubles v = a.value - c.value;
  return {v, a.error * GROWTH + (magnitude(c) * DECIMAL_ERROR + rounding(v))};
}
[[gnu::always_inline]] inline Bounded operator-(Decimal c, const Bounded& a) {
  const Doubles v = c.value - a.value;
  return {v, a.error * GROWTH + (magnitude(c) * DECIMAL_ERROR + rounding(v))};
}
// |a c' - x c| is at most |a| |c' - c| + |c| |a - x| in each arithmetic.
[[gnu::always_inline]] inline Bounded operator*(const Bounded& a, Decimal c) {
  const Doubles v = a.value * c.value;
  return {v, a.error * (magnitude(c) * GROWTH) + absolute(v) * (DECIMAL_ERROR + ROUNDING)};
}
[[gnu::always_inline]] inline Bounded operator*(Decimal c, const Bounded& a) { return a * c; }
// As a product by the reciprocal, within 2^-53 of it: one rounding more.
[[gnu::always_inline]] inline Bounded operator/(const Bounded& a, Decimal c) {
  const double reciprocal = 1 / c.value;
  const Doubles v = a.value * reciprocal;
  return {v,
          a.error * ((1 / magnitude(c)) * GROWTH) + absolute(v) * (DECIMAL_ERROR + 2 * ROUNDING)};
}

[[gnu::always_inline]] inline Bounded operator-(const Bounded& a) { return {-a.value, a.error}; }
[[gnu::always_inline]] inline Bounded absolute(const Bounded& a) {
  return {absolute(a.value), a.error};
}

#if defined(TARNWICK_LANES_AVX2)
[[gnu::always_inline]] inline Doubles square_root(const Doubles& x) {
  return reinterpret_cast<Doubles>(_mm256_sqrt_pd(reinterpret_cast<__m256d>(x)));
}
#elif defined(__SSE2__)
[[gnu::always_inline]] inline Doubles square_root(const Doubles& x) {
  using Pair = double __attribute__((vector_size(16)));
  Pair halves[2];
  __builtin_memcpy(halves, &x, sizeof halves);
  halves[0] = reinterpret_cast<Pair>(_mm_sqrt_pd(reinterpret_cast<__m128d>(halves[0])));
  halves[1] = reinterpret_cast<Pair>(_mm_sqrt_pd(reinterpret_cast<__m128d>(halves[1])));
  Doubles root;
  __builtin_memcpy(&root, halves, sizeof root);
  return root;
}
#else
// Each lane correctly rounded, as IEEE has it on every processor.
[[gnu::always_inline]] inline Doubles square_root(const Doubles& x) {
  Doubles root;
  for (int k = 0; k < WIDTH; ++k) root[k] = __builtin_sqrt(x[k]);
  return root;
}
#endif

// Correctly rounded in both arithmetics: of an exact operand, its rounding.
[[gnu::always_inline]] inline Bounded square_root(const ExactLanes& a) {
  const Doubles v = square_root(a.value);
  return {v, rounding(v)};
}
// Of another, |sqrt a - sqrt x| = |a - x| /
// (sqrt a + sqrt x), at most E_a / sqrt(a - E_a); an exact operand keeps
// only the rounding. No bound where a - E_a is not above zero: there the
// extended operand could be negative, a fault (or a reference's NaN).
[[gnu::always_inline]] inline Bounded square_root(const Bounded& a) {
  const Doubles v = square_root(a.value);
  const Doubles least = (a.value - a.error * GROWTH) * (1 - 0x1p-50);
  const Doubles carried = a.error / square_root(least);
  const Doubles bounded = select(least > 0.0, carried * GROWTH + rounding(v), splat(INFINITE));
  return {v, select(a.error == 0.0, rounding(v), bounded)};
}

// e^a, the lanes' exponential against the library's exp of the extended
// operand: |e^a - e^x| is e^a |1 - e^(x - a)|; with both arithmetics'
// errors of the operand (E_a, at most 2^-10) and of the two exponentials
// (EXPONENTIAL_ERROR and LIBRARY_ERROR), the sum is at most e^a (2^-48 +
// 2^-50 + (e^E_a - 1) e^E_a), below |result| (2^-47 + 2 E_a). No bound for
// |a| above 700, where the lanes' exponential does not reach, nor for a
// larger E_a.
[[gnu::always_inline]] inline Bounded exponential(const Bounded& a) {
  static_assert(EXPONENTIAL_ERROR + LIBRARY_ERROR <= 0x1p-48 + 0x1p-50);
  const Mask in_range = (absolute(a.value) <= 700.0) & (a.error <= 0x1p-10);
  const Doubles v = exponential(select(in_range, a.value, Doubles{}));
  return {v, select(in_range, absolute(v) * (0x1p-47 + 2.0 * a.error), splat(INFINITE))};
}

// The largest error of logarithm(x) against ln x, relative to ln x. The
// reduction and the series keep it below 6.2 x 2^-53 = 2^-50.37 (the
// tests measure it); the bound leaves a margin of five times that.
inline constexpr double LOGARITHM_ERROR = 0x1p-48;

// ln x for a normal positive x, within LOGARITHM_ERROR |ln x|. x = m 2^k
// with m in [sqrt(1/2), sqrt 2) and k whole; ln m = 2 atanh f with
// f = (m - 1) / (m + 1), |f| <= 0.1716, by its series to f^23 (the rest
// below 2^-65 of it), where m - 1 is exact and f within 2 x 2^-53 of its
// value; ln 2 in two parts as in exponential(), so that k times the first
// is exact; the three parts summed, each below the sum where k is not 0.
[[gnu::always_inline]] inline Doubles logarithm(const Doubles& x) {
  using Bits = std::uint64_t __attribute__((vector_size(8 * WIDTH)));
  constexpr double LN2_HIGH = 0x1.62e42fefa3800p-1;
  constexpr double LN2_LOW = 0x1.ef35793c76730p-45;
  constexpr double SQRT2 = 0x1.6a09e667f3bcdp0;
  constexpr double WHOLE_SHIFT = 0x1p52;  // the bits of 2^52 + n, n below 2^52, hold n
  const Bits bits = reinterpret_cast<Bits>(x);
  const Bits exponent_bits = bits >> 52;
  const Doubles mantissa =
      reinterpret_cast<Doubles>((bits & 0x000fffffffffffffU) | 0x3ff0000000000000U);
  const Mask above = mantissa >= SQRT2;
  const Doubles m = select(above, mantissa * 0.5, mantissa);
  const Doubles biased =
      reinterpret_cast<Doubles>(exponent_bits | reinterpret_cast<Bits>(splat(WHOLE_SHIFT))) -
      WHOLE_SHIFT;
  const Doubles k = (biased - 1023.0) + select(above, splat(1.0), Doubles{});
  const Doubles f = (m - 1.0) / (m + 1.0);
  const Doubles s = f * f;
  constexpr double C1 = 1.0 / 3, C2 = 1.0 / 5, C3 = 1.0 / 7, C4 = 1.0 / 9, C5 = 1.0 / 11,
                   C6 = 1.0 / 13, C7 = 1.0 / 15, C8 = 1.0 / 17, C9 = 1.0 / 19, C10 = 1.0 / 21,
                   C11 = 1.0 / 23;
  const Doubles tail =
      C1 +
      s * (C2 +
           s * (C3 +
                s * (C4 +
                     s * (C5 + s * (C6 + s * (C7 + s * (C8 + s * (C9 + s * (C10 + s * C11)))))))));
  const Doubles ln_m = (2.0 * f) * (1.0 + s * tail);
  return k * LN2_HIGH + (k * LN2_LOW + ln_m);
}

// ln a against the library's log of the extended operand: |ln a - ln x| is
// at most |a - x| / (a - E_a) in each arithmetic, with the two functions'
// errors relative to the result. No bound where a - E_a is not above zero,
// nor outside the normal doubles.
[[gnu::always_inline]] inline Bounded logarithm(const Bounded& a) {
  const Doubles least = (a.value - a.error * GROWTH) * (1 - 0x1p-50);
  const Mask in_range = (least > 0.0) & (a.value >= 0x1p-1000) & (a.value <= 0x1p1000);
  const Doubles v = logarithm(select(in_range, a.value, splat(1.0)));
  static_assert(LOGARITHM_ERROR + LIBRARY_ERROR + 2 * ROUNDING <= 0x1p-47);
  const Doubles carried = a.error / least;
  return {v, select(in_range, carried * GROWTH + absolute(v) * 0x1p-47, splat(INFINITE))};
}

// log10 a as the natural logarithm times 1 / ln 10 (within 2^-53 of it,
// and the product rounded): below the bound of ln a, since 1 / ln 10 < 1,
// with two roundings more, against the library's log10.
[[gnu::always_inline]] inline Bounded common_logarithm(const Bounded& a) {
  constexpr double INVERSE_LN10 = 0x1.bcb7b1526e50ep-2;
  const Bounded ln = logarithm(a);
  const Doubles v = ln.value * INVERSE_LN10;
  return {v, ln.error + rounding(v) * 2.0};
}

// a^c as e^(c ln a), against the library's pow of the extended operand: a
// bound for c ln a covers both arithmetics' operands, and that of its
// exponential the error of the library's pow as of an exponential.
[[gnu::always_inline]] inline Bounded power(const Bounded& a, Decimal c) {
  return exponential(logarithm(a) * c);
}

// Each lane of `yes` where the mask holds, else of `no`.
[[gnu::always_inline]] inline Bounded select(const Mask& m, const Bounded& yes, const Bounded& no) {
  return {select(m, yes.value, no.value), select(m, yes.error, no.error)};
}

// Where a comparison of `a` with `limit` comes out the same for every
// number within its bound: it is further from the limit, or exact.
[[gnu::always_inline]] inline Mask decided(const Bounded& a, Exact limit) {
  return (a.error == 0.0) | (absolute(a.value - limit.value) > a.error * 2.0);
}

// Storing `a` as a Real: `stored` gets the float nearest a's double (as a
// double, exactly), and the mask holds in the lanes where every number
// within the bound of the double is stored as that same float: where the
// double's distance from the float (exact: the two are within a factor of
// 2) and the bound together fall short of half the spacing of the floats
// around it, a little less to cover the rounding of their sum. For a float
// in [2^e, 2^(e+1)) that is 2^(e-24), but 2^(e-25) below 2^e itself, which
// is taken on both sides there. A float below the normal range, an
// infinity or a NaN is never certain, nor a zero unless it is exact (a
// bound of 0: every operation that led to it had exact zeros for operands,
// and gives both arithmetics the same zero, sign included); the extended
// arithmetic decides every fault, and the sign of every other zero.
[[gnu::always_inline]] inline Mask store_where_certain(const Bounded& a, Doubles& stored) {
  constexpr std::int64_t EXPONENT_BITS = 0x7ff0000000000000;
  constexpr std::int64_t FRACTION_BITS = 0x000fffffffffffff;
  constexpr double HALF_SPACING = 0x1p-24 * (1 - 0x1p-50);  // of 2^e
  stored = widen(nearest_floats(a.value));
  const Mask bits = reinterpret_cast<Mask>(stored);
  const Doubles power = reinterpret_cast<Doubles>(bits & EXPONENT_BITS);
  const Doubles spacing =
      select((bits & FRACTION_BITS) == 0, power * (HALF_SPACING / 2), power * HALF_SPACING);
  const Doubles reach = absolute(a.value - stored) + a.error;
  const Mask exact_zero = (a.value == 0.0) & (a.error == 0.0);
  return ((reach < spacing) & (absolute(stored) <= 0x1.fffffep127) &
          (absolute(stored) >= 0x1p-126)) |
         exact_zero;
}

// A reference as its text gives it (two decimals, half away from zero, a
// minus only on a value that does not round to zero): `decimal` gets the
// double nearest that decimal, and the mask holds where the hundredths are
// certain, every number within the bound of 100 |a| rounding to the same
// whole number, below 2^50.
[[gnu::always_inline]] inline Mask hundredths_where_certain(const Bounded& a, Doubles& decimal) {
  constexpr double WHOLE_SHIFT = 0x1p52;  // adding it rounds to a whole number
  const Bounded h = absolute(a) * Exact(100);
  const Mask in_range = h.value < 0x1p50;
  const Doubles whole = (select(in_range, h.value, Doubles{}) + WHOLE_SHIFT) - WHOLE_SHIFT;
  // h - whole is exact: both are multiples of h's last place, at most 1/2 apart.
  const Doubles margin = h.error * 2.0 + h.value * 0x1p-50;
  const Mask certain = in_range & (absolute(h.value - whole) + margin < 0.5);
  const Doubles hundredths = whole / 100.0;  // correctly rounded, as a decimal read back is
  decimal = select((a.value < 0.0) & (whole != 0.0), -hundredths, hundredths);
  return certain;
}

// The float nearest n / d, ties to even, from an approximation of it within
// 2^-51 of it and n exactly: the approximation brackets it between two
// adjacent floats (or one), and comparing n with d times their halfway
// point (exact, for d of 5 or 9: the sum of two adjacent floats has 25
// digits) says on which side of it the quotient lies, or that it is the
// halfway point itself.
[[gnu::always_inline]] inline Doubles nearest_float_of_quotient(const Doubles& n, double d,
                                                                const Doubles& approx) {
  const Doubles spread = absolute(approx) * 0x1p-50;
  const Floats low_float = nearest_floats(approx - spread);
  const Doubles low = widen(low_float);
  const Doubles high = widen(nearest_floats(approx + spread));
  const Doubles d_halfways = (low + high) * (d / 2);
  const Mask low_even = widen((reinterpret_cast<FloatMask>(low_float) & 1) == 0);
  return select(n < d_halfways, low, select(n > d_halfways, high, select(low_even, low, high)));
}

// (F - 32) * 5 / 9, stored: as fahrenheit_to_celsius and a store give it.
// For F from 2^-21 to below 2^58 (or 0) F - 32 and its product by 5 are
// exact in double, so only the division rounds (from 2^58, F - 32 may
// round to F, but 5 F and 9 times a halfway point are then distinct
// multiples of 2^32, so a difference of 160 cannot move the comparison);
// the product by 1/9 (two roundings) is the approximation of the quotient
// that nearest_float_of_quotient settles, ties included. The extended
// quotient, within 2^-64 of the exact one, never crosses a halfway point the
// exact one is 2^-54 from, and is the halfway point where the exact one is,
// so the extended store gives the same float, ties to even included.
// `certain` is cleared where F is not in that range.
[[gnu::always_inline]] inline Doubles celsius_of_fahrenheit(const Doubles& f, Mask& certain) {
  const Doubles times_five = (f - 32.0) * 5.0;
  certain &= (f == 0.0) | (absolute(f) >= 0x1p-21);
  return nearest_float_of_quotient(times_five, 9.0, times_five * (1.0 / 9.0));
}

// 9 C / 5 + 32, stored: as celsius_to_fahrenheit and a store give it. It is
// (9 C + 160) / 5, and for C from 2^-21 to below 2^53 (or 0) 9 C + 160 is
// exact in double, so nearest_float_of_quotient settles it from the product
// by 1/5. The extended arithmetic rounds 9 C / 5 and then the sum, each to
// within 2^-64 of it. Where the exact value is a float's halfway point H,
// 9 C / 5 is H - 32, of at most 49 digits (H's last is 2^-25 of it, and H
// is at least 2^-19: below 1 only for C near -17.8, a multiple of 2^-19),
// so both roundings are exact. Elsewhere the exact value is at least a
// fifth of the last digit of C or of H from H, far beyond the extended
// roundings (at least 2^-46 against 2^-59 below 64, and 2^-53 of the value
// against 2^-63 above). Below 2^-21, 9 C / 5 is less than 2^-20.1, so
// both values lie between the halfway points around 32 (2^-20 below it,
// 2^-19 above): they store 32. `certain` is cleared from 2^53 up.
[[gnu::always_inline]] inline Doubles fahrenheit_of_celsius(const Doubles& c, Mask& certain) {
  const Doubles numerator = c * 9.0 + 160.0;
  const Doubles f = nearest_float_of_quotient(numerator, 5.0, numerator * 0.2);
  certain &= absolute(c) < 0x1p53;
  return select(absolute(c) < 0x1p-21, splat(32.0), f);
}

// The dry-bulb temperature in F, as dry_bulb_fahrenheit stores it: a
// Celsius reading (where `celsius` holds) as 9 C / 5 + 32. `certain` is
// cleared where that store is not certain.
[[gnu::always_inline]] inline Doubles dry_bulb_fahrenheit(const Doubles& reading,
                                                          const Mask& celsius, Mask& certain) {
  if (lane_bits(celsius) == 0) return reading;
  Mask stored = all_lanes();
  const Doubles converted = fahrenheit_of_celsius(reading, stored);
  certain &= stored | ~celsius;
  return select(celsius, converted, reading);
}

// The rows [0, rows) a group of lanes at a time: `group(row)` works out
// the group from `row` and gives its lanes certain, as bits. Returns how
// many rows it left uncertain, their indices in `uncertain`.
template <typename Group>
[[gnu::always_inline]] inline std::size_t uncertain_rows(std::size_t rows, std::uint32_t* uncertain,
                                                         Group&& group) {
  std::size_t found = 0;
  for (std::size_t row = 0; row < rows; row += WIDTH) {
    const unsigned certain = group(row);
    if (certain == ALL_LANES) continue;
    for (unsigned k = 0; k < WIDTH; ++k) {
      if ((certain >> k & 1U) == 0) uncertain[found++] = static_cast<std::uint32_t>(row + k);
    }
  }
  return found;
}

// Every row of `rows` (columns of readings, a whole number of lanes long,
// the temperature first), a group at a time: `Group(rows, out..., row)`
// writes the group from `row` to `out` and gives the mask of its lanes
// certain. Returns how many rows it left uncertain, their indices in
// `uncertain`. Each many-rows calculation is its group and this loop.
template <auto Group, typename Rows, typename... Out>
[[gnu::always_inline]] inline std::size_t work_out(const Rows& rows, std::uint32_t* uncertain,
                                                   const Out&... out) {
  return uncertain_rows(rows.temperature.size(), uncertain,
                        [&](std::size_t row) { return lane_bits(Group(rows, out..., row)); });
}

}  // namespace
}  // namespace tarnwick::lanes

#pragma GCC diagnostic pop
