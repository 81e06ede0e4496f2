#include "cli/batch.h"

#include <signal.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/pipeline.h"
#include "batch/run_sink.h"
#include "catalog/engine.h"
#include "catalog/row_plan.h"
#include "cli/result_row.h"
#include "cli/row_block.h"
#include "cli/summary.h"
#include "csv/csv_reader.h"
#include "csv/csv_writer.h"
#include "io/output.h"
#include "status/exit_status.h"
#include "system/processors.h"
#include "text/escape.h"

namespace tarnwick {
namespace {

// A row's problem code as the driver counts it.
constexpr std::uint8_t code_of(ProblemKind kind) { return static_cast<std::uint8_t>(kind); }
static_assert(PROBLEM_KINDS <= RowNote::NO_PROBLEM);

// A calculator's rows by the columns planned: rows are read into a block,
// the block is calculated by the engine, then its rows are written in
// order, each with its status and its problem told as the row goes out.
// One filter runs on one thread, and one on each of the --jobs workers.
class CalculatorFilter final : public RowFilter {
 public:
  CalculatorFilter(const CommandLine& line, const ColumnPlan& plan, Engine& engine);

  bool take(CsvReader& reader, Output& out, RunSink& sink) override {
    return take_row(reader, out, sink);
  }
  bool take(CsvReader& reader, Output& out, BlockSink& sink) override {
    return take_row(reader, out, sink);
  }
  bool write_rows(Output& out, RunSink& sink) override {
    out_ = &out;
    return write_block(sink);
  }
  bool write_rows(Output& out, BlockSink& sink) override {
    out_ = &out;
    return write_block(sink);
  }

 private:
  // Where the text of a row being written is: the block's copies of it, or
  // the reader, for a record written from where it lies.
  struct KeptText {
    const RowBlock& block;
    const RowBlock::Row& row;
    const std::vector<int>& slots;
    std::string_view record() const { return block.record(row); }
    std::string_view cell(std::size_t column) const {
      return block.cell(row, static_cast<std::size_t>(slots[column]));
    }
  };
  struct ReaderText {
    CalculatorFilter& filter;
    std::string_view record() const { return filter.reader_->raw(); }
    std::string_view cell(std::size_t column) const { return filter.cell(column); }
  };

  // Takes the record the reader holds as a row of the block. A record too
  // long to copy is written at once from where it lies, after the rows
  // before it. False once the run must end (a failed write, a stop).
  template <typename Sink>
  bool take_row(CsvReader& reader, Output& out, Sink& sink) {
    reader_ = &reader;
    out_ = &out;
    const std::size_t record_bytes = reader.raw().size();
    if (!block_.keeps(record_bytes)) return write_block(sink) && write_in_place(sink);
    if (block_.full_for(record_bytes) && !write_block(sink)) return false;
    read_row(block_.add(reader.line(), reader.field_count()), true);
    return true;
  }
  void read_row(RowBlock::Row& row, bool keep);
  // A cell as its place in the record kept, unless its value is made in
  // the record's bytes.
  void keep_cell(const RowBlock::Row& row, std::size_t column, std::size_t slot,
                 std::string_view text) {
    std::size_t begin = 0;
    std::size_t size = 0;
    if (reader_->value_in_raw(column, begin, size)) {
      block_.keep_cell_in_record(row, slot, begin, size);
    } else {
      block_.keep_cell(row, slot, text);
    }
  }
  void forget_unread(const RowProblem& problem);
  template <typename Sink>
  bool write_in_place(Sink& sink);
  template <typename Sink>
  bool write_block(Sink& sink);
  template <typename Text, typename Sink>
  bool write_row(const RowBlock::Row& row, const Text& text, Sink& sink);
  // A row's problem: its status, and the message that names the column at
  // fault (-1 for none).
  template <typename Sink>
  void row_problem(ProblemKind kind, int column, std::string status, std::uint64_t line,
                   Sink& sink);
  // The row's status in pieces: the extra fields of a long row quoted after
  // its message.
  std::span<const std::string_view> status() {
    status_pieces_[0] = status_;
    if (!long_row_) return {status_pieces_.data(), 1};
    status_pieces_ = {status_, "\"", extra_fields_, "\""};
    return status_pieces_;
  }
  std::string_view cell(std::size_t column) {
    return column < reader_->field_count() ? reader_->field(column) : std::string_view();
  }
  static RowBlock make_block(const CommandLine& line, const ColumnPlan& plan,
                             std::vector<int>& cell_slots);

  const CommandLine& line_;
  const CalculatorSpec& calculator_;
  Engine& engine_;
  const ColumnPlan& plan_;
  // Of the record being taken and the rows being written.
  CsvReader* reader_ = nullptr;
  Output* out_ = nullptr;
  std::vector<Reading> readings_;
  ProblemCollector row_;  // the row's problem, as far as its readings tell
  // The order in which the engine looks for a row's first problem: the
  // columns', then the readings every row shares.
  std::array<std::size_t, MAX_INPUTS> order_{};
  std::size_t order_size_ = 0;
  // The cell each column keeps in the block (every column for JSON, the
  // inputs' for the status of CSV), or -1.
  std::vector<int> cell_slots_;
  RowBlock block_;
  ResultRow results_;
  std::string status_;  // the row's status, empty when it has results
  std::uint8_t row_problem_kind_ = RowNote::NO_PROBLEM;  // the row's problem, where it has one
  // A long row's extra fields as read, quoted after status_ (a view of the
  // record, however long).
  std::string_view extra_fields_;
  bool long_row_ = false;
  std::array<std::string_view, 4> status_pieces_;
  std::string problem_text_;
};

RowBlock CalculatorFilter::make_block(const CommandLine& line, const ColumnPlan& plan,
                                      std::vector<int>& cell_slots) {
  cell_slots.assign(plan.names.size(), -1);
  std::size_t cells = 0;
  if (line.format == Format::JSON) {
    for (; cells < plan.names.size(); ++cells) cell_slots[cells] = static_cast<int>(cells);
  } else {
    for (std::size_t n = 0; n < plan.used; ++n) {
      cell_slots[static_cast<std::size_t>(plan.column[plan.order[n]])] = static_cast<int>(cells++);
    }
  }
  const bool supersaturated = std::any_of(
      plan.result_columns.begin(), plan.result_columns.end(),
      [](const ResultColumn& column) { return column.result == SUPERSATURATED_RESULT; });
  return {*line.command, cells, wants_references(plan.result_columns), supersaturated};
}

CalculatorFilter::CalculatorFilter(const CommandLine& line, const ColumnPlan& plan, Engine& engine)
    : line_(line),
      calculator_(*line.command),
      engine_(engine),
      plan_(plan),
      readings_(calculator_.inputs.size()),
      row_(calculator_),
      block_(make_block(line, plan, cell_slots_)),
      results_(plan.result_columns, plan.status_column, line.delimiter) {
  for (std::size_t n = 0; n < plan_.used; ++n) order_[order_size_++] = plan_.order[n];
  for (std::size_t n = 0; n < plan_.constants; ++n) {
    order_[order_size_++] = plan_.constant_inputs[n];
  }
}

template <typename Sink>
void CalculatorFilter::row_problem(ProblemKind kind, int column, std::string status,
                                   std::uint64_t line, Sink& sink) {
  status_ = std::move(status);
  row_problem_kind_ = code_of(kind);
  if (!sink.tells_problems()) return;
  // The status keeps the cells as read; the message shows them escaped.
  problem_text_.clear();
  if (column >= 0) {
    problem_text_ += escape_controls(plan_.names[static_cast<std::size_t>(column)]) + ": ";
  }
  problem_text_ += escape_controls(status_);
  // The status holds the extra fields whole; the message only their start.
  if (long_row_) problem_text_ += escape_controls(quoted_for_message(extra_fields_));
  problem_text_ += "\n";
  sink.problem(line, std::move(problem_text_));
}

// The row the reader holds: a problem of its fields, or its readings for
// the engine. With `keep`, what writing it needs is copied into the block:
// the record first, before any value is made in its bytes.
void CalculatorFilter::read_row(RowBlock::Row& row, bool keep) {
  CsvReader& reader = *reader_;
  const std::size_t fields = reader.field_count();
  const std::size_t expected = plan_.expected_fields;
  const bool json = line_.format == Format::JSON;
  if (keep) block_.keep_record(row, reader.raw());
  if (fields > expected) {
    row.own = ProblemKind::FIELDS;
    row.cut = static_cast<std::uint32_t>(reader.raw_end(expected - 1));
  } else if (reader.unclosed_quote()) {
    // Before the count: the open quote took the fields after it.
    row.own = ProblemKind::UNCLOSED_QUOTE;
  } else if (fields < expected) {
    row.own = ProblemKind::FIELDS;
  } else {
    const RowReader rows(calculator_, plan_);
    row_.start();
    const bool keep_cells = keep && !json;
    const bool read = rows.read(
        [&](std::size_t column) {
          const std::string_view text = column < fields ? reader.field(column) : std::string_view();
          if (keep_cells)
            keep_cell(row, column, static_cast<std::size_t>(cell_slots_[column]), text);
          return text;
        },
        readings_, row_);
    if (!read) forget_unread(row_.problem());
    block_.add_readings(row, readings_);
  }
  if (keep && json) {
    for (std::size_t c = 0; c < expected; ++c) {
      if (c < fields) {
        keep_cell(row, c, c, cell(c));
      } else {
        block_.keep_empty_cell(row, c);
      }
    }
  }
}

// The readings after the one at fault were not read: missing, as far as
// the engine is told.
void CalculatorFilter::forget_unread(const RowProblem& problem) {
  if (problem.input < 0) return;
  std::size_t n = 0;
  while (n < order_size_ && order_[n] != static_cast<std::size_t>(problem.input)) ++n;
  for (++n; n < order_size_; ++n) readings_[order_[n]].status = ProblemKind::MISSING;
}

// The record the reader holds, as a block of its own, written from the
// reader's buffer: a long record costs no copy.
template <typename Sink>
bool CalculatorFilter::write_in_place(Sink& sink) {
  RowBlock::Row& row = block_.add(reader_->line(), reader_->field_count());
  read_row(row, false);
  block_.calculate(engine_, std::span(order_).first(order_size_));
  const bool go_on = write_row(row, ReaderText{*this}, sink);
  block_.clear();
  return go_on;
}

// The block's rows calculated, then written in order; false once the run
// must end, the rows after the last one written given up.
template <typename Sink>
bool CalculatorFilter::write_block(Sink& sink) {
  if (block_.empty()) return true;
  block_.calculate(engine_, std::span(order_).first(order_size_));
  bool go_on = true;
  for (const RowBlock::Row& row : block_.rows()) {
    if (!write_row(row, KeptText{block_, row, cell_slots_}, sink)) {
      go_on = false;
      break;
    }
  }
  block_.clear();
  return go_on;
}

// The row as read, then its results and status: its problem worded and
// told as it goes out.
template <typename Text, typename Sink>
bool CalculatorFilter::write_row(const RowBlock::Row& row, const Text& text, Sink& sink) {
  Output& out = *out_;
  status_.clear();
  row_problem_kind_ = RowNote::NO_PROBLEM;
  const std::size_t expected = plan_.expected_fields;
  long_row_ = row.fields > expected;
  if (long_row_) extra_fields_ = text.record().substr(row.cut + 1);
  if (row.own == ProblemKind::FIELDS) {
    std::string count =
        "fields: " + std::to_string(row.fields) + ", expected " + std::to_string(expected);
    if (long_row_) count += ": ";
    row_problem(ProblemKind::FIELDS, -1, std::move(count), row.line, sink);
  } else if (row.own == ProblemKind::UNCLOSED_QUOTE) {
    row_problem(ProblemKind::UNCLOSED_QUOTE, -1,
                "a quote is not closed before the end of the input", row.line, sink);
  } else if (const RowProblem& problem = block_.problem(row); problem) {
    const int column =
        problem.input >= 0 ? plan_.column[static_cast<std::size_t>(problem.input)] : -1;
    row_problem(problem.kind, column,
                RowReader(calculator_, plan_)
                    .status(problem, [&text](std::size_t c) { return text.cell(c); }),
                row.line, sink);
  }
  const RowResults results = block_.results(row);
  const bool has_results = status_.empty();
  if (line_.format == Format::JSON) {
    out.put('{');
    bool first = true;
    for (std::size_t c = 0; c < plan_.names.size(); ++c) {
      if (!first) out.put(',');
      first = false;
      write_json_string(out, plan_.names[c]);
      out.put(':');
      write_json_string(out, text.cell(c));
    }
    results_.write_json_results(out, results, has_results, first);
    results_.write_json_status(out, status(), first);
    out.write("}\n");
  } else {
    const std::string_view record = text.record();
    if (long_row_) {
      out.write(record.substr(0, row.cut));
    } else {
      out.write(record);
      // The one change to a row as read: a quote left open is closed, so
      // that the columns after it are columns.
      if (row.own == ProblemKind::UNCLOSED_QUOTE) out.put('"');
      for (std::size_t c = row.fields; c < expected; ++c) out.put(line_.delimiter);
    }
    results_.write_csv(out, results, has_results, status());
    out.put('\n');
  }
  return sink.row_written(out, {row.line, row_problem_kind_, row.fields == expected});
}

// The face of the calculator's batch filter: its columns planned from the
// header, its header written, and its filters made by the plan.
class CalculatorRows final : public BatchFace {
 public:
  CalculatorRows(const CommandLine& line, Engine& engine) : line_(line), engine_(engine) {}

  // Plans the header's columns; a mistake is a usage error, before any output.
  std::string plan(std::vector<std::string> names) override {
    PlannedColumns planned = plan_columns(*line_.command, std::move(names), column_options(line_));
    if (!planned.error.empty()) return planned.error;
    plan_ = std::move(planned.plan);
    filter_.emplace(line_, plan_, engine_);
    header_.emplace(plan_.result_columns, plan_.status_column, line_.delimiter);
    return "";
  }
  std::string first_row_problem(CsvReader& reader) override {
    return RowReader(*line_.command, plan_).unit_problem([&reader](std::size_t column) {
      return column < reader.field_count() ? reader.field(column) : std::string_view();
    });
  }
  void write_header(Output& out, std::string_view raw_header) override;
  RowFilter& filter() override { return *filter_; }
  std::unique_ptr<RowFilter> make_filter() override {
    return std::make_unique<WorkerFilter>(line_, plan_);
  }

 private:
  // A worker's filter, with an engine of its own.
  class WorkerFilter final : public RowFilter {
   public:
    WorkerFilter(const CommandLine& line, const ColumnPlan& plan)
        : engine_(make_engine(*line.command)), filter_(line, plan, *engine_) {}
    bool take(CsvReader& reader, Output& out, RunSink& sink) override {
      return filter_.take(reader, out, sink);
    }
    bool take(CsvReader& reader, Output& out, BlockSink& sink) override {
      return filter_.take(reader, out, sink);
    }
    bool write_rows(Output& out, RunSink& sink) override { return filter_.write_rows(out, sink); }
    bool write_rows(Output& out, BlockSink& sink) override { return filter_.write_rows(out, sink); }

   private:
    std::unique_ptr<Engine> engine_;
    CalculatorFilter filter_;
  };

  const CommandLine& line_;
  Engine& engine_;
  ColumnPlan plan_;
  std::optional<CalculatorFilter> filter_;
  std::optional<ResultRow> header_;
};

void CalculatorRows::write_header(Output& out, std::string_view raw_header) {
  if (line_.format != Format::CSV || !line_.header_out) return;
  if (line_.header) {
    out.write(raw_header);
  } else {
    // The names given with --columns, as a header would have held them.
    for (std::size_t c = 0; c < plan_.names.size(); ++c) {
      if (c != 0) out.put(line_.delimiter);
      write_csv_cell(out, plan_.names[c], line_.delimiter);
    }
  }
  header_->write_csv_header(out);
  out.put('\n');
}

// Writes the run's summary, where one is asked for; returns the status.
int summarize(const CommandLine& line, const BatchFiles& files, const FilterEnd& end,
              RunCounts& counts) {
  if (files.summary < 0) return end.status;
  counts.rows = end.rows;
  // Ended by a signal, the run's status is the one a shell sees.
  RunEnding ending{end.end, 0};
  std::string stopped = end.stopped;
  if (end.status == STATUS_STOPPED) {
    stopped = "a termination signal";
    ending = {RunEnd::SIGNAL, files.stop_signal != nullptr ? files.stop_signal() : 0};
  } else if (end.status == STATUS_OUTPUT_GONE) {
    ending.signal = SIGPIPE;
  }
  const int shown = ending.signal != 0 ? 128 + ending.signal : end.status;
  if (write_summary(files.summary, *line.command, line.file, counts, shown, stopped, ending) &&
      (files.summary_file == nullptr || files.summary_file->finish())) {
    return end.status;
  }
  const int error = errno;
  // A summary whose own reader has gone ends the run as the output's would.
  if (error == EPIPE && files.pipe_signal_held && end.status != STATUS_STOPPED) {
    return STATUS_OUTPUT_GONE;
  }
  tell(files.errors, "tarnwick " + std::string(line.command->name) +
                         ": cannot write the summary '" + escape_controls(line.summary) +
                         "': " + std::strerror(error) + "\n");
  return end.status == STATUS_STOPPED || end.status == STATUS_OUTPUT_GONE ? end.status
                                                                          : EXIT_OUTPUT_FAILED;
}

}  // namespace

std::size_t batch_threads(const CommandLine& line) {
  return line.jobs == 0 ? usable_cpus() : line.jobs;
}

int run_batch(const CommandLine& line, Engine& engine, const BatchFiles& files) {
  FilterOptions options;
  options.file = line.file;
  options.prefix = "tarnwick " + std::string(line.command->name) + ": ";
  options.delimiter = line.delimiter;
  options.header = line.header;
  options.columns = line.columns;
  options.header_only = line.header_only;
  options.row_errors_ok = line.row_errors_ok;
  options.jobs = batch_threads(line);
  CalculatorRows rows(line, engine);
  RunCounts counts;
  return summarize(line, files, run_filter(options, files, rows, counts), counts);
}

}  // namespace tarnwick
