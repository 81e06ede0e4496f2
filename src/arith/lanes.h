// Several doubles at once, for the paths that work out a stored value in
// double precision and keep it only where its float rounding is certain:
// every other value goes to the extended arithmetic, as stored_exp does one
// value at a time. The lanes are GCC vector extensions, so the same code
// runs as two SSE2 lanes or four AVX2 ones; each lane does the same IEEE
// double operations (nothing contracts), so the lanes give the same doubles
// whatever instructions carry them.
//
// A source file may include this after choosing a wider instruction set for
// itself (a target pragma after its standard headers): everything here has
// internal linkage, so each file has its own copy for its own instructions.
#pragma once

#include <cstdint>

// Lanes wider than the baseline's registers are passed in memory when a
// helper is not inlined; every helper here is, so no call ever passes them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace tarnwick::lanes {
namespace {

inline constexpr int WIDTH = 4;
using Doubles = double __attribute__((vector_size(8 * WIDTH)));
using Floats = float __attribute__((vector_size(4 * WIDTH)));
// Each lane all ones where a comparison holds, zero where it does not.
using Mask = std::int64_t __attribute__((vector_size(8 * WIDTH)));
using FloatMask = std::int32_t __attribute__((vector_size(4 * WIDTH)));

[[gnu::always_inline]] inline Doubles load(const double* from) {
  Doubles lanes;
  __builtin_memcpy(&lanes, from, sizeof lanes);
  return lanes;
}
[[gnu::always_inline]] inline Floats load(const float* from) {
  Floats lanes;
  __builtin_memcpy(&lanes, from, sizeof lanes);
  return lanes;
}
[[gnu::always_inline]] inline FloatMask load(const std::int32_t* from) {
  FloatMask lanes;
  __builtin_memcpy(&lanes, from, sizeof lanes);
  return lanes;
}
[[gnu::always_inline]] inline Mask load(const std::int64_t* from) {
  Mask lanes;
  __builtin_memcpy(&lanes, from, sizeof lanes);
  return lanes;
}
template <typename Lanes, typename Element>
[[gnu::always_inline]] inline void store(Element* to, const Lanes& lanes) {
  static_assert(sizeof lanes == sizeof(Element) * WIDTH);
  __builtin_memcpy(to, &lanes, sizeof lanes);
}

[[gnu::always_inline]] inline Doubles splat(double x) { return x - Doubles{}; }
[[gnu::always_inline]] inline Mask all_lanes() { return Mask{} - 1; }
[[gnu::always_inline]] inline Doubles absolute(const Doubles& x) {
  return reinterpret_cast<Doubles>(reinterpret_cast<Mask>(x) & (Mask{} + INT64_MAX));
}
// Conversions and selection. A file compiled for AVX2 defines
// TARNWICK_LANES_AVX2 (and includes <immintrin.h> first): GCC would split
// these into halves.
#if defined(TARNWICK_LANES_AVX2)
[[gnu::always_inline]] inline Doubles widen(const Floats& x) {
  return reinterpret_cast<Doubles>(_mm256_cvtps_pd(reinterpret_cast<__m128>(x)));
}
[[gnu::always_inline]] inline Mask widen(const FloatMask& m) {
  return reinterpret_cast<Mask>(_mm256_cvtepi32_epi64(reinterpret_cast<__m128i>(m)));
}
// `m` all ones or all zeros in each lane.
[[gnu::always_inline]] inline Doubles select(const Mask& m, const Doubles& yes, const Doubles& no) {
  return reinterpret_cast<Doubles>(_mm256_blendv_pd(
      reinterpret_cast<__m256d>(no), reinterpret_cast<__m256d>(yes), reinterpret_cast<__m256d>(m)));
}
#else
[[gnu::always_inline]] inline Doubles widen(const Floats& x) {
  return __builtin_convertvector(x, Doubles);
}
[[gnu::always_inline]] inline Mask widen(const FloatMask& m) {
  return __builtin_convertvector(m, Mask);
}
[[gnu::always_inline]] inline Doubles select(const Mask& m, const Doubles& yes, const Doubles& no) {
  return m ? yes : no;
}
#endif
// Each lane rounded to the nearest float (an infinity past the largest).
[[gnu::always_inline]] inline Floats nearest_floats(const Doubles& x) {
  return __builtin_convertvector(x, Floats);
}

// The largest relative error of exponential(x) against e^x, for |x| <= 700.
// Its own error, measured against the extended exponential, stays below
// 2^-50 (the tests check that); the bound leaves a margin of four times that.
inline constexpr double EXPONENTIAL_ERROR = 0x1p-48;

// e^x for |x| <= 700, within EXPONENTIAL_ERROR. x = k ln 2 + r with k whole
// and |r| <= ln 2 / 2 (ln 2 in two parts, the first with trailing zeros, so
// that k times it and r's first part are exact), e^r by its Taylor series to
// r^13 (the rest below 2^-54 of e^r), evaluated by Estrin's scheme, then
// scaled by 2^k exactly.
[[gnu::always_inline]] inline Doubles exponential(const Doubles& x) {
  constexpr double INVERSE_LN2 = 0x1.71547652b82fep0;
  constexpr double ROUNDING_SHIFT = 0x1.8p52;  // adding it rounds to a whole number
  constexpr double LN2_HIGH = 0x1.62e42fefa3800p-1;
  constexpr double LN2_LOW = 0x1.ef35793c76730p-45;
  const Doubles shifted = x * INVERSE_LN2 + ROUNDING_SHIFT;
  const Doubles k = shifted - ROUNDING_SHIFT;
  const Doubles r = (x - k * LN2_HIGH) - k * LN2_LOW;
  constexpr double C2 = 1.0 / 2, C3 = 1.0 / 6, C4 = 1.0 / 24, C5 = 1.0 / 120, C6 = 1.0 / 720,
                   C7 = 1.0 / 5040, C8 = 1.0 / 40320, C9 = 1.0 / 362880, C10 = 1.0 / 3628800,
                   C11 = 1.0 / 39916800, C12 = 1.0 / 479001600, C13 = 1.0 / 6227020800;
  const Doubles r2 = r * r;
  const Doubles r4 = r2 * r2;
  const Doubles r8 = r4 * r4;
  const Doubles p01 = 1.0 + r;
  const Doubles p23 = C2 + C3 * r;
  const Doubles p45 = C4 + C5 * r;
  const Doubles p67 = C6 + C7 * r;
  const Doubles p89 = C8 + C9 * r;
  const Doubles p1011 = C10 + C11 * r;
  const Doubles p1213 = C12 + C13 * r;
  const Doubles p03 = p01 + p23 * r2;
  const Doubles p47 = p45 + p67 * r2;
  const Doubles p811 = p89 + p1011 * r2;
  const Doubles p07 = p03 + p47 * r4;
  const Doubles p813 = p811 + p1213 * r4;
  const Doubles p = p07 + p813 * r8;
  // 2^k from the low bits of `shifted`, which hold k.
  const Mask shift_bits = reinterpret_cast<Mask>(splat(ROUNDING_SHIFT));
  const Mask scale = (reinterpret_cast<Mask>(shifted) - shift_bits + 1023) << 52;
  return p * reinterpret_cast<Doubles>(scale);
}

// Storing `value`, known to lie within `error` of the value the extended
// arithmetic would store from (its own rounding included): `stored` gets the
// float nearest `value` (as a double, exactly), and the mask says in which
// lanes every number within `error` rounds to that same float, a finite one.
// There the extended store gives that float too (rounding is monotonic);
// elsewhere the caller must let the extended arithmetic decide. The double
// rounding of value +- error is allowed for here.
[[gnu::always_inline]] inline Mask store_where_certain(const Doubles& value, const Doubles& error,
                                                       Doubles& stored) {
  constexpr double LARGEST_REAL = 0x1.fffffep127;
  const Doubles margin = error + absolute(value) * 0x1p-51;
  const Floats low = nearest_floats(value - margin);
  const Floats high = nearest_floats(value + margin);
  stored = widen(nearest_floats(value));
  const Mask same = widen(low == high);
  return same & (absolute(stored) <= LARGEST_REAL);
}

}  // namespace
}  // namespace tarnwick::lanes

#pragma GCC diagnostic pop
