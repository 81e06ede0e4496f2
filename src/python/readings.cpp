#include "python/readings.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <type_traits>

#include "calculators/row_plan.h"
#include "python/text.h"

namespace tarnwick::python {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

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
Problem nearest_real(Number number, Real& value) {
  float f;
  if constexpr (std::is_integral_v<Number>) {
    f = nearest_float(number);
  } else {
    f = static_cast<float>(number);
  }
  value = Real{f};
  if constexpr (std::is_floating_point_v<Number>) {
    if (std::isnan(number)) return Problem::MISSING;
  }
  return std::isfinite(f) ? Problem::NONE : Problem::OUT_OF_RANGE;
}

template <typename Number>
void read_numbers(const InputColumn& column, std::size_t first, std::span<Real> values,
                  std::span<Problem> problems) {
  const std::byte* at = column.numbers + static_cast<std::ptrdiff_t>(first) * column.stride;
  for (std::size_t i = 0; i < values.size(); ++i, at += column.stride) {
    problems[i] = nearest_real(number_at<Number>(at), values[i]);
  }
}

TextReading problem(Problem p) {
  return {Real{}, static_cast<std::uint8_t>(PROBLEM_CODES + static_cast<std::uint8_t>(p))};
}

}  // namespace

std::string problem_text(Problem problem, std::string_view input, std::string_view quoted) {
  // The batch face's words for each kind of problem, from the row plan.
  ProblemKind kind = ProblemKind::MISSING;
  switch (problem) {
    case Problem::NONE:
    case Problem::FAULT:
    case Problem::ALTERNATIVES:
      return "";
    case Problem::MISSING:
      return std::string(problem_kind_name(kind)) + ": " + std::string(input);
    case Problem::NOT_A_NUMBER:
      kind = ProblemKind::NOT_A_NUMBER;
      break;
    case Problem::OUT_OF_RANGE:
      kind = ProblemKind::OUT_OF_RANGE;
      break;
    case Problem::UNKNOWN_UNIT:
      kind = ProblemKind::UNKNOWN_UNIT;
      break;
    case Problem::NO_UNIT:
      kind = ProblemKind::NO_UNIT;
      break;
  }
  return std::string(problem_kind_name(kind)) + ": " + std::string(input) + ": " +
         std::string(quoted);
}

void read_rows(const InputColumn& column, std::size_t first, std::span<Real> values,
               std::span<std::uint8_t> units, std::span<Problem> problems) {
  if (column.numbers == nullptr) {
    std::fill(values.begin(), values.end(), Real{});
    std::fill(units.begin(), units.end(), std::uint8_t{0});
    std::fill(problems.begin(), problems.end(), Problem::MISSING);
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
        problems[i] = static_cast<Problem>(*code - PROBLEM_CODES);
      } else if (*code != 0) {
        units[i] = *code;
      }
    }
  }
  if (column.codes != nullptr || column.unit == 0) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (problems[i] == Problem::NONE && units[i] == 0) problems[i] = Problem::NO_UNIT;
    }
  }
}

TextReading read_text(std::string_view text, Quantity quantity, std::span<const Unit> units) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && is_blank(text[begin])) ++begin;
  while (end > begin && is_blank(text[end - 1])) --end;
  if (begin == end) return problem(Problem::MISSING);

  // The number's extent by the answer grammar: "2D" is a number and an
  // unknown unit.
  const std::size_t i = begin + number_extent(text.substr(begin, end - begin));
  std::size_t unit_begin = i;
  while (unit_begin < end && is_blank(text[unit_begin])) ++unit_begin;
  const std::string_view unit_text = text.substr(unit_begin, end - unit_begin);
  if (!unit_text.empty()) {
    const char c = unit_text.front();
    if (is_digit(c) || c == '.' || c == '+' || c == '-') return problem(Problem::NOT_A_NUMBER);
  }
  const ParsedAnswer number = parse_answer(text.substr(begin, i - begin));
  if (i == begin || number.status == AnswerStatus::NOT_A_NUMBER) {
    return problem(Problem::NOT_A_NUMBER);
  }
  // Every name the quantity table gives a unit ("km/h" as well as "kmh"),
  // as the command line and the batch filter take them.
  std::uint8_t code = 0;
  if (!unit_text.empty()) {
    const std::optional<Unit> unit = unit_named(unit_text, quantity);
    const auto found = unit ? std::find(units.begin(), units.end(), *unit) : units.end();
    if (found == units.end()) return problem(Problem::UNKNOWN_UNIT);
    code = static_cast<std::uint8_t>(found - units.begin() + 1);
  }
  if (number.status == AnswerStatus::OVERFLOW) return problem(Problem::OUT_OF_RANGE);
  return {number.value, code};
}

}  // namespace tarnwick::python
