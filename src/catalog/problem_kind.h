// The kinds of problem that keep a value from being a reading, or a row
// from its results: one set for every face, which the batch filter's
// summary counts and every status names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarnwick {

enum class ProblemKind : std::uint8_t {
  MISSING,  // empty, or a missing-value code
  NOT_A_NUMBER,
  UNKNOWN_UNIT,
  NO_UNIT,
  OUT_OF_RANGE,  // too large for a Real, or a value the dialogue asks for again
  ALTERNATIVES,  // both or neither of Air Properties' humidity readings
  FAULT,
  FIELDS,          // too few or too many fields (a face's own)
  UNCLOSED_QUOTE,  // a quote still open at the end of the input (a face's own)
  NONE,            // no problem: a value read, a row with its results
};
// The kinds that are problems, each counted: all but NONE.
inline constexpr std::size_t PROBLEM_KINDS = 9;
static_assert(static_cast<std::size_t>(ProblemKind::NONE) == PROBLEM_KINDS);

// "missing", "not a number", ..., "unclosed quote".
std::string_view problem_kind_name(ProblemKind kind);

}  // namespace tarnwick
