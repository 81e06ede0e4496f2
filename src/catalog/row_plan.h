// Reading rows of observations by the calculator table: which column feeds
// which input, in which unit, which inputs take one reading for every row,
// which cells stand for a missing value, what the results are called, and a
// row's cells into readings or the row's problem. The batch filter plans a
// CSV header with it; any face with named columns can.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/calculators.h"
#include "catalog/missing_values.h"
#include "catalog/option_forms.h"
#include "catalog/result_columns.h"
#include "catalog/row_problem.h"

namespace tarnwick {

// A reading that every row takes, with its text as the user gave it.
struct ConstantReading {
  Reading reading;
  std::string text;
};

// What a face says about its columns beyond their names.
struct ColumnOptions {
  // The unit of an input's column where neither its name nor its cells
  // carry one (--units); NONE where not given.
  std::array<Unit, MAX_INPUTS> units{};
  // The column named for an input (--map), matched exactly first, then as
  // the header's own names match; empty where the names decide.
  std::array<std::string, MAX_INPUTS> columns;
  // A reading that every row takes for an input, in place of a column.
  std::array<std::optional<ConstantReading>, MAX_INPUTS> constants;
  MissingValues missing;
  // The results to write, in order; all of them where empty.
  std::vector<ResultChoice> results;
  // All of them with today's references after them (--reference).
  bool references = false;
  std::string status_column = "status";
  const OptionForms* forms = &command_line_forms();
};

struct ColumnPlan {
  std::vector<std::string> names;            // as the header writes them
  std::array<int, MAX_INPUTS> column{};      // the column of each input, or -1
  std::array<Unit, MAX_INPUTS> unit{};       // the unit a column name or --units gives
  std::vector<std::string> result_names;     // each result's column name, in the report's order
  std::vector<ResultColumn> result_columns;  // the ones written, in their order
  std::string status_column = "status";
  std::size_t expected_fields = 0;
  // The inputs that have a column, in the order of their columns, so that
  // the first problem named is the first in the row.
  std::array<std::size_t, MAX_INPUTS> order{};
  std::size_t used = 0;
  // The inputs that take one reading for every row, and their readings.
  std::array<std::optional<Reading>, MAX_INPUTS> constant{};
  std::array<std::size_t, MAX_INPUTS> constant_inputs{};
  std::size_t constants = 0;
  MissingValues missing;
  const OptionForms* forms = &command_line_forms();
};

struct PlannedColumns {
  ColumnPlan plan;
  std::string error;  // a usage message; empty when the columns will do
};

// Matches `names` to the calculator's inputs: a column that `options` names
// for an input, else one named like the input (letter case, "-" and "_" and
// surrounding blanks free) with or without a unit ("dew_point_f",
// "temperature (F)"). Each column's unit comes from `options.units`, else
// from its name; the two disagreeing is an error. Names the result columns
// (a result named like an input column takes "_report", unless renamed) and
// checks that none is named like an input column or another output column.
PlannedColumns plan_columns(const CalculatorSpec& calculator, std::vector<std::string> names,
                            const ColumnOptions& options);
// The same with units alone, as the columns were planned before the other
// options existed.
PlannedColumns plan_columns(const CalculatorSpec& calculator, std::vector<std::string> names,
                            std::span<const Unit> units);

// A row's cells into `readings`, one for each input, and their problems
// into `row`: false at the first cell, in column order, that gives no
// reading, or where the row gives other than one of its alternatives.
class RowReader {
 public:
  RowReader(const CalculatorSpec& calculator, const ColumnPlan& plan)
      : calculator_(calculator), plan_(plan) {}

  // `cell(column)` gives a column's text.
  template <typename Cell>
  bool read(Cell&& cell, std::span<Reading> readings, ProblemCollector& row) const {
    for (std::size_t n = 0; n < plan_.used; ++n) {
      const std::size_t k = plan_.order[n];
      const auto column = static_cast<std::size_t>(plan_.column[k]);
      if (!read_cell(k, cell(column), readings[k], row)) return false;
    }
    for (std::size_t n = 0; n < plan_.constants; ++n) {
      const std::size_t k = plan_.constant_inputs[n];
      readings[k] = *plan_.constant[k];
      row.reading(k, ProblemKind::NONE);
    }
    return row.readings_end();
  }

  // The row's status for `problem`, quoting the cell of the reading at fault.
  template <typename Cell>
  std::string status(const RowProblem& problem, Cell&& cell) const {
    const int column =
        problem.input >= 0 ? plan_.column[static_cast<std::size_t>(problem.input)] : -1;
    return problem_text(calculator_, problem,
                        column >= 0 ? std::string_view(cell(static_cast<std::size_t>(column)))
                                    : std::string_view());
  }

  // A usage message when a column that needs a unit has none from its name
  // or the options, and the first row's cell is a number without one
  // either; empty otherwise (later cells without a unit are row problems).
  template <typename Cell>
  std::string unit_problem(Cell&& cell) const {
    for (std::size_t n = 0; n < plan_.used; ++n) {
      const std::size_t k = plan_.order[n];
      const auto column = static_cast<std::size_t>(plan_.column[k]);
      std::string message = unit_problem_of(k, cell(column));
      if (!message.empty()) return message;
    }
    return {};
  }

 private:
  // The common case inline: a cell that reads as it should.
  bool read_cell(std::size_t k, std::string_view text, Reading& reading,
                 ProblemCollector& row) const {
    const InputSpec& input = calculator_.inputs[k];
    const MissingValues& missing = plan_.missing;
    if (!missing.matches_text(text)) {
      reading = read_value(text, input.quantity, plan_.unit[k]);
      if (reading.status == ProblemKind::NONE &&
          !(missing.has_numeric_codes() && missing.matches_number(text, reading))) {
        return row.reading(k, ProblemKind::NONE);
      }
    }
    return unread_cell(k, text, reading, row);
  }
  // A cell that is missing or gives no reading: its problem, which is the
  // row's but for a missing alternative.
  bool unread_cell(std::size_t k, std::string_view text, Reading& reading,
                   ProblemCollector& row) const;
  std::string unit_problem_of(std::size_t k, std::string_view text) const;

  const CalculatorSpec& calculator_;
  const ColumnPlan& plan_;
};

}  // namespace tarnwick
