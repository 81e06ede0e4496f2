/*
 * Turns a user's choice of results into output columns, or takes the calculator's full set when
 * nothing is chosen. Each choice is resolved to an index, checked against the columns already
 * taken, then named; the first bad choice ends the work with a message.
 */
#include "calculators/result_columns.h"

namespace tarnwick {
namespace {

constexpr std::string_view SUPERSATURATED_NAME = "supersaturated";

}  // namespace

std::string result_list(const CalculatorSpec& calculator) {
  std::string list;
  for (const std::string_view result : calculator.results) {
    list += (list.empty() ? "" : ", ") + std::string(result);
  }
  if (calculator.supersaturated_column) list += ", " + std::string(SUPERSATURATED_NAME);
  return list;
}

ChosenResults choose_results(const CalculatorSpec& calculator,
                             std::span<const ResultChoice> choices, const OptionForms& forms) {
  ChosenResults chosen;
  if (choices.empty()) {
    for (std::size_t r = 0; r < calculator.results.size(); ++r) {
      chosen.columns.push_back({static_cast<int>(r), std::string(calculator.results[r])});
    }
    if (calculator.supersaturated_column) {
      chosen.columns.push_back({SUPERSATURATED_RESULT, std::string(SUPERSATURATED_NAME)});
    }
    return chosen;
  }
  for (const ResultChoice& choice : choices) {
    const std::string wanted = normal_name(choice.name);
    // -2 means not found, since -1 is already SUPERSATURATED_RESULT.
    int found = -2;
    for (std::size_t r = 0; r < calculator.results.size(); ++r) {
      if (calculator.results[r] == wanted) found = static_cast<int>(r);
    }
    if (calculator.supersaturated_column && wanted == SUPERSATURATED_NAME) {
      found = SUPERSATURATED_RESULT;
    }
    if (found == -2) {
      // Columns resolved before the bad choice stay in `chosen`, so a caller must look at `error`
      // first.
      chosen.error = forms.results(choice.name, choice.rename) + ": " +
                     std::string(calculator.name) + " has no result '" + choice.name +
                     "'; its results are " + result_list(calculator);
      return chosen;
    }
    // Compares indexes, not output names: "thi" chosen plain and again under a rename is still a
    // duplicate.
    for (const ResultColumn& column : chosen.columns) {
      if (column.result == found) {
        chosen.error =
            forms.results(choice.name, choice.rename) + ": '" + choice.name + "' chosen twice";
        return chosen;
      }
    }
    // The flag's -1 must be caught before the cast, which would make it a huge index. The name
    // comes from the calculator's table, not from the user's spelling.
    const std::string own = found == SUPERSATURATED_RESULT
                                ? std::string(SUPERSATURATED_NAME)
                                : std::string(calculator.results[static_cast<std::size_t>(found)]);
    chosen.columns.push_back(
        {found, choice.rename.empty() ? own : choice.rename, !choice.rename.empty()});
  }
  return chosen;
}

}  // namespace tarnwick
