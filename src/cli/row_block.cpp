/*
 * Sizes a block's buffers once and hands the gathered readings to the engine. Rows and readings
 * are added first, then calculate() fills the problems and results, which are read before clear()
 * starts the next block.
 */
#include "cli/row_block.h"

#include <algorithm>

namespace tarnwick {

// A cell's place takes 8 bytes, so wide rows lower the row count: 10 cells allow the full 256, 200
// allow 262144 / 1600 = 163.
RowBlock::RowBlock(const CalculatorSpec& calculator, std::size_t cells, bool references,
                   bool supersaturated)
    : calculator_(calculator),
      inputs_(calculator.inputs.size()),
      fields_(calculator.results.size()),
      references_(references ? calculator.references.size() : 0),
      supersaturated_(supersaturated && calculator.supersaturated_column),
      cells_per_row_(cells),
      rows_(std::clamp<std::size_t>(BYTES / (8 * std::max<std::size_t>(cells, 1)), 1, ROWS)),
      arena_(new char[BYTES]),
      cells_(cells <= MAX_CELLS ? 2 * cells * rows_.size() : 0),
      values_(inputs_ * ROWS),
      units_(inputs_ * ROWS),
      statuses_(inputs_ * ROWS),
      columns_(inputs_),
      problems_(ROWS),
      results_(fields_ * ROWS),
      supersaturated_rows_(supersaturated_ ? ROWS : 0),
      reference_values_(references_ * ROWS) {}

void RowBlock::calculate(Engine& engine, std::span<const std::size_t> order) {
  const std::size_t rows = readings_;
  if (rows == 0) return;
  for (std::size_t k = 0; k < inputs_; ++k) {
    columns_[k] = {std::span(values_).subspan(k * ROWS, rows),
                   std::span(units_).subspan(k * ROWS, rows),
                   std::span(statuses_).subspan(k * ROWS, rows)};
  }
  // Results are packed by the rows present, unlike the inputs: with 3 rows, field 1 starts at 3
  // but input 1 at 256. results() strides by readings_, so no reading may be added in between.
  BlockResults results{std::span(problems_).first(rows), std::span(results_).first(fields_ * rows)};
  if (supersaturated_) results.supersaturated = std::span(supersaturated_rows_).first(rows);
  if (references_ != 0) {
    results.reference_values = std::span(reference_values_).first(references_ * rows);
  }
  engine.calculate({rows, columns_, order, references_ != 0}, results);
}

}  // namespace tarnwick
