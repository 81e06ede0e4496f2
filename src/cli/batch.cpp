#include "cli/batch.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "catalog/engine.h"
#include "catalog/row_plan.h"
#include "cli/parallel_batch.h"
#include "cli/progress.h"
#include "cli/result_row.h"
#include "cli/row_block.h"
#include "cli/summary.h"
#include "csv/csv_reader.h"
#include "csv/csv_writer.h"
#include "io/input_wait.h"
#include "io/output.h"
#include "status/exit_status.h"
#include "text/escape.h"

namespace tarnwick {
namespace {

// The reader's limits as the messages write them.
constexpr const char* MAX_FIELDS_TEXT = "65,536";
static_assert(CsvReader::MAX_FIELDS == 65536);
static_assert(CsvReader::MAX_RECORD_BYTES == std::size_t{64} << 20, "64 MiB in too_long()");

// Rows are read into a block, the block is calculated by the engine, then
// its rows are written in order, each with its status and its problem told
// as the row goes out: a run that stops after a row has counted and told
// the rows written, and those alone.
class Batch {
 public:
  Batch(const CommandLine& line, Engine& engine, const BatchFiles& files, Output& out)
      : line_(line),
        calculator_(*line.command),
        engine_(engine),
        files_(files),
        reader_(files.input, line.delimiter, std::size_t{256} << 10, files.compression),
        out_(out),
        prefix_("tarnwick " + std::string(calculator_.name) + ": "),
        row_(calculator_) {
    readings_.resize(calculator_.inputs.size());
    reader_.report_idle(true);
    // Empty lines are no rows: the reader passes over them, and the loops
    // below over an empty first record.
    reader_.skip_empty_lines(true);
  }
  // A worker of a run on several threads: the rows of the blocks it is
  // given, by `batch`'s plan, with an engine of its own.
  Batch(const Batch& batch, Engine& engine, Output& out)
      : Batch(batch.line_, engine, batch.files_, out) {
    plan_ = batch.plan_;
    prepare();
  }

  int run();
  void filter_block(CsvReader::Buffer& bytes, std::size_t& capacity, std::size_t size,
                    bool input_start, BlockSink& sink);
  // Writes the run's summary, where one is asked for; returns the status.
  int summarize(int status);

 private:
  CsvReader::Result next_record() {
    const CsvReader::Result result = reader_.next();
    return result != CsvReader::Result::IDLE ? result : wait_for_record();
  }
  CsvReader::Result wait_for_record();
  bool stop_requested() const {
    return files_.stop_requested != nullptr && files_.stop_requested();
  }
  bool plan(std::vector<std::string> names);
  // What the rows need once the columns are planned.
  void prepare();
  bool start_output(std::string_view raw_header);
  void write_header(std::string_view raw_header);
  // The rows after the first on `jobs` threads; returns the status.
  int filter_rows_in_parallel(std::size_t jobs, Progress& progress);
  // `text` as row_problem() escaped it.
  void tell_problem(std::uint64_t line, std::string_view text) const {
    tell(files_.errors,
         escape_controls(line_.file) + ":" + std::to_string(line) + ": " + std::string(text));
  }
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
    Batch& batch;
    std::string_view record() const { return batch.reader_.raw(); }
    std::string_view cell(std::size_t column) const { return batch.cell(column); }
  };

  bool take_row();
  void read_row(RowBlock::Row& row, bool keep);
  // A cell as its place in the record kept, unless its value is made in
  // the record's bytes.
  void keep_cell(const RowBlock::Row& row, std::size_t column, std::size_t slot,
                 std::string_view text) {
    std::size_t begin = 0;
    std::size_t size = 0;
    if (reader_.value_in_raw(column, begin, size)) {
      block_->keep_cell_in_record(row, slot, begin, size);
    } else {
      block_->keep_cell(row, slot, text);
    }
  }
  void forget_unread(const RowProblem& problem);
  bool write_in_place();
  bool write_block();
  template <typename Text>
  bool write_row(const RowBlock::Row& row, const Text& text);
  bool row_written(const RowBlock::Row& row);
  // A row's problem: its status, and the message that names the column at
  // fault (-1 for none).
  void row_problem(ProblemKind kind, int column, std::string status, std::uint64_t line);
  // The row's status in pieces: the extra fields of a long row quoted after
  // its message.
  std::span<const std::string_view> status() {
    status_pieces_[0] = status_;
    if (!long_row_) return {status_pieces_.data(), 1};
    status_pieces_ = {status_, "\"", extra_fields_, "\""};
    return status_pieces_;
  }
  int write_failed() {
    const std::string message =
        std::string("cannot write the output: ") + std::strerror(out_.error());
    if (out_.error() == EPIPE && files_.pipe_signal_held) {
      // Ends by SIGPIPE, which says it all: told in the summary alone.
      stopped_ = message;
      end_ = RunEnd::OUTPUT_FAILED;
      return STATUS_OUTPUT_GONE;
    }
    usage(message, RunEnd::OUTPUT_FAILED);
    return EXIT_OUTPUT_FAILED;
  }
  int read_failed(const std::string& message) {
    usage(message, RunEnd::INPUT_FAILED);
    return EXIT_USAGE;
  }
  std::string too_long(std::uint64_t line) const {
    return line_.file + ":" + std::to_string(line) +
           ": a record longer than 64 MiB (a quote not closed?); stopped there";
  }
  std::string too_long() const { return too_long(reader_.line()); }
  // The summary keeps the message as it is; standard error shows the
  // input it quotes escaped.
  void usage(const std::string& message, RunEnd end = RunEnd::REFUSED) {
    stopped_ = message;
    end_ = end;
    tell(files_.errors, prefix_ + escape_controls(message) + "\n");
  }
  std::string_view cell(std::size_t column) {
    return column < reader_.field_count() ? reader_.field(column) : std::string_view();
  }

  const CommandLine& line_;
  const CalculatorSpec& calculator_;
  Engine& engine_;
  const BatchFiles& files_;
  CsvReader reader_;
  Output& out_;
  std::string prefix_;
  ColumnPlan plan_;
  std::vector<Reading> readings_;
  ProblemCollector row_;  // the row's problem, as far as its readings tell
  // The order in which the engine looks for a row's first problem: the
  // columns', then the readings every row shares.
  std::array<std::size_t, MAX_INPUTS> order_{};
  std::size_t order_size_ = 0;
  // The cell each column keeps in the block (every column for JSON, the
  // inputs' for the status of CSV), or -1.
  std::vector<int> cell_slots_;
  std::optional<RowBlock> block_;
  std::optional<ResultRow> results_;
  Progress* progress_ = nullptr;
  bool started_ = false;  // the first row is read, and the output begun
  std::string status_;    // the row's status, empty when it has results
  std::uint8_t row_problem_kind_ = BlockSink::NO_PROBLEM;  // the row's problem, where it has one
  // A long row's extra fields as read, quoted after status_ (a view of the
  // record, however long).
  std::string_view extra_fields_;
  bool long_row_ = false;
  std::array<std::string_view, 4> status_pieces_;
  std::uint64_t rows_ = 0;  // written
  std::uint64_t problems_ = 0;
  std::uint64_t fitting_ = 0;  // rows with the field count of the columns
  std::string problem_text_;
  RunCounts counts_;
  std::string stopped_;  // what ended the run early
  RunEnd end_ = RunEnd::COMPLETE;
  BlockSink* sink_ = nullptr;  // a worker's, for the block being filtered
};

// Plans the header's columns; a mistake is a usage error, before any output.
bool Batch::plan(std::vector<std::string> names) {
  PlannedColumns planned = plan_columns(calculator_, std::move(names), column_options(line_));
  if (!planned.error.empty()) {
    usage(planned.error);
    return false;
  }
  plan_ = std::move(planned.plan);
  prepare();
  return true;
}

void Batch::prepare() {
  results_.emplace(plan_.result_columns, plan_.status_column, line_.delimiter);
  order_size_ = 0;
  for (std::size_t n = 0; n < plan_.used; ++n) order_[order_size_++] = plan_.order[n];
  for (std::size_t n = 0; n < plan_.constants; ++n) {
    order_[order_size_++] = plan_.constant_inputs[n];
  }
  cell_slots_.assign(plan_.names.size(), -1);
  std::size_t cells = 0;
  if (line_.format == Format::JSON) {
    for (; cells < plan_.names.size(); ++cells) cell_slots_[cells] = static_cast<int>(cells);
  } else {
    for (std::size_t n = 0; n < plan_.used; ++n) {
      cell_slots_[static_cast<std::size_t>(plan_.column[plan_.order[n]])] =
          static_cast<int>(cells++);
    }
  }
  const bool supersaturated = std::any_of(
      plan_.result_columns.begin(), plan_.result_columns.end(),
      [](const ResultColumn& column) { return column.result == SUPERSATURATED_RESULT; });
  block_.emplace(calculator_, cells, wants_references(plan_.result_columns), supersaturated);
}

// The first row shows whether a column without a unit in its name or the
// options has one in its cells: a number without one is a usage error,
// before any output. Then the header goes out.
bool Batch::start_output(std::string_view raw_header) {
  const std::string problem =
      RowReader(calculator_, plan_).unit_problem([this](std::size_t column) {
        return cell(column);
      });
  if (!problem.empty()) {
    usage(problem);
    return false;
  }
  write_header(raw_header);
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
  results_->write_csv_header(out_);
  out_.put('\n');
}

void Batch::row_problem(ProblemKind kind, int column, std::string status, std::uint64_t line) {
  status_ = std::move(status);
  row_problem_kind_ = static_cast<std::uint8_t>(kind);
  ++problems_;
  counts_.problem(kind, line);
  if (problems_ > ROW_PROBLEMS_SHOWN) return;
  // The status keeps the cells as read; the message shows them escaped.
  problem_text_.clear();
  if (column >= 0) {
    problem_text_ += escape_controls(plan_.names[static_cast<std::size_t>(column)]) + ": ";
  }
  problem_text_ += escape_controls(status_);
  // The status holds the extra fields whole; the message only their start.
  if (long_row_) problem_text_ += escape_controls(quoted_for_message(extra_fields_));
  problem_text_ += "\n";
  if (sink_ != nullptr) {
    sink_->problem(line, std::move(problem_text_));
  } else {
    tell_problem(line, problem_text_);
  }
}

// Takes the record the reader holds as a row of the block. A record too
// long to copy is written at once from where it lies, after the rows
// before it. False once the run must end (a failed write, a stop).
bool Batch::take_row() {
  const std::size_t record_bytes = reader_.raw().size();
  if (!block_->keeps(record_bytes)) return write_block() && write_in_place();
  if (block_->full_for(record_bytes) && !write_block()) return false;
  read_row(block_->add(reader_.line(), reader_.field_count()), true);
  return true;
}

// The row the reader holds: a problem of its fields, or its readings for
// the engine. With `keep`, what writing it needs is copied into the block:
// the record first, before any value is made in its bytes.
void Batch::read_row(RowBlock::Row& row, bool keep) {
  const std::size_t fields = reader_.field_count();
  const std::size_t expected = plan_.expected_fields;
  const bool json = line_.format == Format::JSON;
  if (keep) block_->keep_record(row, reader_.raw());
  if (fields > expected) {
    row.own = ProblemKind::FIELDS;
    row.cut = static_cast<std::uint32_t>(reader_.raw_end(expected - 1));
  } else if (reader_.unclosed_quote()) {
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
          const std::string_view text = cell(column);
          if (keep_cells)
            keep_cell(row, column, static_cast<std::size_t>(cell_slots_[column]), text);
          return text;
        },
        readings_, row_);
    if (!read) forget_unread(row_.problem());
    block_->add_readings(row, readings_);
  }
  if (keep && json) {
    for (std::size_t c = 0; c < expected; ++c) {
      if (c < fields) {
        keep_cell(row, c, c, cell(c));
      } else {
        block_->keep_empty_cell(row, c);
      }
    }
  }
}

// The readings after the one at fault were not read: missing, as far as
// the engine is told.
void Batch::forget_unread(const RowProblem& problem) {
  if (problem.input < 0) return;
  std::size_t n = 0;
  while (n < order_size_ && order_[n] != static_cast<std::size_t>(problem.input)) ++n;
  for (++n; n < order_size_; ++n) readings_[order_[n]].status = ProblemKind::MISSING;
}

// The record the reader holds, as a block of its own, written from the
// reader's buffer: a long record costs no copy.
bool Batch::write_in_place() {
  RowBlock::Row& row = block_->add(reader_.line(), reader_.field_count());
  read_row(row, false);
  block_->calculate(engine_, std::span(order_).first(order_size_));
  const bool go_on = write_row(row, ReaderText{*this});
  block_->clear();
  return go_on;
}

// The block's rows calculated, then written in order; false once the run
// must end, the rows after the last one written given up.
bool Batch::write_block() {
  if (block_->empty()) return true;
  block_->calculate(engine_, std::span(order_).first(order_size_));
  bool go_on = true;
  for (const RowBlock::Row& row : block_->rows()) {
    if (!write_row(row, KeptText{*block_, row, cell_slots_})) {
      go_on = false;
      break;
    }
  }
  block_->clear();
  return go_on;
}

// The row as read, then its results and status: its problem worded and
// told as it goes out.
template <typename Text>
bool Batch::write_row(const RowBlock::Row& row, const Text& text) {
  status_.clear();
  row_problem_kind_ = BlockSink::NO_PROBLEM;
  const std::size_t expected = plan_.expected_fields;
  long_row_ = row.fields > expected;
  if (long_row_) extra_fields_ = text.record().substr(row.cut + 1);
  if (row.own == ProblemKind::FIELDS) {
    std::string count =
        "fields: " + std::to_string(row.fields) + ", expected " + std::to_string(expected);
    if (long_row_) count += ": ";
    row_problem(ProblemKind::FIELDS, -1, std::move(count), row.line);
  } else if (row.own == ProblemKind::UNCLOSED_QUOTE) {
    row_problem(ProblemKind::UNCLOSED_QUOTE, -1,
                "a quote is not closed before the end of the input", row.line);
  } else if (const RowProblem& problem = block_->problem(row); problem) {
    const int column =
        problem.input >= 0 ? plan_.column[static_cast<std::size_t>(problem.input)] : -1;
    row_problem(problem.kind, column,
                RowReader(calculator_, plan_)
                    .status(problem, [&text](std::size_t c) { return text.cell(c); }),
                row.line);
  }
  const RowResults results = block_->results(row);
  const bool has_results = status_.empty();
  if (line_.format == Format::JSON) {
    out_.put('{');
    bool first = true;
    for (std::size_t c = 0; c < plan_.names.size(); ++c) {
      if (!first) out_.put(',');
      first = false;
      write_json_string(out_, plan_.names[c]);
      out_.put(':');
      write_json_string(out_, text.cell(c));
    }
    results_->write_json_results(out_, results, has_results, first);
    results_->write_json_status(out_, status(), first);
    out_.write("}\n");
  } else {
    const std::string_view record = text.record();
    if (long_row_) {
      out_.write(record.substr(0, row.cut));
    } else {
      out_.write(record);
      // The one change to a row as read: a quote left open is closed, so
      // that the columns after it are columns.
      if (row.own == ProblemKind::UNCLOSED_QUOTE) out_.put('"');
      for (std::size_t c = row.fields; c < expected; ++c) out_.put(line_.delimiter);
    }
    results_->write_csv(out_, results, has_results, status());
    out_.put('\n');
  }
  return row_written(row);
}

// A row is out: counted, and on one thread the run's end looked for.
bool Batch::row_written(const RowBlock::Row& row) {
  ++rows_;
  if (row.fields == plan_.expected_fields) ++fitting_;
  if (sink_ != nullptr) {
    sink_->row_written(out_, {static_cast<std::uint32_t>(row.line), row_problem_kind_});
    return true;
  }
  out_.end_row();
  progress_->row(rows_, reader_.input_bytes());
  // Between rows: the first failed write, or a stop, ends the run.
  return out_.error() == 0 && !stop_requested();
}

// The next record once the input has nothing more at once: the rows so far
// are written and the filter waits, watching its output and its stop
// requests; IDLE when it must end instead (stop_requested() or
// out_.error() says why).
CsvReader::Result Batch::wait_for_record() {
  for (;;) {
    const CsvReader::Result result = reader_.next();
    if (result != CsvReader::Result::IDLE) return result;
    if (stop_requested() || !out_.flush()) return result;
    switch (wait_for_input(files_.input, files_.output, files_.stop_fd)) {
      case Wake::INPUT:
        break;
      case Wake::STOP:
        return result;
      case Wake::OUTPUT_GONE:
        out_.gone();
        return result;
    }
  }
}

void Batch::filter_block(CsvReader::Buffer& bytes, std::size_t& capacity, std::size_t size,
                         bool input_start, BlockSink& sink) {
  reader_.read_block(bytes, capacity, size, input_start);
  sink_ = &sink;
  rows_ = problems_ = fitting_ = 0;
  counts_ = RunCounts{};
  while (reader_.next() == CsvReader::Result::RECORD) {
    // A line with nothing on it is no row, as for pandas.
    if (!reader_.empty_line()) take_row();
  }
  write_block();
  sink.finish(fitting_, reader_.next_line() - 1);
  // The block's buffer goes back with it, so that one longer than most is
  // let go at once.
  reader_.read_block(bytes, capacity, 0, false);
}

class BatchWorker : public BlockFilter {
 public:
  BatchWorker(const Batch& batch, const CalculatorSpec& calculator)
      : engine_(make_engine(calculator)),
        out_(Output::MEMORY, BlockSink::OUTPUT_BYTES),
        batch_(batch, *engine_, out_) {}
  void filter(CsvReader::Buffer& bytes, std::size_t& capacity, std::size_t size, bool input_start,
              BlockSink& sink) override {
    batch_.filter_block(bytes, capacity, size, input_start, sink);
  }
  Output& output() override { return out_; }

 private:
  std::unique_ptr<Engine> engine_;
  Output out_;
  Batch batch_;
};

int Batch::filter_rows_in_parallel(std::size_t jobs, Progress& progress) {
  // A long first row's room goes back before the threads take their own.
  reader_.shrink_to_unread();
  ParallelInput input;
  input.fd = files_.input;
  input.source = &reader_.source();
  input.output = files_.output;
  input.stop_requested = files_.stop_requested;
  input.stop_fd = files_.stop_fd;
  input.line_feed_pending = reader_.line_feed_pending();
  input.delimiter = line_.delimiter;
  input.unread = reader_.unread();
  input.ended = reader_.input_ended();
  input.input_start = reader_.at_input_start();
  input.line = reader_.next_line();
  ParallelRun run;
  run.jobs = jobs;
  if (files_.block_bytes != 0) run.block_bytes = files_.block_bytes;
  run.make_filter = [this] { return std::make_unique<BatchWorker>(*this, calculator_); };
  run.problems_told = problems_ < ROW_PROBLEMS_SHOWN ? ROW_PROBLEMS_SHOWN - problems_ : 0;
  run.tell_problem = [this](std::uint64_t line, std::string_view text) {
    tell_problem(line, text);
  };
  run.progress = [this, &progress](std::uint64_t rows, std::uint64_t bytes) {
    progress.at(rows_ + rows, bytes);
  };
  const ParallelEnd end = run_parallel(input, run, out_);
  rows_ += end.counts.rows;
  problems_ += end.counts.problems;
  fitting_ += end.counts.fitting;
  counts_.add(end.counts.kinds, 1);
  if (end.result == CsvReader::Result::READ_ERROR) {
    progress.finish();
    return read_failed("cannot read '" + line_.file +
                       "': " + CsvReader::error_text(end.error, end.problem, end.line));
  }
  if (end.result == CsvReader::Result::TOO_LONG) {
    progress.finish();
    return read_failed(too_long(end.line));
  }
  return EXIT_OK;
}

int Batch::run() {
  std::string raw_header;
  if (line_.header) {
    const CsvReader::Result first = next_record();
    if (first == CsvReader::Result::IDLE) return stop_requested() ? STATUS_STOPPED : write_failed();
    if (first == CsvReader::Result::READ_ERROR) {
      return read_failed("cannot read '" + line_.file + "': " + reader_.error_text());
    }
    if (first == CsvReader::Result::TOO_LONG) return read_failed(too_long());
    if (first != CsvReader::Result::RECORD) {
      usage("'" + line_.file + "' has no header line; " +
            std::string("use --no-header --columns NAME,... for input without one"));
      return EXIT_USAGE;
    }
    if (reader_.field_count() > CsvReader::MAX_FIELDS) {
      usage("'" + line_.file + "' has a header of " + std::to_string(reader_.field_count()) +
            " fields; at most " + MAX_FIELDS_TEXT);
      return EXIT_USAGE;
    }
    std::vector<std::string> names;
    for (std::size_t c = 0; c < reader_.field_count(); ++c) names.emplace_back(reader_.field(c));
    raw_header = std::string(reader_.raw());
    if (!plan(std::move(names))) return EXIT_USAGE;
  } else if (line_.columns.size() > CsvReader::MAX_FIELDS) {
    usage("--columns names " + std::to_string(line_.columns.size()) + " columns; at most " +
          MAX_FIELDS_TEXT);
    return EXIT_USAGE;
  } else if (!plan(line_.columns)) {
    return EXIT_USAGE;
  }
  if (line_.header_only) {
    write_header(raw_header);
    out_.end_row();
    return out_.flush() ? EXIT_OK : write_failed();
  }

  const std::size_t jobs = line_.jobs == 0 ? available_cpus() : line_.jobs;
  Progress progress(files_.errors, files_.progress, files_.input_bytes);
  progress_ = &progress;
  int status = EXIT_OK;
  for (;;) {
    CsvReader::Result result = reader_.next();
    if (result == CsvReader::Result::IDLE) {
      // The rows read so far are out before the filter waits for more.
      if (!write_block()) break;
      result = wait_for_record();
    }
    if (result == CsvReader::Result::END || result == CsvReader::Result::IDLE) {
      write_block();
      break;
    }
    if (result == CsvReader::Result::READ_ERROR || result == CsvReader::Result::TOO_LONG) {
      // The rows before are out first, unless the run ends with them.
      if (!write_block()) break;
      progress.finish();
      status = read_failed(result == CsvReader::Result::TOO_LONG
                               ? too_long()
                               : "cannot read '" + line_.file + "': " + reader_.error_text());
      break;
    }
    // A line with nothing on it is no row, as for pandas.
    if (reader_.empty_line()) continue;
    if (!started_) {
      started_ = true;
      if (!start_output(raw_header)) return EXIT_USAGE;
      out_.end_row();
    }
    if (!take_row()) break;
    // The first row starts the output; the rest go to the threads.
    if (jobs > 1) {
      if (!write_block()) break;
      status = filter_rows_in_parallel(jobs, progress);
      break;
    }
  }
  progress.finish();
  // A run without rows still has its header.
  if (!started_) {
    write_header(raw_header);
    out_.end_row();
  }
  if (stop_requested()) {
    out_.flush_without_waiting();
    return STATUS_STOPPED;
  }
  if (problems_ > ROW_PROBLEMS_SHOWN) {
    tell(files_.errors,
         "tarnwick: " + std::to_string(problems_ - ROW_PROBLEMS_SHOWN) + " more row problems\n");
  }
  if (!out_.flush()) return write_failed();
  if (status != EXIT_OK) return status;
  // A wrong --columns, such as a mapper line written for another file, is
  // told rather than passed off as a run of bad rows.
  if (!line_.header && rows_ > 0 && fitting_ == 0) {
    usage("not one of the " + std::to_string(rows_) + " rows has the " +
          std::to_string(plan_.expected_fields) + " fields that --columns names; " +
          "name every column of the input, in order");
    return EXIT_USAGE;
  }
  return problems_ > 0 && !line_.row_errors_ok ? EXIT_NO_RESULT : EXIT_OK;
}

}  // namespace

int Batch::summarize(int status) {
  if (files_.summary < 0) return status;
  counts_.rows = rows_;
  // Ended by a signal, the run's status is the one a shell sees.
  RunEnding ending{end_, 0};
  if (status == STATUS_STOPPED) {
    stopped_ = "a termination signal";
    ending = {RunEnd::SIGNAL, files_.stop_signal != nullptr ? files_.stop_signal() : 0};
  } else if (status == STATUS_OUTPUT_GONE) {
    ending.signal = SIGPIPE;
  }
  const int shown = ending.signal != 0 ? 128 + ending.signal : status;
  if (write_summary(files_.summary, calculator_, line_.file, counts_, shown, stopped_, ending) &&
      (files_.summary_file == nullptr || files_.summary_file->finish())) {
    return status;
  }
  const int error = errno;
  // A summary whose own reader has gone ends the run as the output's would.
  if (error == EPIPE && files_.pipe_signal_held && status != STATUS_STOPPED) {
    return STATUS_OUTPUT_GONE;
  }
  tell(files_.errors, prefix_ + "cannot write the summary '" + escape_controls(line_.summary) +
                          "': " + std::strerror(error) + "\n");
  return status == STATUS_STOPPED || status == STATUS_OUTPUT_GONE ? status : EXIT_OUTPUT_FAILED;
}

int run_batch(const CommandLine& line, Engine& engine, const BatchFiles& files) {
  Output out(files.output);
  out.stop_when(files.stop_requested, files.stop_fd);
  Batch batch(line, engine, files, out);
  return batch.summarize(batch.run());
}

}  // namespace tarnwick
