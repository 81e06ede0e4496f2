#include "python/readings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "catalog/reading.h"

namespace tarnwick::python {
namespace {

template <typename Number>
Number number_at(const std::byte* at) {
  Number n;
  std::memcpy(&n, at, sizeof n);
  return n;
}

// The float nearest an integer of up to 64 bits, rounded once: its top 25
// bits and a sticky bit for the rest are exact in double, and so is
// scaling them back, so that only the last step rounds (also where the
// processor's conversions are emulated by way of double, as under valgrind).
template <typename Integer>
float nearest_float(Integer number) {
  const bool negative = number < 0;
  std::uint64_t magnitude =
      negative ? ~static_cast<std::uint64_t>(number) + 1 : static_cast<std::uint64_t>(number);
  int shift = 0;
  if (const auto width = static_cast<int>(std::bit_width(magnitude)); width > 26) {
    shift = width - 26;
    const bool sticky = (magnitude & ((std::uint64_t{1} << shift) - 1)) != 0;
    magnitude = (magnitude >> shift) | (sticky ? 1U : 0U);
  }
  const double exact = std::ldexp(static_cast<double>(magnitude), shift);
  return static_cast<float>(negative ? -exact : exact);
}

// The Real nearest a number (whatever it is where there is none), or the
// problem it is.
template <typename Number>
ProblemKind nearest_real(Number number, Real& value) {
  float f;
  if constexpr (std::is_integral_v<Number>) {
    f = nearest_float(number);
  } else {
    f = static_cast<float>(number);
  }
  value = Real{f};
  if constexpr (std::is_floating_point_v<Number>) {
    if (std::isnan(number)) return ProblemKind::MISSING;
  }
  return std::isfinite(f) ? ProblemKind::NONE : ProblemKind::OUT_OF_RANGE;
}

// float64, the usual numbers, four at a time: nearest_real's floats and
// problems, without a branch. Returns the values read.
std::size_t read_doubles(const std::byte* at, std::ptrdiff_t stride, std::span<Real> values,
                         std::span<ProblemKind> problems) {
  std::size_t i = 0;
#if defined(__SSE2__)
  static_assert(sizeof(Real) == sizeof(float) && sizeof(ProblemKind) == 1);
  // The four rows' problems by their bits: a NaN (1 to 8), a float that is
  // not finite (16 to 128).
  static constexpr auto PROBLEMS = [] {
    std::array<std::array<ProblemKind, 4>, 256> all{};
    for (unsigned bits = 0; bits < 256; ++bits) {
      for (unsigned lane = 0; lane < 4; ++lane) {
        all[bits][lane] = (bits >> lane & 1U) != 0         ? ProblemKind::MISSING
                          : (bits >> (lane + 4) & 1U) != 0 ? ProblemKind::OUT_OF_RANGE
                                                           : ProblemKind::NONE;
      }
    }
    return all;
  }();
  const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
  const __m128 largest = _mm_set1_ps(std::numeric_limits<float>::max());
  const auto pair = [&](const std::byte* from) {
    if (stride == sizeof(double)) return _mm_loadu_pd(reinterpret_cast<const double*>(from));
    return _mm_set_pd(number_at<double>(from + stride), number_at<double>(from));
  };
  for (; i + 4 <= values.size(); i += 4, at += 4 * stride) {
    const __m128d low = pair(at);
    const __m128d high = pair(at + 2 * stride);
    const __m128 f = _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high));
    _mm_storeu_ps(reinterpret_cast<float*>(values.data() + i), f);
    const int nan = _mm_movemask_pd(_mm_cmpunord_pd(low, low)) |
                    _mm_movemask_pd(_mm_cmpunord_pd(high, high)) << 2;
    const int beyond = _mm_movemask_ps(_mm_cmpnle_ps(_mm_and_ps(f, magnitude), largest));
    std::memcpy(problems.data() + i, PROBLEMS[static_cast<unsigned>(nan | beyond << 4)].data(), 4);
  }
#else
  // Without SSE2 every row goes the one-value way.
  (void)at;
  (void)stride;
  (void)values;
  (void)problems;
#endif
  return i;
}

template <typename Number>
void read_numbers(const InputColumn& column, std::size_t first, std::span<Real> values,
                  std::span<ProblemKind> problems) {
  const std::byte* at = column.numbers + static_cast<std::ptrdiff_t>(first) * column.stride;
  std::size_t i = 0;
  if constexpr (std::is_same_v<Number, double>) {
    i = read_doubles(at, column.stride, values, problems);
    at += static_cast<std::ptrdiff_t>(i) * column.stride;
  }
  for (; i < values.size(); ++i, at += column.stride) {
    problems[i] = nearest_real(number_at<Number>(at), values[i]);
  }
}

std::size_t number_size(NumberType type) {
  switch (type) {
    case NumberType::FLOAT32:
      return sizeof(float);
    case NumberType::FLOAT64:
      return sizeof(double);
    case NumberType::LONG_DOUBLE:
      return sizeof(long double);
    case NumberType::INT8:
    case NumberType::UINT8:
      return 1;
    case NumberType::INT16:
    case NumberType::UINT16:
      return 2;
    case NumberType::INT32:
    case NumberType::UINT32:
      return 4;
    case NumberType::INT64:
    case NumberType::UINT64:
      return 8;
  }
  return sizeof(long double);
}

// The rows whose mask is set MISSING; sixteen at a time, without a branch,
// where the mask is a row's byte after another's.
void mark_masked(const InputColumn& column, std::size_t first, std::span<ProblemKind> problems) {
  const std::uint8_t* masked =
      column.mask + static_cast<std::ptrdiff_t>(first) * column.mask_stride;
  std::size_t i = 0;
#if defined(__SSE2__)
  if (column.mask_stride == 1) {
    const __m128i missing = _mm_set1_epi8(static_cast<char>(ProblemKind::MISSING));
    const __m128i zero = _mm_setzero_si128();
    auto* at = reinterpret_cast<__m128i*>(problems.data());
    for (; i + 16 <= problems.size(); i += 16, ++at) {
      const __m128i set = _mm_xor_si128(
          _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(masked + i)), zero),
          _mm_set1_epi8(-1));
      const __m128i kinds = _mm_loadu_si128(at);
      _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(set, missing), _mm_andnot_si128(set, kinds)));
    }
  }
#endif
  for (; i < problems.size(); ++i) {
    if (masked[static_cast<std::ptrdiff_t>(i) * column.mask_stride] != 0) {
      problems[i] = ProblemKind::MISSING;
    }
  }
}

TextReading problem(ProblemKind p) {
  return {Real{}, static_cast<std::uint8_t>(PROBLEM_CODES + static_cast<std::uint8_t>(p))};
}

}  // namespace

void read_rows(const InputColumn& column, std::size_t first, std::span<Real> values,
               std::span<std::uint8_t> units, std::span<ProblemKind> problems) {
  if (column.numbers == nullptr) {
    std::fill(values.begin(), values.end(), Real{});
    std::fill(units.begin(), units.end(), std::uint8_t{0});
    std::fill(problems.begin(), problems.end(), ProblemKind::MISSING);
    return;
  }
  switch (column.type) {
    case NumberType::FLOAT32:
      read_numbers<float>(column, first, values, problems);
      break;
    case NumberType::FLOAT64:
      read_numbers<double>(column, first, values, problems);
      break;
    case NumberType::LONG_DOUBLE:
      read_numbers<long double>(column, first, values, problems);
      break;
    case NumberType::INT8:
      read_numbers<std::int8_t>(column, first, values, problems);
      break;
    case NumberType::INT16:
      read_numbers<std::int16_t>(column, first, values, problems);
      break;
    case NumberType::INT32:
      read_numbers<std::int32_t>(column, first, values, problems);
      break;
    case NumberType::INT64:
      read_numbers<std::int64_t>(column, first, values, problems);
      break;
    case NumberType::UINT8:
      read_numbers<std::uint8_t>(column, first, values, problems);
      break;
    case NumberType::UINT16:
      read_numbers<std::uint16_t>(column, first, values, problems);
      break;
    case NumberType::UINT32:
      read_numbers<std::uint32_t>(column, first, values, problems);
      break;
    case NumberType::UINT64:
      read_numbers<std::uint64_t>(column, first, values, problems);
      break;
  }
  std::fill(units.begin(), units.end(), column.unit);
  // A value's own code: the problem found in its text, or its own unit.
  if (column.codes != nullptr) {
    const std::uint8_t* code =
        column.codes + static_cast<std::ptrdiff_t>(first) * column.code_stride;
    for (std::size_t i = 0; i < values.size(); ++i, code += column.code_stride) {
      if (*code >= PROBLEM_CODES) {
        problems[i] = static_cast<ProblemKind>(*code - PROBLEM_CODES);
      } else if (*code != 0) {
        units[i] = *code;
      }
    }
  }
  // A masked value is missing, whatever the number under the mask.
  if (column.mask != nullptr) mark_masked(column, first, problems);
  if (column.codes != nullptr || column.unit == 0) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (problems[i] == ProblemKind::NONE && units[i] == 0) problems[i] = ProblemKind::NO_UNIT;
    }
  }
}

MissingNumbers::MissingNumbers(const MissingValues& missing) : missing_(missing) {
  for (std::string_view code : missing.codes()) {
    // The code's number as each type reads it, rounded to a Real: the
    // Real of a number whose text is the code is one of these.
    std::string text(code);
    if (!text.empty() && text.front() == '+') text.erase(0, 1);
    std::replace(text.begin(), text.end(), 'd', 'e');
    std::replace(text.begin(), text.end(), 'D', 'e');
    const auto add = [&](auto number) {
      const auto read = std::from_chars(text.data(), text.data() + text.size(), number);
      if (read.ptr != text.data() + text.size()) return;
      if (read.ec == std::errc::result_out_of_range) {
        // Beyond the type's range either way: an infinite or a zero Real.
        candidates_.insert(candidates_.end(), {std::numeric_limits<float>::infinity(),
                                               -std::numeric_limits<float>::infinity(), 0.0F});
      } else if (read.ec == std::errc{}) {
        candidates_.push_back(static_cast<float>(number));
      }
    };
    add(0.0);
    add(0.0F);
    const WrittenReading written = read_written(code, Quantity::TEMPERATURE);
    if (written.status == ProblemKind::NONE) candidates_.push_back(written.number.value());
    if (written.status == ProblemKind::OUT_OF_RANGE) {
      candidates_.insert(candidates_.end(), {std::numeric_limits<float>::infinity(),
                                             -std::numeric_limits<float>::infinity()});
    }
  }
  std::erase_if(candidates_, [](float c) { return std::isnan(c); });
  std::sort(candidates_.begin(), candidates_.end());
  candidates_.erase(std::unique(candidates_.begin(), candidates_.end()), candidates_.end());
}

void MissingNumbers::mark(const InputColumn& column, std::size_t first,
                          std::span<const Real> values, std::span<ProblemKind> problems) const {
  if (candidates_.empty()) return;
  // The number last looked at by its text, by its bytes: a code comes
  // again and again, and is looked at once.
  const std::size_t size = number_size(column.type);
  std::array<std::byte, sizeof(long double)> last{};
  bool looked = false;
  bool last_is_code = false;
  const auto is_code = [&](std::size_t i) {
    if (problems[i] != ProblemKind::NONE && problems[i] != ProblemKind::OUT_OF_RANGE) return;
    const std::byte* number =
        column.numbers + static_cast<std::ptrdiff_t>(first + i) * column.stride;
    if (!looked || std::memcmp(number, last.data(), size) != 0) {
      std::memcpy(last.data(), number, size);
      looked = true;
      last_is_code = missing_.matches(number_text(column, first + i));
    }
    if (last_is_code) problems[i] = ProblemKind::MISSING;
  };
  // A long double may round to a Real otherwise than its shortest text
  // does: each of its rows is looked at by its text.
  if (column.type == NumberType::LONG_DOUBLE) {
    for (std::size_t i = 0; i < values.size(); ++i) is_code(i);
    return;
  }
  static_assert(sizeof(Real) == sizeof(float));
  const auto* reals = reinterpret_cast<const float*>(values.data());
  const auto is_candidate = [&](float real) {
    return std::find(candidates_.begin(), candidates_.end(), real) != candidates_.end();
  };
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen rows at a time, a row looked at only where its Real is a code's.
  for (; i + 16 <= values.size(); i += 16) {
    const __m128 a = _mm_loadu_ps(reals + i);
    const __m128 b = _mm_loadu_ps(reals + i + 4);
    const __m128 c = _mm_loadu_ps(reals + i + 8);
    const __m128 d = _mm_loadu_ps(reals + i + 12);
    unsigned rows = 0;
    for (const float code : candidates_) {
      const __m128 wanted = _mm_set1_ps(code);
      rows |= static_cast<unsigned>(_mm_movemask_ps(_mm_cmpeq_ps(a, wanted)) |
                                    _mm_movemask_ps(_mm_cmpeq_ps(b, wanted)) << 4 |
                                    _mm_movemask_ps(_mm_cmpeq_ps(c, wanted)) << 8 |
                                    _mm_movemask_ps(_mm_cmpeq_ps(d, wanted)) << 12);
    }
    for (; rows != 0; rows &= rows - 1) {
      is_code(i + static_cast<std::size_t>(std::countr_zero(rows)));
    }
  }
#endif
  for (; i < values.size(); ++i) {
    if (is_candidate(reals[i])) is_code(i);
  }
}

std::string number_text(const InputColumn& column, std::size_t row) {
  const std::byte* at = column.numbers + static_cast<std::ptrdiff_t>(row) * column.stride;
  char text[64];
  const auto shortest = [&](auto number) {
    return std::string(text, std::to_chars(text, text + sizeof text, number).ptr);
  };
  switch (column.type) {
    case NumberType::FLOAT32:
      return shortest(number_at<float>(at));
    case NumberType::FLOAT64:
      return shortest(number_at<double>(at));
    case NumberType::LONG_DOUBLE:
      return shortest(number_at<long double>(at));
    case NumberType::INT8:
      return shortest(number_at<std::int8_t>(at));
    case NumberType::INT16:
      return shortest(number_at<std::int16_t>(at));
    case NumberType::INT32:
      return shortest(number_at<std::int32_t>(at));
    case NumberType::INT64:
      return shortest(number_at<std::int64_t>(at));
    case NumberType::UINT8:
      return shortest(number_at<std::uint8_t>(at));
    case NumberType::UINT16:
      return shortest(number_at<std::uint16_t>(at));
    case NumberType::UINT32:
      return shortest(number_at<std::uint32_t>(at));
    case NumberType::UINT64:
      return shortest(number_at<std::uint64_t>(at));
  }
  return {};
}

TextReading read_text(std::string_view text, Quantity quantity, std::span<const Unit> units) {
  // As the command line and the batch filter split a value's text: every
  // name the quantity table gives a unit ("km/h" as well as "kmh").
  const WrittenReading written = read_written(text, quantity);
  if (written.status == ProblemKind::MISSING || written.status == ProblemKind::NOT_A_NUMBER ||
      written.status == ProblemKind::UNKNOWN_UNIT) {
    return problem(written.status);
  }
  // A unit of the quantity that the input does not take is unknown too,
  // whatever its number.
  std::uint8_t code = 0;
  if (written.unit != Unit::NONE) {
    const auto found = std::find(units.begin(), units.end(), written.unit);
    if (found == units.end()) return problem(ProblemKind::UNKNOWN_UNIT);
    code = static_cast<std::uint8_t>(found - units.begin() + 1);
  }
  if (written.status == ProblemKind::OUT_OF_RANGE) return problem(ProblemKind::OUT_OF_RANGE);
  return {written.number, code};
}

}  // namespace tarnwick::python
