// The results of one calculation as the command line and the batch filter
// write them: after the input columns of a CSV row, or as the members of a
// JSON object. One header and one row shape for both faces.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "catalog/calculators.h"
#include "catalog/result_columns.h"
#include "io/output.h"

namespace tarnwick {

// One row's results as a face holds them: its fields' values, `stride`
// apart (a block's other rows lie between them), with their shapes; the
// notice of supersaturated air; and today's references, `stride` apart too
// (null where the row has none).
struct RowResults {
  const Real* values = nullptr;
  std::size_t stride = 1;
  const FieldShape* shapes = nullptr;
  std::size_t count = 0;
  bool supersaturated = false;
  const ReferenceValue* references = nullptr;

  static RowResults of(const Outcome& outcome) {
    return {outcome.values.data(),  1,
            outcome.shapes.data(),  outcome.count,
            outcome.supersaturated, outcome.references_taken ? outcome.references.data() : nullptr};
  }
};

class ResultRow {
 public:
  // `columns` are the result columns written, in order, with their names
  // (the supersaturation flag among them where chosen); `status` names the
  // status column.
  ResultRow(std::span<const ResultColumn> columns, std::string_view status, char delimiter);

  // The result columns and the status, each after a delimiter.
  void write_csv_header(Output& out) const;
  // Their cells: empty where there are no results. The status may come in
  // pieces, so that a long one is written from where it lies.
  void write_csv(Output& out, const Outcome& outcome, bool results, std::string_view status) const {
    write_csv(out, RowResults::of(outcome), results, std::span<const std::string_view>(&status, 1));
  }
  void write_csv(Output& out, const RowResults& row, bool results,
                 std::span<const std::string_view> status) const;

  // "name":cell members for the results, null where there are none; each
  // after a comma unless `first`, which they clear.
  void write_json_results(Output& out, const Outcome& outcome, bool results, bool& first) const {
    write_json_results(out, RowResults::of(outcome), results, first);
  }
  void write_json_results(Output& out, const RowResults& row, bool results, bool& first) const;
  // The status member (null when it is empty).
  void write_json_status(Output& out, std::string_view status, bool& first) const {
    write_json_status(out, std::span<const std::string_view>(&status, 1), first);
  }
  void write_json_status(Output& out, std::span<const std::string_view> status, bool& first) const;

 private:
  std::span<const ResultColumn> columns_;
  std::string_view status_;
  char delimiter_;
  // A delimiter that can stand in a number is kept out of the cells by quotes.
  bool quote_numbers_;
};

}  // namespace tarnwick
