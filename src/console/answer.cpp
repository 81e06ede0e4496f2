#include "console/answer.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace tarnwick {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

ParsedAnswer parse_answer(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && is_blank(text[begin])) ++begin;
  while (end > begin && is_blank(text[end - 1])) --end;
  if (begin == end) return {AnswerStatus::NUMBER, Real{0.0F}};

  // Checked here, character by character, so that nothing the C library would
  // also accept (hexadecimal, "inf", "nan") slips through.
  std::string number;
  std::size_t i = begin;
  if (text[i] == '+' || text[i] == '-') number += text[i++];
  int mantissa_digits = 0;
  bool point = false;
  for (; i < end; ++i) {
    if (is_digit(text[i])) {
      ++mantissa_digits;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
    number += text[i];
  }
  if (mantissa_digits == 0) return {AnswerStatus::NOT_A_NUMBER, Real{}};
  if (i < end && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    number += 'e';
    ++i;
    if (i < end && (text[i] == '+' || text[i] == '-')) number += text[i++];
    int exponent_digits = 0;
    for (; i < end && is_digit(text[i]); ++i) {
      number += text[i];
      ++exponent_digits;
    }
    if (exponent_digits == 0) return {AnswerStatus::NOT_A_NUMBER, Real{}};
  }
  if (i != end) return {AnswerStatus::NOT_A_NUMBER, Real{}};

  // strtof rounds the decimal number to the nearest float, once; a number
  // beyond the largest float comes back infinite, one too small as 0.
  const float value = std::strtof(number.c_str(), nullptr);
  if (std::isinf(value)) return {AnswerStatus::OVERFLOW, Real{}};
  return {AnswerStatus::NUMBER, Real{value}};
}

}  // namespace tarnwick
