#include "text/answer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tarnwick {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Mantissas and powers of ten that are exact even in double precision (10^22
// = 2^22 x 5^22, and 5^22 needs 52 bits), so that the one rounding below is
// the only one also where extended precision is emulated as double (valgrind).
constexpr int MAX_FRACTION_DIGITS = 22;
constexpr int MAX_SIGNIFICANT_DIGITS = 15;  // below 2^53

// Every point halfway between two floats, where rounding turns, has at most
// 113 significant digits (an odd multiple of 2^-150 below 2^-125 has 105
// digits of 5^150 and 8 of its odd factor; the halfway points above it have
// fewer), so a number cut to more digits than that, with a last digit 1 for
// any non-zero digits cut, rounds as the whole number does.
constexpr std::size_t KEPT_DIGITS = 120;

constexpr auto make_powers() {
  struct Powers {
    Extended value[MAX_FRACTION_DIGITS + 1];
  } powers{};
  Extended p = 1;
  for (int i = 0; i <= MAX_FRACTION_DIGITS; ++i) {
    powers.value[i] = p;
    p = p * 10;
  }
  return powers;
}
constexpr auto POWERS_OF_TEN = make_powers();
constexpr float FLOAT_POWERS_OF_TEN[] = {1e0F, 1e1F, 1e2F, 1e3F, 1e4F, 1e5F, 1e6F, 1e7F};

}  // namespace

namespace detail {

ParsedAnswer parse_answer_by_conversion(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && is_blank(text[begin])) ++begin;
  while (end > begin && is_blank(text[end - 1])) --end;
  if (begin == end) return {AnswerStatus::NUMBER, Real{0.0F}};

  // Checked here, character by character, so that nothing the C library would
  // also accept (hexadecimal, "inf", "nan") slips through. The library gets
  // the same number as at most KEPT_DIGITS significant digits, a last digit
  // 1 standing for any non-zero digits after them, and a power of ten, so
  // that a number of any length costs no more than that.
  std::string number;
  std::size_t i = begin;
  if (text[i] == '+' || text[i] == '-') number += text[i++];
  std::size_t mantissa_digits = 0;
  std::size_t kept = 0;
  bool dropped_non_zero = false;
  std::int64_t scale = 0;  // the power of ten of the last digit kept
  bool point = false;
  for (; i < end; ++i) {
    const char c = text[i];
    if (is_digit(c)) {
      ++mantissa_digits;
      if (kept == 0 && c == '0') {
        if (point) --scale;  // a leading zero holds only a place
      } else if (kept < KEPT_DIGITS) {
        number += c;
        ++kept;
        if (point) --scale;
      } else {
        dropped_non_zero = dropped_non_zero || c != '0';
        if (!point) ++scale;
      }
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (mantissa_digits == 0) return {AnswerStatus::NOT_A_NUMBER, Real{}};
  if (kept == 0) number += '0';
  if (dropped_non_zero) {
    number += '1';
    --scale;
  }
  std::int64_t exponent = 0;
  if (i < end && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    ++i;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int exponent_digits = 0;
    for (; i < end && is_digit(text[i]); ++i) {
      // Beyond this no number of digits brings the value back into range.
      constexpr std::int64_t EXPONENT_BOUND = 1000000000000000;
      exponent = std::min(exponent * 10 + (text[i] - '0'), EXPONENT_BOUND);
      ++exponent_digits;
    }
    if (exponent_digits == 0) return {AnswerStatus::NOT_A_NUMBER, Real{}};
    if (negative) exponent = -exponent;
  }
  if (i != end) return {AnswerStatus::NOT_A_NUMBER, Real{}};
  number += 'e' + std::to_string(exponent + scale);

  // strtof rounds the decimal number to the nearest float, once; a number
  // beyond the largest float comes back infinite, one too small as 0.
  const float value = std::strtof(number.c_str(), nullptr);
  if (std::isinf(value)) return {AnswerStatus::OVERFLOW, Real{}};
  return {AnswerStatus::NUMBER, Real{value}};
}

}  // namespace detail

// The common run without an allocation: a short decimal converted by one
// rounding; anything out of it (an exponent, very many digits, a value whose
// decimal rounding could go either way, text that is no number) goes to the
// conversion above, so no digit can differ.
ParsedAnswer parse_answer(std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end && is_blank(*p)) ++p;
  while (end > p && is_blank(end[-1])) --end;
  if (p == end) return {AnswerStatus::NUMBER, Real{0.0F}};

  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  std::uint64_t mantissa = 0;
  int significant = 0;
  int fraction_digits = 0;
  int digits = 0;
  bool point = false;
  for (; p < end; ++p) {
    const char c = *p;
    if (c >= '0' && c <= '9') {
      ++digits;
      if (point) ++fraction_digits;
      if (mantissa != 0 || c != '0') {
        if (++significant > MAX_SIGNIFICANT_DIGITS) return detail::parse_answer_by_conversion(text);
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
      }
    } else if (c == '.' && !point) {
      point = true;
    } else {
      // An exponent, or not a number at all: the full grammar decides.
      return detail::parse_answer_by_conversion(text);
    }
  }
  if (digits == 0) return {AnswerStatus::NOT_A_NUMBER, Real{}};
  if (fraction_digits > MAX_FRACTION_DIGITS) return detail::parse_answer_by_conversion(text);

  // Both operands exact as floats (24 bits): one IEEE division, rounded once.
  constexpr std::uint64_t FLOAT_EXACT = std::uint64_t{1} << 24;
  if (mantissa <= FLOAT_EXACT && fraction_digits <= 7) {
    const float magnitude = static_cast<float>(mantissa) / FLOAT_POWERS_OF_TEN[fraction_digits];
    return {AnswerStatus::NUMBER, Real{negative ? -magnitude : magnitude}};
  }
  // The quotient is rounded once to the extended type, then to a float. The
  // second rounding agrees with a single one unless the first landed exactly
  // halfway between two floats (a halfway point has 25 bits, so the first
  // rounding cannot step over one): the 40 bits below a float's 24 are then
  // 1000...0. Those few go to the full conversion.
  const Extended exact_or_rounded = Extended::from_integer(static_cast<std::int64_t>(mantissa)) /
                                    POWERS_OF_TEN.value[fraction_digits];
  if (fraction_digits != 0) {
    const std::uint64_t bits = exact_or_rounded.significand();
    constexpr std::uint64_t BELOW_FLOAT = (std::uint64_t{1} << 40) - 1;
    if ((bits & BELOW_FLOAT) == (std::uint64_t{1} << 39))
      return detail::parse_answer_by_conversion(text);
  }
  const float magnitude = exact_or_rounded.to_float();
  return {AnswerStatus::NUMBER, Real{negative ? -magnitude : magnitude}};
}

}  // namespace tarnwick
