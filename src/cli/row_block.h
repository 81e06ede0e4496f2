// The rows of a block between their reading and their writing: each row's
// readings in the columns an engine takes, and what writing the row needs
// (its record as read, its cells, its line) copied out of the CSV reader,
// whose buffer goes on to the next record. The copies lie in one arena
// whose room is taken once, and a cell is a place in its record's copy
// unless its value is made from its bytes: a block costs no allocation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "catalog/calculators.h"
#include "catalog/engine.h"
#include "catalog/problem_kind.h"
#include "catalog/row_problem.h"
#include "cli/result_row.h"

namespace tarnwick {

class RowBlock {
 public:
  // The most rows of a block: enough that the engine's lanes pay, few
  // enough that the copies stay in the cache.
  static constexpr std::size_t ROWS = 256;
  // The most bytes the copies of a block take, and the longest record
  // copied: a longer one is written from the reader's buffer, alone.
  static constexpr std::size_t BYTES = std::size_t{256} << 10;
  static constexpr std::size_t KEPT_RECORD_BYTES = std::size_t{16} << 10;

  struct Row {
    std::uint64_t line = 0;    // where its record starts
    std::uint32_t fields = 0;  // as read
    // Where the columns end in the record of a row with more fields than
    // the columns: its extra fields follow.
    std::uint32_t cut = 0;
    // A problem the filter finds before the readings (FIELDS or
    // UNCLOSED_QUOTE), or NONE.
    ProblemKind own = ProblemKind::NONE;
    std::int32_t readings = -1;  // its row in the engine's block, or -1 for none
    std::uint32_t record_begin = 0;
    std::uint32_t record_size = 0;
    std::uint32_t cells = 0;  // its first place in cells_
  };

  // Each row keeps `cells` cells (by the face's numbering, 0 up); the
  // engine gives the references where `references`, and the notice of
  // supersaturated air where `supersaturated`.
  RowBlock(const CalculatorSpec& calculator, std::size_t cells, bool references,
           bool supersaturated);

  std::span<const Row> rows() const { return {rows_.data(), count_}; }
  bool empty() const { return count_ == 0; }
  // Whether a row whose record is `record_bytes` long is copied at all, and
  // whether the block has room for it: its cells take no more room than
  // its record.
  bool keeps(std::size_t record_bytes) const {
    return record_bytes <= KEPT_RECORD_BYTES && cells_per_row_ <= MAX_CELLS;
  }
  bool full_for(std::size_t record_bytes) const {
    return count_ == rows_.size() || used_ + 2 * record_bytes > BYTES;
  }

  // A row more. Its cells' places are those kept: a face reads only those.
  Row& add(std::uint64_t line, std::size_t fields) {
    Row& row = rows_[count_];
    row = Row{line, static_cast<std::uint32_t>(fields),
              0,    ProblemKind::NONE,
              -1,   0,
              0,    static_cast<std::uint32_t>(2 * cells_per_row_ * count_)};
    ++count_;
    return row;
  }
  // Kept before any of its cells.
  void keep_record(Row& row, std::string_view record) {
    row.record_begin = static_cast<std::uint32_t>(used_);
    row.record_size = static_cast<std::uint32_t>(record.size());
    std::memcpy(arena_.get() + used_, record.data(), record.size());
    used_ += record.size();
  }
  // A cell that is the bytes of the record as read, at `begin` in it.
  void keep_cell_in_record(const Row& row, std::size_t cell, std::size_t begin, std::size_t size) {
    std::uint32_t* const place = &cells_[row.cells + 2 * cell];
    place[0] = static_cast<std::uint32_t>(row.record_begin + begin);
    place[1] = static_cast<std::uint32_t>(size);
  }
  void keep_empty_cell(const Row& row, std::size_t cell) {
    std::uint32_t* const place = &cells_[row.cells + 2 * cell];
    place[0] = 0;
    place[1] = 0;
  }
  // A cell of its own bytes.
  void keep_cell(const Row& row, std::size_t cell, std::string_view text) {
    std::uint32_t* const place = &cells_[row.cells + 2 * cell];
    place[0] = static_cast<std::uint32_t>(used_);
    place[1] = static_cast<std::uint32_t>(text.size());
    std::memcpy(arena_.get() + used_, text.data(), text.size());
    used_ += text.size();
  }
  // The row's readings, one for each of the calculator's inputs, for the
  // engine.
  void add_readings(Row& row, std::span<const Reading> readings) {
    const std::size_t i = readings_;
    row.readings = static_cast<std::int32_t>(readings_++);
    for (std::size_t k = 0; k < inputs_; ++k) {
      values_[k * ROWS + i] = readings[k].value;
      units_[k * ROWS + i] = readings[k].unit;
      statuses_[k * ROWS + i] = readings[k].status;
    }
  }

  // The engine's work on the rows with readings: their problems, results
  // and references. `order` is the order in which a row's first problem is
  // looked for.
  void calculate(Engine& engine, std::span<const std::size_t> order);

  std::string_view record(const Row& row) const {
    return {arena_.get() + row.record_begin, row.record_size};
  }
  std::string_view cell(const Row& row, std::size_t cell) const {
    const std::uint32_t* const place = &cells_[row.cells + 2 * cell];
    return {arena_.get() + place[0], place[1]};
  }
  // After calculate(): the problem of a row with readings, and its results.
  const RowProblem& problem(const Row& row) const {
    return problems_[static_cast<std::size_t>(row.readings)];
  }
  RowResults results(const Row& row) const {
    if (row.readings < 0) return {};
    const auto i = static_cast<std::size_t>(row.readings);
    return {results_.data() + i,
            readings_,
            calculator_.shapes.data(),
            fields_,
            supersaturated_ && supersaturated_rows_[i] != 0,
            references_ != 0 ? reference_values_.data() + i : nullptr};
  }

  // Ready for the next block.
  void clear() {
    count_ = 0;
    readings_ = 0;
    used_ = 0;
  }

 private:
  const CalculatorSpec& calculator_;
  const std::size_t inputs_;
  const std::size_t fields_;
  const std::size_t references_;  // the reference columns wanted, or 0
  const bool supersaturated_;
  const std::size_t cells_per_row_;
  // A row keeps at most this many cells, whose places take a few bytes
  // each; a row of more is written from the reader's buffer.
  static constexpr std::size_t MAX_CELLS = KEPT_RECORD_BYTES / 8;

  std::vector<Row> rows_;  // as many as the cells' places allow, up to ROWS
  std::size_t count_ = 0;
  std::unique_ptr<char[]> arena_;
  std::size_t used_ = 0;
  std::vector<std::uint32_t> cells_;  // of each row its cells' places: begin and size

  // The engine's block: input k of row i at k x ROWS + i.
  std::size_t readings_ = 0;
  std::vector<Real> values_;
  std::vector<Unit> units_;
  std::vector<ProblemKind> statuses_;
  std::vector<ReadingColumn> columns_;
  // Its results, as the engine lays them for a block of readings_ rows.
  std::vector<RowProblem> problems_;
  std::vector<Real> results_;
  std::vector<std::uint8_t> supersaturated_rows_;
  std::vector<ReferenceValue> reference_values_;
};

}  // namespace tarnwick
