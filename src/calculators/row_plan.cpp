/*
 * Turns a header into a plan of which column feeds which input, and words what is wrong with a row
 * read by that plan. plan_columns comes first: it matches names to inputs, checks that the needed
 * inputs have a column, then settles the reading order and the output names, ending at the first
 * failure with an error text. A RowReader keeps references to the calculator and the plan, so both
 * must outlive it. Its inline read walks plan.order and comes to unread_cell or alternatives_given
 * only when a cell gives no reading or the group's count is not one.
 */
#include "calculators/row_plan.h"

#include <algorithm>
#include <optional>

namespace tarnwick {
namespace {

// Only blanks and tabs go; a text of nothing else becomes empty.
std::string trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return std::string(text);
}

// "relative_humidity or wet_bulb", for the inputs of the alternative group.
std::string alternative_names(const CalculatorSpec& calculator, const char* separator) {
  std::string names;
  for (const InputSpec& input : calculator.inputs) {
    if (input.alternative) names += (names.empty() ? "" : separator) + column_name(input);
  }
  return names;
}

}  // namespace

PlannedColumns plan_columns(const CalculatorSpec& calculator, std::vector<std::string> names,
                            std::span<const Unit> units) {
  PlannedColumns planned;
  ColumnPlan& plan = planned.plan;
  plan.names = std::move(names);
  plan.column.fill(-1);
  // Counted from plan.names because `names` has been moved from.
  plan.expected_fields = plan.names.size();
  // The error travels with a copy of the plan as far as it was filled, so a caller must look at
  // `error` before using `plan`.
  const auto fail = [&](std::string message) {
    planned.error = std::move(message);
    return planned;
  };
  const auto& inputs = calculator.inputs;
  std::string expected;
  for (const InputSpec& input : inputs) {
    expected += (expected.empty() ? "" : ", ") + column_name(input);
  }
  const std::string expected_note = "the columns for " + std::string(calculator.name) + " are " +
                                    expected +
                                    ", each with a unit suffix (temperature_f) or "
                                    "--units where its cells carry none";
  // The comparable form of each header name, kept beyond the matching because the checks on output
  // names below compare with it too.
  std::vector<std::string> normal(plan.names.size());
  for (std::size_t c = 0; c < plan.names.size(); ++c) {
    normal[c] = normal_name(trimmed(plan.names[c]));
    for (std::size_t k = 0; k < inputs.size(); ++k) {
      const std::string base = column_name(inputs[k]);
      std::optional<Unit> unit = Unit::NONE;
      if (normal[c] == base) {
        unit = Unit::NONE;
      } else if (normal[c].size() > base.size() + 1 &&
                 normal[c].compare(0, base.size(), base) == 0 && normal[c][base.size()] == '_') {
        // For "dew_point_f" and the base "dew_point", the suffix looked up is "f". A suffix that
        // is no unit of the input's quantity makes the column no match, not an error, so unrelated
        // columns may share a prefix.
        unit = unit_suffix(std::string_view(normal[c]).substr(base.size() + 1), inputs[k].quantity);
        if (!unit) continue;
      } else {
        continue;
      }
      // A second column for an input is refused, as with "temperature" beside "temperature_f",
      // since nothing tells which one should count.
      if (plan.column[k] >= 0) {
        return fail("columns '" + plan.names[static_cast<std::size_t>(plan.column[k])] + "' and '" +
                    plan.names[c] + "' both give " + base);
      }
      plan.column[k] = static_cast<int>(c);
      // A unit in the name wins over the one in `units`. With neither, NONE stays and the cells
      // must carry their own.
      plan.unit[k] = *unit != Unit::NONE ? *unit : (k < units.size() ? units[k] : Unit::NONE);
    }
  }
  bool any_alternative = false;
  bool alternative_given = false;
  for (std::size_t k = 0; k < inputs.size(); ++k) {
    if (inputs[k].alternative) {
      any_alternative = true;
      alternative_given = alternative_given || plan.column[k] >= 0;
    } else if (plan.column[k] < 0) {
      return fail("no column for " + column_name(inputs[k]) + "; " + expected_note);
    }
  }
  if (any_alternative && !alternative_given) {
    return fail("no column for " + alternative_names(calculator, " or ") + "; " + expected_note);
  }

  for (std::size_t k = 0; k < inputs.size(); ++k) {
    plan.alternatives = plan.alternatives || inputs[k].alternative;
    if (plan.column[k] >= 0) plan.order[plan.used++] = k;
  }
  // Only the first `used` entries count. If inputs 0 and 2 sit in columns 4 and 2, the order 0, 2
  // becomes 2, 0.
  std::sort(plan.order.begin(), plan.order.begin() + plan.used,
            [&plan](std::size_t a, std::size_t b) { return plan.column[a] < plan.column[b]; });

  // A result named like a column that feeds the calculation is the report's
  // echo of it, and takes the suffix _report.
  std::vector<std::string> outputs;
  for (const std::string_view result : calculator.results) {
    std::string name(result);
    for (std::size_t k = 0; k < inputs.size(); ++k) {
      // The whole normalized name must be equal, suffix included: a column "temperature_c" leaves
      // a result "temperature_f" as it is.
      if (plan.column[k] >= 0 && normal[static_cast<std::size_t>(plan.column[k])] == name) {
        name += "_report";
      }
    }
    outputs.push_back(name);
  }
  // Copied before the two columns below join the list, so result_names holds the calculator's
  // results alone.
  plan.result_names = outputs;
  if (calculator.supersaturated_column) outputs.emplace_back("supersaturated");
  outputs.emplace_back("status");
  std::string added;
  for (const std::string& name : outputs) added += (added.empty() ? "" : ", ") + name;
  // Every column is compared, including those that feed no input, and against the names after
  // "_report" was added.
  for (std::size_t c = 0; c < normal.size(); ++c) {
    for (const std::string& name : outputs) {
      if (normal[c] == name) {
        return fail("the input already has a column '" + plan.names[c] +
                    "' (is it this filter's own output?); the output adds " + added);
      }
    }
  }
  return planned;
}

bool RowReader::unread_cell(std::size_t k, std::string_view text, Reading& reading,
                            RowProblem& problem) const {
  const InputSpec& input = calculator_.inputs[k];
  const auto column = static_cast<std::size_t>(plan_.column[k]);
  if (is_missing(text)) {
    // read_cell does not touch the slot for a missing cell, so without this it would keep whatever
    // the caller left there, such as the row before's value.
    reading = Reading{};
    if (input.alternative) return true;
    problem = {static_cast<int>(k), column, "missing: " + column_name(input)};
    return false;
  }
  const char* what = "not a number";
  switch (reading.status) {
    case ReadingStatus::OK:
    case ReadingStatus::EMPTY:
    case ReadingStatus::NOT_A_NUMBER:
      break;
    case ReadingStatus::OUT_OF_RANGE:
      what = "out of range";
      break;
    case ReadingStatus::UNKNOWN_UNIT:
      what = "unknown unit";
      break;
    case ReadingStatus::NO_UNIT:
      what = "no unit";
      break;
  }
  problem = {static_cast<int>(k), column,
             std::string(what) + ": " + column_name(input) + ": \"" + std::string(text) + "\""};
  return false;
}

// Reached with a count other than one. A count of 0 gives "neither of relative_humidity and
// wet_bulb given"; a higher one gives "both of ...". The fault lies with no single cell, hence
// input -1.
bool RowReader::alternatives_given(int alternatives, RowProblem& problem) const {
  if (!plan_.alternatives || alternatives == 1) return true;
  problem = {-1, 0,
             (alternatives == 0 ? "neither of " : "both of ") +
                 alternative_names(calculator_, " and ") +
                 (alternatives == 0 ? " given" : " filled: give one")};
  return false;
}

// `input` must be an input that has a column in the plan, because its entry is used as a column
// number without a test for -1.
RowProblem RowReader::rejected(int input, std::string_view text) const {
  const auto k = static_cast<std::size_t>(input);
  return {
      input, static_cast<std::size_t>(plan_.column[k]),
      "out of range: " + column_name(calculator_.inputs[k]) + ": \"" + std::string(text) + "\""};
}

}  // namespace tarnwick
