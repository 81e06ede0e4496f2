#include "cli/batch.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cli/csv_reader.h"
#include "cli/csv_writer.h"
#include "cli/fast_number.h"
#include "cli/output.h"
#include "cli/progress.h"
#include "status/exit_status.h"

namespace tarnwick {
namespace {

std::string trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return std::string(text);
}

// How the header's columns feed the calculation.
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

class Batch {
 public:
  Batch(const CommandLine& line, CalculationFace& calculation, const BatchFiles& files)
      : line_(line),
        command_(*line.command),
        calculation_(calculation),
        files_(files),
        reader_(files.input, line.delimiter),
        out_(files.output),
        prefix_("tarnwick " + std::string(command_.name) + ": ") {
    const char d = line.delimiter;
    quote_numbers_ = (d >= '0' && d <= '9') || d == '.' || d == '-' || d == '+' || d == 'E';
    readings_.resize(command_.inputs.size());
  }

  int run();

 private:
  bool plan_columns(std::vector<std::string> names);
  void write_header(std::string_view raw_header);
  void process_row();
  void row_problem(int input, std::string_view column, const std::string& message);
  void write_csv_row();
  void write_json_row();
  void usage(const std::string& message) { tell(files_.errors, prefix_ + message + "\n"); }
  std::string_view cell(std::size_t column) const {
    return column < reader_.field_count() ? reader_.field(column) : std::string_view();
  }

  const CommandLine& line_;
  const CommandSpec& command_;
  CalculationFace& calculation_;
  const BatchFiles& files_;
  CsvReader reader_;
  Output out_;
  std::string prefix_;
  ColumnPlan plan_;
  bool quote_numbers_ = false;
  std::vector<Reading> readings_;
  Outcome outcome_;
  std::string status_;  // the row's status, empty when it has results
  std::uint64_t rows_ = 0;
  std::uint64_t problems_ = 0;
  std::string problem_text_;
};

// Matches the header's names to the command's inputs, and names the result
// columns. A mistake here is a usage error, before any output.
bool Batch::plan_columns(std::vector<std::string> names) {
  plan_.names = std::move(names);
  plan_.column.fill(-1);
  plan_.expected_fields = plan_.names.size();
  const auto& inputs = command_.inputs;
  std::string expected;
  for (const InputSpec& input : inputs) {
    expected += (expected.empty() ? "" : ", ") + column_name(input);
  }
  const std::string expected_note = "the columns for " + std::string(command_.name) + " are " +
                                    expected +
                                    ", each with a unit suffix (temperature_f) or "
                                    "--units where its cells carry none";
  std::vector<std::string> normal(plan_.names.size());
  for (std::size_t c = 0; c < plan_.names.size(); ++c) {
    normal[c] = normal_name(trimmed(plan_.names[c]));
    for (std::size_t k = 0; k < inputs.size(); ++k) {
      const std::string base = column_name(inputs[k]);
      std::optional<Unit> unit = Unit::NONE;
      if (normal[c] == base) {
        unit = Unit::NONE;
      } else if (normal[c].size() > base.size() + 1 &&
                 normal[c].compare(0, base.size(), base) == 0 && normal[c][base.size()] == '_') {
        unit = unit_suffix(std::string_view(normal[c]).substr(base.size() + 1), inputs[k].quantity);
        if (!unit) continue;
      } else {
        continue;
      }
      if (plan_.column[k] >= 0) {
        usage("columns '" + plan_.names[static_cast<std::size_t>(plan_.column[k])] + "' and '" +
              plan_.names[c] + "' both give " + base);
        return false;
      }
      plan_.column[k] = static_cast<int>(c);
      plan_.unit[k] = *unit != Unit::NONE ? *unit : line_.units[k];
    }
  }
  bool any_alternative = false;
  bool alternative_given = false;
  for (std::size_t k = 0; k < inputs.size(); ++k) {
    if (inputs[k].alternative) {
      any_alternative = true;
      alternative_given = alternative_given || plan_.column[k] >= 0;
    } else if (plan_.column[k] < 0) {
      usage("no column for " + column_name(inputs[k]) + "; " + expected_note);
      return false;
    }
  }
  if (any_alternative && !alternative_given) {
    std::string names_of;
    for (const InputSpec& input : inputs) {
      if (input.alternative) names_of += (names_of.empty() ? "" : " or ") + column_name(input);
    }
    usage("no column for " + names_of + "; " + expected_note);
    return false;
  }

  for (std::size_t k = 0; k < inputs.size(); ++k) {
    plan_.alternatives = plan_.alternatives || inputs[k].alternative;
    if (plan_.column[k] >= 0) plan_.order[plan_.used++] = k;
  }
  std::sort(plan_.order.begin(), plan_.order.begin() + plan_.used,
            [this](std::size_t a, std::size_t b) { return plan_.column[a] < plan_.column[b]; });

  // A result named like a column that feeds the calculation is the report's
  // echo of it, and takes the suffix _report.
  std::vector<std::string> outputs;
  for (const std::string_view result : command_.results) {
    std::string name(result);
    for (std::size_t k = 0; k < inputs.size(); ++k) {
      if (plan_.column[k] >= 0 && normal[static_cast<std::size_t>(plan_.column[k])] == name) {
        name += "_report";
      }
    }
    outputs.push_back(name);
  }
  plan_.result_names = outputs;
  if (command_.supersaturated_column) outputs.emplace_back("supersaturated");
  outputs.emplace_back("status");
  std::string added;
  for (const std::string& name : outputs) added += (added.empty() ? "" : ", ") + name;
  for (std::size_t c = 0; c < normal.size(); ++c) {
    for (const std::string& name : outputs) {
      if (normal[c] == name) {
        usage("the input already has a column '" + plan_.names[c] +
              "' (is it this filter's own output?); the output adds " + added);
        return false;
      }
    }
  }
  return true;
}

void Batch::write_header(std::string_view raw_header) {
  if (line_.format != Format::CSV || !line_.header_out) return;
  if (line_.header) {
    out_.write(raw_header);
  } else {
    // The names given with --columns, as a header would have held them.
    for (std::size_t c = 0; c < plan_.names.size(); ++c) {
      if (c != 0) out_.put(line_.delimiter);
      write_csv_cell(out_, plan_.names[c], line_.delimiter);
    }
  }
  for (const std::string& name : plan_.result_names) {
    out_.put(line_.delimiter);
    write_csv_cell(out_, name, line_.delimiter);
  }
  if (command_.supersaturated_column) {
    out_.put(line_.delimiter);
    write_csv_cell(out_, "supersaturated", line_.delimiter);
  }
  out_.put(line_.delimiter);
  out_.write("status");
  out_.put('\n');
}

void Batch::row_problem(int input, std::string_view column, const std::string& message) {
  status_ = message;
  ++problems_;
  if (problems_ > ROW_PROBLEMS_SHOWN) return;
  problem_text_ = line_.file + ":" + std::to_string(reader_.line()) + ": ";
  if (input >= 0) problem_text_ += std::string(column) + ": ";
  problem_text_ += message + "\n";
  tell(files_.errors, problem_text_);
}

void Batch::process_row() {
  status_.clear();
  outcome_.count = 0;
  outcome_.fault_message = nullptr;
  outcome_.rejected = -1;
  outcome_.supersaturated = false;
  const std::size_t fields = reader_.field_count();
  if (fields != plan_.expected_fields) {
    std::string message =
        "fields: " + std::to_string(fields) + ", expected " + std::to_string(plan_.expected_fields);
    if (fields > plan_.expected_fields) {
      const std::string_view raw = reader_.raw();
      message +=
          ": \"" + std::string(raw.substr(reader_.raw_end(plan_.expected_fields - 1) + 1)) + "\"";
    }
    row_problem(-1, {}, message);
    return;
  }
  if (reader_.unclosed_quote()) {
    row_problem(-1, {}, "a quote is not closed before the end of the input");
    return;
  }
  const auto& inputs = command_.inputs;
  int alternatives = 0;
  for (std::size_t n = 0; n < plan_.used; ++n) {
    const std::size_t k = plan_.order[n];
    const auto column = static_cast<std::size_t>(plan_.column[k]);
    const std::string_view text = cell(column);
    const InputSpec& input = inputs[k];
    if (is_missing(text)) {
      readings_[k] = Reading{};
      if (!input.alternative) {
        row_problem(static_cast<int>(k), plan_.names[column], "missing: " + column_name(input));
        return;
      }
      continue;
    }
    readings_[k] = read_value(text, input.quantity, plan_.unit[k]);
    const char* what = nullptr;
    switch (readings_[k].status) {
      case ReadingStatus::OK:
        break;
      case ReadingStatus::EMPTY:
      case ReadingStatus::NOT_A_NUMBER:
        what = "not a number";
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
    if (what != nullptr) {
      row_problem(
          static_cast<int>(k), plan_.names[column],
          std::string(what) + ": " + column_name(input) + ": \"" + std::string(text) + "\"");
      return;
    }
    if (input.alternative) ++alternatives;
  }
  if (plan_.alternatives && alternatives != 1) {
    std::string names;
    for (const InputSpec& input : inputs) {
      if (input.alternative) names += (names.empty() ? "" : " and ") + column_name(input);
    }
    row_problem(-1, {},
                (alternatives == 0 ? "neither of " : "both of ") + names +
                    (alternatives == 0 ? " given" : " filled: give one"));
    return;
  }

  calculation_.calculate(readings_, outcome_);
  if (outcome_.rejected >= 0) {
    const auto k = static_cast<std::size_t>(outcome_.rejected);
    const auto column = static_cast<std::size_t>(plan_.column[k]);
    row_problem(
        outcome_.rejected, plan_.names[column],
        "out of range: " + column_name(inputs[k]) + ": \"" + std::string(cell(column)) + "\"");
  } else if (outcome_.faulted()) {
    row_problem(-1, {}, outcome_.fault_text());
  }
}

void Batch::write_csv_row() {
  const char d = line_.delimiter;
  const std::string_view raw = reader_.raw();
  const std::size_t fields = reader_.field_count();
  if (fields > plan_.expected_fields) {
    out_.write(raw.substr(0, reader_.raw_end(plan_.expected_fields - 1)));
  } else {
    out_.write(raw);
    for (std::size_t c = fields; c < plan_.expected_fields; ++c) out_.put(d);
  }
  const bool results = status_.empty();
  const std::size_t count = plan_.result_names.size();
  for (std::size_t r = 0; r < count; ++r) {
    char* const start = out_.reserve(CELL_CAPACITY + 3);
    char* o = start;
    *o++ = d;
    if (results && r < outcome_.count) {
      if (quote_numbers_) *o++ = '"';
      o += format_cell(outcome_.values[r], outcome_.positions[r], o);
      if (quote_numbers_) *o++ = '"';
    }
    out_.commit(static_cast<std::size_t>(o - start));
  }
  if (command_.supersaturated_column) {
    out_.put(d);
    if (results && outcome_.supersaturated) write_csv_cell(out_, "yes", d);
  }
  out_.put(d);
  write_csv_cell(out_, status_, d);
  out_.put('\n');
}

void Batch::write_json_row() {
  out_.put('{');
  bool first = true;
  for (std::size_t c = 0; c < plan_.names.size(); ++c) {
    if (!first) out_.put(',');
    first = false;
    write_json_string(out_, plan_.names[c]);
    out_.put(':');
    write_json_string(out_, cell(c));
  }
  const bool results = status_.empty();
  for (std::size_t r = 0; r < plan_.result_names.size(); ++r) {
    if (!first) out_.put(',');
    first = false;
    write_json_string(out_, plan_.result_names[r]);
    out_.put(':');
    if (results && r < outcome_.count) {
      char* o = out_.reserve(CELL_CAPACITY);
      out_.commit(format_cell(outcome_.values[r], outcome_.positions[r], o));
    } else {
      out_.write("null");
    }
  }
  if (command_.supersaturated_column) {
    out_.write(first ? "\"supersaturated\":" : ",\"supersaturated\":");
    first = false;
    out_.write(!results ? "null" : outcome_.supersaturated ? "true" : "false");
  }
  out_.write(first ? "\"status\":" : ",\"status\":");
  if (status_.empty()) {
    out_.write("null");
  } else {
    write_json_string(out_, status_);
  }
  out_.write("}\n");
}

int Batch::run() {
  std::string raw_header;
  if (line_.header) {
    const CsvReader::Result first = reader_.next();
    if (first == CsvReader::Result::READ_ERROR) {
      usage("cannot read '" + line_.file + "': " + std::strerror(reader_.error()));
      return EXIT_USAGE;
    }
    if (first != CsvReader::Result::RECORD) {
      usage("'" + line_.file + "' has no header line; " +
            std::string("use --no-header --columns NAME,... for input without one"));
      return EXIT_USAGE;
    }
    std::vector<std::string> names;
    for (std::size_t c = 0; c < reader_.field_count(); ++c) names.emplace_back(reader_.field(c));
    raw_header = std::string(reader_.raw());
    if (!plan_columns(std::move(names))) return EXIT_USAGE;
  } else if (!plan_columns(line_.columns)) {
    return EXIT_USAGE;
  }
  write_header(raw_header);

  Progress progress(files_.errors, files_.progress, files_.input_bytes);
  int status = EXIT_OK;
  for (;;) {
    const CsvReader::Result result = reader_.next();
    if (result == CsvReader::Result::END) break;
    if (result == CsvReader::Result::READ_ERROR) {
      progress.finish();
      usage("cannot read '" + line_.file + "': " + std::strerror(reader_.error()));
      status = EXIT_USAGE;
      break;
    }
    if (result == CsvReader::Result::TOO_LONG) {
      progress.finish();
      usage(line_.file + ":" + std::to_string(reader_.line()) +
            ": a record longer than 64 MiB (a quote not closed?); stopped there");
      status = EXIT_USAGE;
      break;
    }
    // A line with nothing on it is no row, as for pandas.
    if (reader_.raw().empty() && reader_.field_count() == 1) continue;
    ++rows_;
    process_row();
    if (line_.format == Format::JSON) {
      write_json_row();
    } else {
      write_csv_row();
    }
    progress.row(rows_, reader_.bytes_read());
  }
  progress.finish();
  if (problems_ > ROW_PROBLEMS_SHOWN) {
    tell(files_.errors,
         "tarnwick: " + std::to_string(problems_ - ROW_PROBLEMS_SHOWN) + " more row problems\n");
  }
  if (!out_.flush()) {
    usage(std::string("cannot write the output: ") + std::strerror(out_.error()));
    return EXIT_OUTPUT_FAILED;
  }
  if (status != EXIT_OK) return status;
  return problems_ > 0 && !line_.row_errors_ok ? EXIT_NO_RESULT : EXIT_OK;
}

}  // namespace

int run_batch(const CommandLine& line, CalculationFace& calculation, const BatchFiles& files) {
  Batch batch(line, calculation, files);
  return batch.run();
}

}  // namespace tarnwick
