/*
 * Plans how a table's columns feed a calculator, then reads the awkward cells of its rows. Planner
 * works through the steps in run, which build up one ColumnPlan, and the first step that fails
 * leaves its message in PlannedColumns::error and stops the rest. Columns named by the options are
 * placed before those recognised by their own names; then come units, constants, the check that
 * enough is given, and the output names. RowReader later uses the finished plan by reference: its
 * inline code handles ordinary cells and calls unread_cell for the others.
 */
#include "catalog/row_plan.h"

#include <algorithm>
#include <optional>

#include "catalog/column_names.h"

namespace tarnwick {
namespace {

std::string trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return std::string(text);
}

// At most this many of a header's names are listed in a message.
constexpr std::size_t NAMES_LISTED = 20;

std::string shown(std::string_view text) { return shown_for_message(text); }

std::string quoted_list(std::span<const std::string> names, std::span<const std::size_t> columns) {
  std::string list;
  for (std::size_t i = 0; i < columns.size() && i < NAMES_LISTED; ++i) {
    list += (i == 0 ? "" : ", ") + shown(names[columns[i]]);
  }
  if (columns.size() > NAMES_LISTED) {
    list += " and " + std::to_string(columns.size() - NAMES_LISTED) + " others";
  }
  return list;
}

std::string name_list(std::span<const std::string> names) {
  std::vector<std::size_t> all(names.size());
  for (std::size_t c = 0; c < names.size(); ++c) all[c] = c;
  return names.empty() ? std::string("none") : quoted_list(names, all);
}

// The name of an input's column with its first unit, as in "dew_point_f".
std::string name_with_unit(const InputSpec& input) {
  const QuantitySpec& quantity = quantity_spec(input.quantity);
  if (!quantity.needs_unit) return column_name(input);
  return column_name(input) + "_" + std::string(quantity.units.front().suffixes.front());
}

// A name for a result's column is one for an input's column too when their
// comparable forms are the same.
bool same_column_name(std::string_view a, std::string_view b) {
  return normal_name(trimmed(a)) == normal_name(trimmed(b));
}

// Good for a single run, which moves the result out. It keeps references to the calculator and the
// options, so both must outlive it, and the calculator may have at most MAX_INPUTS inputs, as the
// arrays here are indexed by input without a check.
class Planner {
 public:
  Planner(const CalculatorSpec& calculator, std::vector<std::string> names,
          const ColumnOptions& options)
      : calculator_(calculator), options_(options), forms_(*options.forms) {
    ColumnPlan& plan = planned_.plan;
    plan.names = std::move(names);
    // Left at its default the array would hold 0, which is a real column; the later steps test for
    // a negative number.
    plan.column.fill(-1);
    plan.expected_fields = plan.names.size();
    plan.missing = options.missing;
    // Only the pointer is copied, so the forms must live as long as the plan is used.
    plan.forms = options.forms;
    plan.status_column = options.status_column;
    taken_.assign(plan.names.size(), -1);
    name_units_.fill(Unit::NONE);
  }

  PlannedColumns run() {
    // The order matters: match_names skips what map_columns has taken, take_units and
    // take_constants look at the columns found, check_given needs both columns and constants, and
    // name_outputs adjusts the results that choose picked. The || stops at the first failure, so a
    // plan returned with an error is only partly filled.
    if (!choose() || !map_columns() || !match_names() || !take_units() || !take_constants() ||
        !check_given() || !name_outputs()) {
      return std::move(planned_);
    }
    ColumnPlan& plan = planned_.plan;
    const auto& inputs = calculator_.inputs;
    for (std::size_t k = 0; k < inputs.size(); ++k) {
      // With inputs 0, 1 and 2 at columns 2, -1 and 0, order starts as 0, 2 with used at 2, and
      // the sort turns it into 2, 0. Entries from used onwards mean nothing.
      if (plan.column[k] >= 0) plan.order[plan.used++] = k;
    }
    std::sort(plan.order.begin(), plan.order.begin() + plan.used,
              [&plan](std::size_t a, std::size_t b) { return plan.column[a] < plan.column[b]; });
    return std::move(planned_);
  }

 private:
  bool fail(std::string message) {
    planned_.error = std::move(message);
    return false;
  }
  const std::vector<std::string>& names() const { return planned_.plan.names; }

  bool choose() {
    ChosenResults chosen =
        choose_results(calculator_, options_.results, forms_, options_.references);
    if (!chosen.error.empty()) return fail(chosen.error);
    planned_.plan.result_columns = std::move(chosen.columns);
    return true;
  }

  // The columns the options name, each found exactly or by its comparable form.
  bool map_columns() {
    ColumnPlan& plan = planned_.plan;
    for (std::size_t k = 0; k < calculator_.inputs.size(); ++k) {
      const std::string& wanted = options_.columns[k];
      if (wanted.empty()) continue;
      const InputSpec& input = calculator_.inputs[k];
      const std::string form = forms_.map(column_name(input), wanted);
      const ColumnMatch match = find_column(names(), wanted);
      if (match.column < 0 && !match.ties.empty()) {
        return fail(form + ": the columns " + quoted_list(names(), match.ties) +
                    " all match; rename one, or name it exactly");
      }
      if (match.column < 0) {
        std::string message =
            form + ": no column '" + shown(wanted) + "'; the columns are " + name_list(names());
        const std::vector<std::size_t> closest = closest_columns(names(), wanted, input.quantity);
        if (!closest.empty()) {
          message +=
              "; the closest: " +
              quoted_list(names(),
                          std::span(closest).first(std::min<std::size_t>(closest.size(), 3)));
        }
        return fail(message);
      }
      const auto c = static_cast<std::size_t>(match.column);
      if (taken_[c] >= 0) {
        return fail(forms_.map(column_name(calculator_.inputs[static_cast<std::size_t>(taken_[c])]),
                               wanted) +
                    " and " + form + " name the same column '" + shown(names()[c]) +
                    "'; a column gives one reading");
      }
      taken_[c] = static_cast<int>(k);
      plan.column[k] = match.column;
      // A name without a recognised unit is no error here: NONE leaves the unit to the options or
      // the cells.
      name_units_[k] = unit_in_name(names()[c], input.quantity).value_or(Unit::NONE);
    }
    return true;
  }

  // The other inputs by the columns' own names.
  bool match_names() {
    ColumnPlan& plan = planned_.plan;
    const auto& inputs = calculator_.inputs;
    for (std::size_t c = 0; c < names().size(); ++c) {
      if (taken_[c] >= 0) continue;
      const std::string normal = normal_name(trimmed(names()[c]));
      const NameParts parts = split_unit(names()[c]);
      for (std::size_t k = 0; k < inputs.size(); ++k) {
        // An input mapped by the options is settled, so another column with its plain name is
        // passed over instead of counting as a second source.
        if (!options_.columns[k].empty()) continue;
        const std::string base = column_name(inputs[k]);
        // Stays empty while the name does not match, but becomes Unit::NONE for a match that names
        // no unit.
        std::optional<Unit> unit;
        if (normal == base) {
          unit = Unit::NONE;
        } else if (parts.parenthesised && normal_name(parts.base) == base) {
          unit = unit_in_name(names()[c], inputs[k].quantity);
        } else if (normal.size() > base.size() + 1 && normal.compare(0, base.size(), base) == 0 &&
                   normal[base.size()] == '_') {
          // For "dew_point_f" and the base "dew_point" the suffix starts at index 10 and is "f".
          // The size test asks for at least one character after the underscore, and a tail that is
          // no unit of the quantity leaves the column unmatched.
          unit = unit_suffix(std::string_view(normal).substr(base.size() + 1), inputs[k].quantity);
        }
        if (!unit) continue;
        // Mapped inputs were skipped above, so this is an earlier column of the same loop, as with
        // "temperature_f" and "temperature_c" in one header.
        if (plan.column[k] >= 0) {
          return fail("columns '" + shown(names()[static_cast<std::size_t>(plan.column[k])]) +
                      "' and '" + shown(names()[c]) + "' both give " + base +
                      "; name the one to use with " + forms_.map(base, shown(names()[c])));
        }
        plan.column[k] = static_cast<int>(c);
        taken_[c] = static_cast<int>(k);
        name_units_[k] = *unit;
      }
    }
    return true;
  }

  // A column's unit from its name or the options, which must agree.
  bool take_units() {
    ColumnPlan& plan = planned_.plan;
    for (std::size_t k = 0; k < calculator_.inputs.size(); ++k) {
      const Unit given = options_.units[k];
      const InputSpec& input = calculator_.inputs[k];
      // Comes before the test for a column: an input with a constant and no column would otherwise
      // be skipped, and the unit dropped without a word.
      if (given != Unit::NONE && options_.constants[k]) {
        return fail(forms_.units(column_name(input), unit_name(given, input.quantity)) + ": " +
                    column_name(input) + " is " +
                    forms_.constant(input, options_.constants[k]->text) +
                    " for every row, which has its own unit");
      }
      if (plan.column[k] < 0) continue;
      const Unit named = name_units_[k];
      if (named != Unit::NONE && given != Unit::NONE && named != given) {
        return fail("the column '" + shown(names()[static_cast<std::size_t>(plan.column[k])]) +
                    "' is in " + unit_name(named, input.quantity) + " by its name, and " +
                    forms_.units(column_name(input), unit_name(given, input.quantity)) + " says " +
                    unit_name(given, input.quantity) + "; drop one");
      }
      // Where both are given they are equal by now. Where both are NONE, each cell has to carry
      // its own unit if the quantity needs one.
      plan.unit[k] = named != Unit::NONE ? named : given;
    }
    return true;
  }

  bool take_constants() {
    ColumnPlan& plan = planned_.plan;
    for (std::size_t k = 0; k < calculator_.inputs.size(); ++k) {
      if (!options_.constants[k]) continue;
      const InputSpec& input = calculator_.inputs[k];
      const ConstantReading& constant = *options_.constants[k];
      const std::string form = forms_.constant(input, constant.text);
      // The column may have been found by its name alone, so this also stops a constant from
      // quietly overriding a reading that the header offers.
      if (plan.column[k] >= 0) {
        return fail(
            form + " gives every row's " + column_name(input) + ", and so does the column '" +
            shown(names()[static_cast<std::size_t>(plan.column[k])]) + "'; give one of them");
      }
      // Judged once, while planning: RowReader::read copies the constant into each row and records
      // it without a problem.
      if (!reading_in_range(calculator_, k, constant.reading)) {
        return fail(form + " is out of range: the " + std::string(calculator_.title) +
                    " calculator takes " + std::string(input.range()));
      }
      plan.constant[k] = constant.reading;
      plan.constant_inputs[plan.constants++] = k;
    }
    return true;
  }

  // Every input that needs a reading has a column or a constant.
  bool check_given() {
    const ColumnPlan& plan = planned_.plan;
    const auto& inputs = calculator_.inputs;
    std::vector<std::size_t> given_alternatives;
    bool any_alternative = false;
    for (std::size_t k = 0; k < inputs.size(); ++k) {
      const bool given = plan.column[k] >= 0 || plan.constant[k].has_value();
      // The inputs marked alternative form one group, of which at least one must be given; any
      // other input is required by itself. Several alternative columns pass here, and each row
      // must then give just one of them.
      if (inputs[k].alternative) {
        any_alternative = true;
        if (given) given_alternatives.push_back(k);
      } else if (!given) {
        return fail(no_column(column_name(inputs[k]), {k}));
      }
    }
    if (any_alternative && given_alternatives.empty()) {
      std::vector<std::size_t> group;
      for (std::size_t k = 0; k < inputs.size(); ++k) {
        if (inputs[k].alternative) group.push_back(k);
      }
      return fail(no_column(alternative_names(calculator_, " or "), group));
    }
    // A constant stands for the whole group: a column of another of its
    // inputs would give every row both.
    if (given_alternatives.size() > 1) {
      for (const std::size_t k : given_alternatives) {
        // Two or more alternatives are fine while they are all columns, since a row can leave one
        // blank. A constant is present in each row, so the first one found is an error together
        // with the other alternatives given.
        if (!plan.constant[k]) continue;
        std::string others;
        for (const std::size_t j : given_alternatives) {
          if (j == k) continue;
          others += (others.empty() ? "" : " and ") +
                    (plan.constant[j]
                         ? forms_.constant(inputs[j], options_.constants[j]->text)
                         : "the column '" +
                               shown(names()[static_cast<std::size_t>(plan.column[j])]) + "'");
        }
        return fail(forms_.constant(inputs[k], options_.constants[k]->text) + " and " + others +
                    " give both of " + alternative_names(calculator_, " and ") +
                    " for every row; give one");
      }
    }
    return true;
  }

  // "no column for dew_point; the columns are ...; the closest: dwpf; name
  // its column with --map dew_point=dwpf, or call it dew_point_f".
  std::string no_column(const std::string& what, const std::vector<std::size_t>& inputs) const {
    std::vector<std::size_t> closest;
    for (const std::size_t k : inputs) {
      const InputSpec& input = calculator_.inputs[k];
      for (const std::size_t c : closest_columns(names(), column_name(input), input.quantity)) {
        if (taken_[c] < 0 && std::find(closest.begin(), closest.end(), c) == closest.end()) {
          closest.push_back(c);
        }
      }
    }
    if (closest.size() > 3) closest.resize(3);
    const InputSpec& first = calculator_.inputs[inputs.front()];
    std::string message = "no column for " + what + "; the columns are " + name_list(names());
    if (!closest.empty()) message += "; the closest: " + quoted_list(names(), closest);
    message +=
        "; name its column with " +
        forms_.map(column_name(first), closest.empty() ? "COLUMN" : shown(names()[closest[0]])) +
        ", or call it " + name_with_unit(first);
    return message;
  }

  // The results' names, the status column's, and no output column named
  // like an input column or like another.
  bool name_outputs() {
    ColumnPlan& plan = planned_.plan;
    const auto& inputs = calculator_.inputs;
    // A result named like a column that feeds the calculation is the
    // report's echo of it, and takes the suffix _report.
    const auto echo = [&](std::string name) {
      for (std::size_t k = 0; k < inputs.size(); ++k) {
        // Only columns that feed an input count. A written result named like an unrelated column
        // keeps its name here and fails the clash check below.
        if (plan.column[k] >= 0 &&
            same_column_name(names()[static_cast<std::size_t>(plan.column[k])], name)) {
          name += "_report";
        }
      }
      return name;
    };
    for (const std::string_view result : calculator_.results) {
      plan.result_names.push_back(echo(std::string(result)));
    }
    for (ResultColumn& column : plan.result_columns) {
      // A name that the user chose stays as typed, so a clash with a column becomes an error
      // instead of gaining a suffix.
      if (!column.renamed) column.name = echo(column.name);
    }
    struct Output {
      // Points into the plan, so result_columns and status_column must not change while `outputs`
      // is in use.
      const std::string* name;
      std::string advice;
    };
    std::vector<Output> outputs;
    for (const ResultColumn& column : plan.result_columns) {
      // The advice needs the calculator's own name, because column.name may by now be a rename or
      // end in _report.
      const std::string own = own_name(calculator_, column);
      outputs.push_back(
          {&column.name, "name the result otherwise with " + forms_.results(own, "NEW")});
    }
    if (plan.status_column.empty()) return fail("the status column needs a name");
    outputs.push_back({&plan.status_column,
                       "name the status column otherwise with " +
                           forms_.status_column(std::string(calculator_.alias) + "_status")});
    std::string added;
    for (const Output& output : outputs) added += (added.empty() ? "" : ", ") + *output.name;
    for (std::size_t c = 0; c < names().size(); ++c) {
      for (const Output& output : outputs) {
        if (same_column_name(names()[c], *output.name)) {
          return fail("the input already has a column '" + shown(names()[c]) +
                      "' (is it this filter's own output?); the output adds " + added + "; " +
                      output.advice);
        }
      }
    }
    // Each pair is met once. The status column was added last, so when it clashes with a result
    // the advice is to rename the status column.
    for (std::size_t a = 0; a < outputs.size(); ++a) {
      for (std::size_t b = a + 1; b < outputs.size(); ++b) {
        if (same_column_name(*outputs[a].name, *outputs[b].name)) {
          return fail("two output columns are named '" + *outputs[b].name + "'; " +
                      outputs[b].advice);
        }
      }
    }
    return true;
  }

  static std::string unit_name(Unit unit, Quantity quantity) {
    for (const UnitSpec& entry : quantity_spec(quantity).units) {
      if (entry.unit == unit) return std::string(entry.names.front());
    }
    return "?";
  }

  const CalculatorSpec& calculator_;
  const ColumnOptions& options_;
  const OptionForms& forms_;
  PlannedColumns planned_;
  std::vector<int> taken_;  // the input each column gives, or -1
  // By input, the unit found in its column's name; kept apart from plan.unit so that take_units
  // can compare it with the option.
  std::array<Unit, MAX_INPUTS> name_units_{};
};

}  // namespace

PlannedColumns plan_columns(const CalculatorSpec& calculator, std::vector<std::string> names,
                            const ColumnOptions& options) {
  return Planner(calculator, std::move(names), options).run();
}

PlannedColumns plan_columns(const CalculatorSpec& calculator, std::vector<std::string> names,
                            std::span<const Unit> units) {
  ColumnOptions options;
  for (std::size_t k = 0; k < units.size() && k < options.units.size(); ++k) {
    options.units[k] = units[k];
  }
  // The local options may go once this returns: the plan holds copies, and its forms pointer leads
  // to the object of command_line_forms, not into the options.
  return plan_columns(calculator, std::move(names), options);
}

// Starts again from the text, after read_cell has found that the cell is missing or has no usable
// reading. The result is row.reading's, and false ends the row in RowReader::read.
bool RowReader::unread_cell(std::size_t k, std::string_view text, Reading& reading,
                            ProblemCollector& row) const {
  const InputSpec& input = calculator_.inputs[k];
  const MissingValues& missing = plan_.missing;
  bool is_missing = missing.matches_text(text);
  if (!is_missing) {
    reading = read_value(text, input.quantity, plan_.unit[k]);
    // A numeric code can only be recognised once the cell has been read as a number, so the text
    // match is tried first.
    is_missing = missing.has_numeric_codes() && missing.matches_number(text, reading);
  }
  // Discards a code's number, so that -999, say, does not stay behind as a reading. The status
  // passed on below is then that of a default Reading.
  if (is_missing) reading = Reading{};
  return row.reading(k, reading.status);
}

// Expects an input that has a column, and the text of the first row, which the message quotes. In
// a temperature column without a unit "68" gives the message, while "68F" and "abc" give none: the
// one has its unit, and the other is a problem of its row.
std::string RowReader::unit_problem_of(std::size_t k, std::string_view text) const {
  const InputSpec& input = calculator_.inputs[k];
  if (plan_.unit[k] != Unit::NONE || !needs_unit(input.quantity)) return {};
  if (plan_.missing.matches_text(text)) return {};
  const Reading reading = read_value(text, input.quantity, Unit::NONE);
  // A missing value's code may be a number without a unit, yet it says nothing about the column's
  // unit.
  if (reading.status != ProblemKind::NO_UNIT || plan_.missing.matches_number(text, reading)) {
    return {};
  }
  const QuantitySpec& quantity = quantity_spec(input.quantity);
  const std::string name = shown(plan_.names[static_cast<std::size_t>(plan_.column[k])]);
  return "the column '" + name + "' gives " + column_name(input) +
         " without a unit: none in its name, its first row's cell \"" + shown(text) +
         "\" has none, and no option gives one; say which with " +
         plan_.forms->units(column_name(input), quantity.units.front().names.front()) +
         " (the units are " + std::string(quantity.unit_list) + ")";
}

}  // namespace tarnwick
