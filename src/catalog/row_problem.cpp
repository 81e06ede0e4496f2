/*
 * Words a row's problem as the status text, and shortens long names and cells for messages.
 * problem_text chooses the form by kind: nothing, the alternatives sentence, the fault's own text,
 * the bare kind name, or the kind with the input's name and usually the quoted cell. The quoting
 * functions share one cut, quoted_length, so a name and a cell are shortened at the same place.
 */
#include "catalog/row_problem.h"

#include <algorithm>
#include <array>

#include "text/utf8.h"

namespace tarnwick {
namespace {

// Indexed by the value of ProblemKind, so the order here must follow the enumerators. NONE has no
// name; problem_text returns before looking one up.
constexpr std::array<std::string_view, PROBLEM_KINDS> PROBLEM_KIND_NAMES{
    "missing",      "not a number", "unknown unit", "no unit",       "out of range",
    "alternatives", "fault",        "fields",       "unclosed quote"};

// The length of a long name's or cell's start that a message quotes: its
// first QUOTED_CHARACTERS characters of UTF-8, never part of one, where a
// byte that is no part of a character counts as one (a message shows it as
// one escape).
std::size_t quoted_length(std::string_view text) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size();) {
    // Compares before counting: the 81st character returns its own start as the cut, while a text
    // of exactly 80 runs to its end and stays whole.
    if (characters++ == QUOTED_CHARACTERS) return i;
    // The minimum of 1 steps over a byte that starts no character; a length of 0 would loop
    // forever.
    i += std::max<std::size_t>(utf8_length(text.substr(i)), 1);
  }
  return text.size();
}

}  // namespace

std::string_view problem_kind_name(ProblemKind kind) {
  return PROBLEM_KIND_NAMES[static_cast<std::size_t>(kind)];
}

std::string problem_text(const CalculatorSpec& calculator, const RowProblem& problem,
                         std::string_view cell) {
  switch (problem.kind) {
    case ProblemKind::NONE:
      return {};
    case ProblemKind::ALTERNATIVES:
      return alternatives_problem(calculator, problem.alternatives);
    case ProblemKind::FAULT:
      return problem.fault.text();
    case ProblemKind::FIELDS:
    case ProblemKind::UNCLOSED_QUOTE:
      return std::string(problem_kind_name(problem.kind));
    case ProblemKind::MISSING:
    case ProblemKind::NOT_A_NUMBER:
    case ProblemKind::UNKNOWN_UNIT:
    case ProblemKind::NO_UNIT:
    case ProblemKind::OUT_OF_RANGE:
      // These kinds concern one reading, so problem.input must be a valid index below.
      break;
  }
  std::string text(problem_kind_name(problem.kind));
  text += ": ";
  text += column_name(calculator.inputs[static_cast<std::size_t>(problem.input)]);
  // A missing reading has no value worth quoting.
  if (problem.kind == ProblemKind::MISSING) return text;
  return text + ": " + quoted_for_message(cell);
}

std::string alternatives_problem(const CalculatorSpec& calculator, int given) {
  // Expects 0 or more than one: any count but 0 is worded as "both".
  return (given == 0 ? "neither of " : "both of ") + alternative_names(calculator, " and ") +
         (given == 0 ? " given" : " filled: give one");
}

std::string alternative_names(const CalculatorSpec& calculator, std::string_view separator) {
  std::string names;
  for (const InputSpec& input : calculator.inputs) {
    if (!input.alternative) continue;
    if (!names.empty()) names += separator;
    names += column_name(input);
  }
  return names;
}

std::string shown_for_message(std::string_view text) {
  const std::size_t length = quoted_length(text);
  if (length == text.size()) return std::string(text);
  return std::string(text.substr(0, length)) + "...";
}

std::string quoted_for_message(std::string_view text) {
  return "\"" + shown_for_message(text) + "\"";
}

}  // namespace tarnwick
