#include "cli/result_row.h"

#include <algorithm>

#include "cli/csv_writer.h"
#include "text/format.h"

namespace tarnwick {
namespace {

// The report field's text, the cell of a result.
std::size_t write_cell(const Outcome& outcome, std::size_t r, char* out) {
  return write_field_text(outcome.values[r], outcome.shapes[r].integers, outcome.shapes[r].decimals,
                          out);
}

void member_name(Output& out, std::string_view name, bool& first) {
  if (!first) out.put(',');
  first = false;
  write_json_string(out, name);
  out.put(':');
}

}  // namespace

ResultRow::ResultRow(const CalculatorSpec& calculator, std::span<const std::string> names,
                     char delimiter)
    : calculator_(calculator),
      names_(names),
      delimiter_(delimiter),
      quote_numbers_((delimiter >= '0' && delimiter <= '9') || delimiter == '.' ||
                     delimiter == '-' || delimiter == '+' || delimiter == 'E') {}

void ResultRow::write_csv_header(Output& out) const {
  for (const std::string& name : names_) {
    out.put(delimiter_);
    write_csv_cell(out, name, delimiter_);
  }
  if (calculator_.supersaturated_column) {
    out.put(delimiter_);
    write_csv_cell(out, "supersaturated", delimiter_);
  }
  out.put(delimiter_);
  out.write("status");
}

void ResultRow::write_csv(Output& out, const Outcome& outcome, bool results,
                          std::span<const std::string_view> status) const {
  const char d = delimiter_;
  for (std::size_t r = 0; r < names_.size(); ++r) {
    char* const start = out.reserve(FIELD_TEXT_CAPACITY + 3);
    char* o = start;
    *o++ = d;
    if (results && r < outcome.count) {
      if (quote_numbers_) *o++ = '"';
      o += write_cell(outcome, r, o);
      if (quote_numbers_) *o++ = '"';
    }
    out.commit(static_cast<std::size_t>(o - start));
  }
  if (calculator_.supersaturated_column) {
    out.put(d);
    if (results && outcome.supersaturated) write_csv_cell(out, "yes", d);
  }
  out.put(d);
  if (status.size() == 1) {
    write_csv_cell(out, status.front(), d);
  } else {
    write_csv_cell(out, status, d);
  }
}

void ResultRow::write_json_results(Output& out, const Outcome& outcome, bool results,
                                   bool& first) const {
  for (std::size_t r = 0; r < names_.size(); ++r) {
    member_name(out, names_[r], first);
    if (results && r < outcome.count) {
      char* o = out.reserve(FIELD_TEXT_CAPACITY);
      out.commit(write_cell(outcome, r, o));
    } else {
      out.write("null");
    }
  }
}

void ResultRow::write_json_status(Output& out, const Outcome& outcome, bool results,
                                  std::span<const std::string_view> status, bool& first) const {
  if (calculator_.supersaturated_column) {
    member_name(out, "supersaturated", first);
    out.write(!results ? "null" : outcome.supersaturated ? "true" : "false");
  }
  member_name(out, "status", first);
  if (std::all_of(status.begin(), status.end(),
                  [](std::string_view piece) { return piece.empty(); })) {
    out.write("null");
  } else {
    write_json_string(out, status);
  }
}

}  // namespace tarnwick
