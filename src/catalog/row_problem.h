// What keeps a row of readings from its results, found and worded once for
// every face: the batch filter, the one-shot command line and the Python
// module collect a row's problem with ProblemCollector and word it with
// problem_text, so that the same row has the same status on each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "arith/fault.h"
#include "catalog/calculators.h"
#include "catalog/problem_kind.h"

namespace tarnwick {

// A row's problem: its kind, the reading it is about (-1 for the row as a
// whole), for ALTERNATIVES how many of the group the row gave, and for
// FAULT the fault.
struct RowProblem {
  ProblemKind kind = ProblemKind::NONE;
  int input = -1;
  int alternatives = 0;
  Fault fault;

  explicit operator bool() const { return kind != ProblemKind::NONE; }
};

// A row's problem as a face reads the row: each reading's status in the
// order of the face's columns (the readings that every row shares after
// them), then the end of the row's calculation. The first problem found is
// the row's; each step is false once there is one, and the face need go no
// further. One collector serves row after row, each after the first begun
// with start().
class ProblemCollector {
 public:
  explicit ProblemCollector(const CalculatorSpec& calculator) {
    for (std::size_t k = 0; k < calculator.inputs.size(); ++k) {
      if (calculator.inputs[k].alternative) alternatives_ |= 1U << k;
    }
  }

  void start() {
    problem_ = {ProblemKind::NONE, -1, 0, {}};
    given_ = 0;
  }

  // Reading `k`'s status (NONE for a reading). A missing alternative is one
  // not given.
  bool reading(std::size_t k, ProblemKind status) {
    if ((alternatives_ >> k & 1U) != 0) {
      if (status == ProblemKind::NONE) ++given_;
      if (status == ProblemKind::NONE || status == ProblemKind::MISSING) return true;
    } else if (status == ProblemKind::NONE) {
      return true;
    }
    problem_ = {status, static_cast<int>(k), 0, {}};
    return false;
  }
  // After the last reading: a row gives exactly one of a group of
  // alternatives.
  bool readings_end() {
    if (alternatives_ == 0 || given_ == 1) return true;
    problem_ = {ProblemKind::ALTERNATIVES, -1, given_, {}};
    return false;
  }
  // The calculation's end: a reading that its dialogue would have asked for
  // again (`rejected`, the input's index, or -1) is OUT_OF_RANGE, and then
  // a fault.
  bool calculation_end(const Fault& fault, int rejected) {
    if (rejected >= 0) {
      problem_ = {ProblemKind::OUT_OF_RANGE, rejected, 0, {}};
    } else if (fault) {
      problem_ = {ProblemKind::FAULT, -1, 0, fault};
    }
    return !problem_;
  }
  bool calculation_end(const Outcome& outcome) {
    return calculation_end(outcome.fault, outcome.rejected);
  }

  const RowProblem& problem() const { return problem_; }

 private:
  static_assert(MAX_INPUTS <= 32);
  std::uint32_t alternatives_ = 0;  // the inputs of a group of alternatives, a bit each
  RowProblem problem_;
  int given_ = 0;  // the alternatives given
};

// A row's status in every face's words: "missing: dew_point", "not a
// number: dew_point: \"abc\"", "out of range: wind_speed: \"-2.03\"", an
// alternatives problem, the fault's text ("Overflow in saturation vapour
// pressure"); empty for NONE. `cell` is the text of the reading at fault as
// the face has it, quoted by quoted_for_message. FIELDS and UNCLOSED_QUOTE
// are the batch filter's own, which it words itself (their kinds' names
// here).
std::string problem_text(const CalculatorSpec& calculator, const RowProblem& problem,
                         std::string_view cell);

// A row's status when it gives `given` of the calculator's alternatives
// other than one: "neither of relative_humidity and wet_bulb given".
std::string alternatives_problem(const CalculatorSpec& calculator, int given);
// The inputs of the calculator's group of alternatives, `separator` between
// them: "relative_humidity or wet_bulb".
std::string alternative_names(const CalculatorSpec& calculator, std::string_view separator);

// A cell's text as a row's problem quotes it: in double quotes, at most its
// first QUOTED_CHARACTERS characters (of UTF-8, each byte that is no part of
// one counting as one), then "..." inside the quotes, so that a long value
// makes no long message. The cut is never inside a character, so that a
// message escaping its controls never splits an escape either.
inline constexpr std::size_t QUOTED_CHARACTERS = 80;
std::string quoted_for_message(std::string_view text);
// The same text cut so, without the quotes, for a name that a message shows.
std::string shown_for_message(std::string_view text);

}  // namespace tarnwick
