// Reading rows of observations by the calculator table: which column feeds
// which input, in which unit, what the results are called, and a row's
// cells into readings or the row's problem. The batch filter plans a CSV
// header with it; any face with named columns can.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calculators/calculators.h"

namespace tarnwick {

struct ColumnPlan {
  std::vector<std::string> names;         // as the header writes them
  std::array<int, MAX_INPUTS> column{};   // the column of each input, or -1
  std::array<Unit, MAX_INPUTS> unit{};    // the unit a column name or --units gives
  std::vector<std::string> result_names;  // the output's result columns
  std::size_t expected_fields = 0;
  // The inputs that have a column, in the order of their columns, so that
  // the first problem named is the first in the row.
  std::array<std::size_t, MAX_INPUTS> order{};
  std::size_t used = 0;
  bool alternatives = false;
};

struct PlannedColumns {
  ColumnPlan plan;
  std::string error;  // a usage message; empty when the columns will do
};

// Matches `names` to the calculator's inputs (letter case, "-" and "_" and
// surrounding blanks free, a unit suffix after "_"), takes each unit from
// the name or else from `units` (by input, NONE where not given), and names
// the result columns, a result named like an input column taking "_report".
PlannedColumns plan_columns(const CalculatorSpec& calculator, std::vector<std::string> names,
                            std::span<const Unit> units);

// What is wrong with a row. `input` is the input whose column is at fault,
// or -1 for the row as a whole.
struct RowProblem {
  int input = -1;
  std::size_t column = 0;
  std::string message;  // as the status cell says it
};

// A row's cells into `readings`, one for each input; false with `problem`
// set at the first cell, in column order, that gives no reading.
class RowReader {
 public:
  RowReader(const CalculatorSpec& calculator, const ColumnPlan& plan)
      : calculator_(calculator), plan_(plan) {}

  // `cell(column)` gives a column's text.
  template <typename Cell>
  bool read(Cell&& cell, std::span<Reading> readings, RowProblem& problem) const {
    int alternatives = 0;
    for (std::size_t n = 0; n < plan_.used; ++n) {
      const std::size_t k = plan_.order[n];
      const auto column = static_cast<std::size_t>(plan_.column[k]);
      if (!read_cell(k, cell(column), readings[k], alternatives, problem)) return false;
    }
    return !plan_.alternatives || alternatives == 1 || alternatives_given(alternatives, problem);
  }

  // The problem of a reading that the calculation rejected (its dialogue
  // would have asked for it again), quoting its cell.
  RowProblem rejected(int input, std::string_view text) const;

 private:
  // The common case inline: a cell that reads as it should.
  bool read_cell(std::size_t k, std::string_view text, Reading& reading, int& alternatives,
                 RowProblem& problem) const {
    const InputSpec& input = calculator_.inputs[k];
    if (!is_missing(text)) {
      reading = read_value(text, input.quantity, plan_.unit[k]);
      if (reading.status == ReadingStatus::OK) {
        if (input.alternative) ++alternatives;
        return true;
      }
    }
    return unread_cell(k, text, reading, problem);
  }
  // A cell that is missing or gives no reading: false with its problem,
  // except a missing alternative.
  bool unread_cell(std::size_t k, std::string_view text, Reading& reading,
                   RowProblem& problem) const;
  bool alternatives_given(int alternatives, RowProblem& problem) const;

  const CalculatorSpec& calculator_;
  const ColumnPlan& plan_;
};

}  // namespace tarnwick
