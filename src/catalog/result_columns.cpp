/*
 * Settles which of a calculator's results are written, in which order and under which names.
 * choose_results turns the user's choices, or their absence, into ResultColumn entries that refer
 * to the calculator by index or by a negative marker. own_name turns such an entry back into the
 * calculator's own name, and wants_references looks for the marker. A bad choice ends the work
 * with a message in error.
 */
#include "catalog/result_columns.h"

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
  for (const ReferenceColumn& reference : calculator.references) {
    list += ", " + std::string(reference.name);
  }
  return list;
}

std::string own_name(const CalculatorSpec& calculator, const ResultColumn& column) {
  if (column.result == SUPERSATURATED_RESULT) return std::string(SUPERSATURATED_NAME);
  if (column.result == REFERENCE_RESULT) {
    return std::string(calculator.references[static_cast<std::size_t>(column.reference)].name);
  }
  return std::string(calculator.results[static_cast<std::size_t>(column.result)]);
}

bool wants_references(std::span<const ResultColumn> columns) {
  for (const ResultColumn& column : columns) {
    if (column.result == REFERENCE_RESULT) return true;
  }
  return false;
}

ChosenResults choose_results(const CalculatorSpec& calculator,
                             std::span<const ResultChoice> choices, const OptionForms& forms,
                             bool references) {
  ChosenResults chosen;
  // `references` counts only in this branch: once there are choices, a reference column is written
  // just where one of them names it.
  if (choices.empty()) {
    for (std::size_t r = 0; r < calculator.results.size(); ++r) {
      chosen.columns.push_back({static_cast<int>(r), std::string(calculator.results[r])});
    }
    if (calculator.supersaturated_column) {
      chosen.columns.push_back({SUPERSATURATED_RESULT, std::string(SUPERSATURATED_NAME)});
    }
    for (std::size_t k = 0; references && k < calculator.references.size(); ++k) {
      chosen.columns.push_back({REFERENCE_RESULT, std::string(calculator.references[k].name), false,
                                static_cast<int>(k)});
    }
    return chosen;
  }
  for (const ResultChoice& choice : choices) {
    const std::string wanted = normal_name(choice.name);
    // Has to differ from every index, which starts at 0, and from the markers -1 and -2, or a real
    // match would pass for none.
    constexpr int NONE = -100;
    int found = NONE;
    int reference = -1;
    for (std::size_t r = 0; r < calculator.results.size(); ++r) {
      // The choice is normalised but the calculator's name is not, so the table has to hold names
      // already in normal form.
      if (calculator.results[r] == wanted) found = static_cast<int>(r);
    }
    if (calculator.supersaturated_column && wanted == SUPERSATURATED_NAME) {
      found = SUPERSATURATED_RESULT;
    }
    for (std::size_t k = 0; k < calculator.references.size(); ++k) {
      if (calculator.references[k].name == wanted) {
        found = REFERENCE_RESULT;
        reference = static_cast<int>(k);
      }
    }
    if (found == NONE) {
      chosen.error = forms.results(choice.name, choice.rename) + ": " +
                     std::string(calculator.name) + " has no result '" + choice.name +
                     "'; its results are " + result_list(calculator);
      return chosen;
    }
    // One column for each choice so far, in their order.
    for (std::size_t c = 0; c < chosen.columns.size(); ++c) {
      const ResultColumn& column = chosen.columns[c];
      // Both numbers are needed: two different references share REFERENCE_RESULT and differ only
      // in their index. The output name plays no part, so one result under two renames is still
      // refused.
      if (column.result == found && column.reference == reference) {
        const std::string first = forms.results(choices[c].name, choices[c].rename);
        const std::string second = forms.results(choice.name, choice.rename);
        chosen.error = second + ": '" + choice.name + "' chosen twice";
        if (first != second) chosen.error += ", after " + first;
        return chosen;
      }
    }
    // The name is filled in afterwards because own_name reads result and reference from the column
    // itself.
    ResultColumn column{found, "", !choice.rename.empty(), reference};
    column.name = choice.rename.empty() ? own_name(calculator, column) : choice.rename;
    chosen.columns.push_back(std::move(column));
  }
  return chosen;
}

}  // namespace tarnwick
