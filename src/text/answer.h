// The grammar of a numeric answer: blanks, an optional sign, digits with at
// most one point, an optional exponent introduced by E or D (either case).
// Every face reads its numbers by it: the console's prompts, the command
// line's values and the batch filter's cells.
#pragma once

#include <cstddef>
#include <string_view>

#include "arith/real.h"

namespace tarnwick {

enum class AnswerStatus { NUMBER, NOT_A_NUMBER, OVERFLOW };

struct ParsedAnswer {
  AnswerStatus status = AnswerStatus::NUMBER;
  Real value{};
};

// An empty answer, or one of blanks only, is the number 0. A number too large
// for a Real is OVERFLOW; one too small becomes 0. Allocates nothing for the
// common run of short decimals.
ParsedAnswer parse_answer(std::string_view text);

// How far a number reaches from the start of `text` (no leading blanks): an
// optional sign, digits and points, and an exponent only where a digit
// follows its letter, so that in "2D" the number is "2" and "D" what follows.
// 0 where `text` does not start like a number. The extent may still not be a
// number by the grammar ("1.2.3"): parse_answer decides.
// Inline: the batch filter asks it of every cell.
inline std::size_t number_extent(std::string_view text) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t i = 0;
  const std::size_t end = text.size();
  if (i < end && (text[i] == '+' || text[i] == '-')) ++i;
  while (i < end && (digit(text[i]) || text[i] == '.')) ++i;
  if (i < end && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = i + 1;
    if (j < end && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < end && digit(text[j])) {
      while (j < end && digit(text[j])) ++j;
      i = j;
    }
  }
  return i;
}

namespace detail {
// The grammar checked character by character and converted by the C library,
// which the common path of parse_answer agrees with bit for bit; kept apart
// so the tests and the fuzzer can hold one against the other.
ParsedAnswer parse_answer_by_conversion(std::string_view text);
}  // namespace detail

}  // namespace tarnwick
