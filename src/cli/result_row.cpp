/*
 * Writes one row's results as the tail of a CSV row or as members of a JSON object. Both writers
 * walk the same column list and sort each column by its result code: the supersaturation flag, a
 * reference, or else an index into the row's values. Numbers and references get their text from
 * shared helpers, so a cell reads alike in both formats apart from CSV quotes. The JSON writers
 * pass on the caller's flag that tells whether a comma is due.
 */
#include "cli/result_row.h"

#include <algorithm>

#include "csv/csv_writer.h"
#include "text/format.h"

namespace tarnwick {
namespace {

// The report field's text, the cell of a result.
std::size_t write_cell(const RowResults& row, std::size_t r, char* out) {
  // Values are strided but shapes are not, since a block's rows share them: with a stride of 3,
  // result 2 is 6 values on and its shape is shapes[2].
  return write_field_text(row.values[r * row.stride], row.shapes[r].integers,
                          row.shapes[r].decimals, out);
}

// A reference's two decimals; empty where it is undefined for the readings,
// or the row gave no readings to work it out from.
std::string reference_cell(const RowResults& row, const ResultColumn& column) {
  if (row.references == nullptr) return {};
  return reference_text(row.references[static_cast<std::size_t>(column.reference) * row.stride]);
}

void member_name(Output& out, std::string_view name, bool& first) {
  if (!first) out.put(',');
  first = false;
  write_json_string(out, name);
  out.put(':');
}

}  // namespace

// The columns and the status name are kept as views, so the caller's must outlive this object.
// With '.' as the delimiter, an unquoted 1.5 would read as two cells; with ',' numbers go bare.
ResultRow::ResultRow(std::span<const ResultColumn> columns, std::string_view status, char delimiter)
    : columns_(columns),
      status_(status),
      delimiter_(delimiter),
      quote_numbers_((delimiter >= '0' && delimiter <= '9') || delimiter == '.' ||
                     delimiter == '-' || delimiter == '+' || delimiter == 'E') {}

void ResultRow::write_csv_header(Output& out) const {
  for (const ResultColumn& column : columns_) {
    out.put(delimiter_);
    write_csv_cell(out, column.name, delimiter_);
  }
  out.put(delimiter_);
  write_csv_cell(out, status_, delimiter_);
}

void ResultRow::write_csv(Output& out, const RowResults& row, bool results,
                          std::span<const std::string_view> status) const {
  const char d = delimiter_;
  for (const ResultColumn& column : columns_) {
    // The two special codes are no index into the values, so they are dealt with before the cast
    // below.
    if (column.result == SUPERSATURATED_RESULT) {
      out.put(d);
      if (results && row.supersaturated) write_csv_cell(out, "yes", d);
      continue;
    }
    if (column.result == REFERENCE_RESULT) {
      out.put(d);
      // `results` is not asked here: a row without results still shows its references if it has
      // them.
      const std::string cell = reference_cell(row, column);
      if (quote_numbers_ && !cell.empty()) out.put('"');
      out.write(cell);
      if (quote_numbers_ && !cell.empty()) out.put('"');
      continue;
    }
    const auto r = static_cast<std::size_t>(column.result);
    // The 3 spare bytes are for the delimiter and two quotes.
    char* const start = out.reserve(FIELD_TEXT_CAPACITY + 3);
    char* o = start;
    *o++ = d;
    // A default RowResults has null pointers but a count of 0, so this test also keeps them from
    // being read.
    if (results && r < row.count) {
      if (quote_numbers_) *o++ = '"';
      o += write_cell(row, r, o);
      if (quote_numbers_) *o++ = '"';
    }
    out.commit(static_cast<std::size_t>(o - start));
  }
  out.put(d);
  if (status.size() == 1) {
    if (!status.front().empty()) write_csv_cell(out, status.front(), d);  // most rows have none
  } else {
    write_csv_cell(out, status, d);
  }
}

void ResultRow::write_json_results(Output& out, const RowResults& row, bool results,
                                   bool& first) const {
  for (const ResultColumn& column : columns_) {
    member_name(out, column.name, first);
    if (column.result == SUPERSATURATED_RESULT) {
      // CSV leaves the cell empty both for no results and for air not supersaturated; here they
      // differ, as null and false.
      out.write(!results ? "null" : row.supersaturated ? "true" : "false");
      continue;
    }
    if (column.result == REFERENCE_RESULT) {
      const std::string cell = reference_cell(row, column);
      out.write(cell.empty() ? std::string_view("null") : std::string_view(cell));
      continue;
    }
    const auto r = static_cast<std::size_t>(column.result);
    if (results && r < row.count) {
      char* o = out.reserve(FIELD_TEXT_CAPACITY);
      out.commit(write_cell(row, r, o));
    } else {
      out.write("null");
    }
  }
}

void ResultRow::write_json_status(Output& out, std::span<const std::string_view> status,
                                  bool& first) const {
  member_name(out, status_, first);
  // True for no pieces at all as well, which gives null too.
  if (std::all_of(status.begin(), status.end(),
                  [](std::string_view piece) { return piece.empty(); })) {
    out.write("null");
  } else {
    write_json_string(out, status);
  }
}

}  // namespace tarnwick
