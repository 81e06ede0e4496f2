// The grammar of a numeric answer: blanks, an optional sign, digits with at
// most one point, an optional exponent introduced by E or D (either case).
#pragma once

#include <string_view>

#include "arith/real.h"

namespace tarnwick {

enum class AnswerStatus { NUMBER, NOT_A_NUMBER, OVERFLOW };

struct ParsedAnswer {
  AnswerStatus status = AnswerStatus::NUMBER;
  Real value{};
};

// An empty answer, or one of blanks only, is the number 0. A number too large
// for a Real is OVERFLOW; one too small becomes 0.
ParsedAnswer parse_answer(std::string_view text);

}  // namespace tarnwick
