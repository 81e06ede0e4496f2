#include "batch/driver.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "batch/pipeline.h"
#include "batch/progress.h"
#include "batch/run_sink.h"
#include "csv/csv_reader.h"
#include "io/input_wait.h"
#include "io/output.h"
#include "status/exit_status.h"
#include "text/escape.h"

namespace tarnwick {
namespace {

// The reader's limits as the messages write them.
constexpr const char* MAX_FIELDS_TEXT = "65,536";
static_assert(CsvReader::MAX_FIELDS == 65536);
static_assert(CsvReader::MAX_RECORD_BYTES == std::size_t{64} << 20, "64 MiB in input_failed()");

// The run on one thread: the face's filter takes each record, and the
// run's sink counts the rows it writes. A run that stops after a row has
// counted and told the rows written, and those alone.
class Driver {
 public:
  Driver(const FilterOptions& options, const FilterFiles& files, BatchFace& face,
         ProblemTally& tally, Output& out)
      : options_(options),
        files_(files),
        face_(face),
        tally_(tally),
        reader_(files.input, options.delimiter, std::size_t{256} << 10, files.compression),
        out_(out),
        sink_(tally, reader_.source(), files.stop_requested, files.errors, options.file) {
    reader_.report_idle(true);
    // Empty lines are no rows: the reader passes over them, and the loop
    // over an empty first record.
    reader_.skip_empty_lines(true);
  }

  int run();
  FilterEnd end(int status) const { return {status, sink_.rows(), stopped_, end_}; }

 private:
  CsvReader::Result next_record() {
    const CsvReader::Result result = reader_.next();
    return result != CsvReader::Result::IDLE ? result : wait_for_record();
  }
  CsvReader::Result wait_for_record();
  bool stop_requested() const {
    return files_.stop_requested != nullptr && files_.stop_requested();
  }
  bool plan(std::vector<std::string> names) {
    const std::string problem = face_.plan(std::move(names));
    if (problem.empty()) return true;
    usage(problem);
    return false;
  }
  bool start_output(std::string_view raw_header);
  // The rows after the first on `jobs` threads; returns the status.
  int filter_rows_in_parallel(Progress& progress);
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
  // A record that cannot be read, on one thread or many: the input's fault
  // (READ_ERROR, with the reader's `error` and `problem`, stopped at
  // `line`), or one too long to hold (TOO_LONG, starting on `line`).
  int input_failed(CsvReader::Result result, int error, const std::string& problem,
                   std::uint64_t line) {
    usage(
        result == CsvReader::Result::TOO_LONG
            ? options_.file + ":" + std::to_string(line) +
                  ": a record longer than 64 MiB (a quote not closed?); stopped there"
            : "cannot read '" + options_.file + "': " + CsvReader::error_text(error, problem, line),
        RunEnd::INPUT_FAILED);
    return EXIT_USAGE;
  }
  int input_failed(CsvReader::Result result) {
    return input_failed(
        result, reader_.error(), reader_.source().problem(),
        result == CsvReader::Result::TOO_LONG ? reader_.line() : reader_.next_line());
  }
  // The summary keeps the message as it is; standard error shows the
  // input it quotes escaped.
  void usage(const std::string& message, RunEnd end = RunEnd::REFUSED) {
    stopped_ = message;
    end_ = end;
    tell(files_.errors, options_.prefix + escape_controls(message) + "\n");
  }

  const FilterOptions& options_;
  const FilterFiles& files_;
  BatchFace& face_;
  ProblemTally& tally_;
  CsvReader reader_;
  Output& out_;
  RunSink sink_;
  bool started_ = false;  // the first row is read, and the output begun
  std::string stopped_;   // what ended the run early
  RunEnd end_ = RunEnd::COMPLETE;
};

// The first row shows whether a column without a unit in its name or the
// options has one in its cells: a number without one is a usage error,
// before any output. Then the header goes out.
bool Driver::start_output(std::string_view raw_header) {
  const std::string problem = face_.first_row_problem(reader_);
  if (!problem.empty()) {
    usage(problem);
    return false;
  }
  face_.write_header(out_, raw_header);
  return true;
}

// The next record once the input has nothing more at once: the rows so far
// are written and the filter waits, watching its output and its stop
// requests; IDLE when it must end instead (stop_requested() or
// out_.error() says why).
CsvReader::Result Driver::wait_for_record() {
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

int Driver::filter_rows_in_parallel(Progress& progress) {
  // A long first row's room goes back before the threads take their own.
  reader_.shrink_to_unread();
  ParallelInput input;
  input.fd = files_.input;
  input.source = &reader_.source();
  input.output = files_.output;
  input.stop_requested = files_.stop_requested;
  input.stop_fd = files_.stop_fd;
  input.line_feed_pending = reader_.line_feed_pending();
  input.delimiter = options_.delimiter;
  input.unread = reader_.unread();
  input.ended = reader_.input_ended();
  input.input_start = reader_.at_input_start();
  input.line = reader_.next_line();
  ParallelRun run;
  run.jobs = options_.jobs;
  if (files_.block_bytes != 0) run.block_bytes = files_.block_bytes;
  run.make_filter = [this] { return face_.make_filter(); };
  run.problems_told = ROW_PROBLEMS_SHOWN - sink_.told();
  run.tell_problem = [this](std::uint64_t line, std::string_view text) {
    sink_.tell_problem(line, text);
  };
  run.tally = &tally_;
  run.progress = [this, &progress](std::uint64_t rows, std::uint64_t bytes) {
    progress.at(sink_.rows() + rows, bytes);
  };
  const ParallelEnd end = run_parallel(input, run, out_);
  sink_.add(end.counts.rows, end.counts.problems, end.counts.fitting);
  if (end.result == CsvReader::Result::READ_ERROR || end.result == CsvReader::Result::TOO_LONG) {
    progress.finish();
    return input_failed(end.result, end.error, end.problem, end.line);
  }
  return EXIT_OK;
}

int Driver::run() {
  std::string raw_header;
  if (options_.header) {
    const CsvReader::Result first = next_record();
    if (first == CsvReader::Result::IDLE) return stop_requested() ? STATUS_STOPPED : write_failed();
    if (first == CsvReader::Result::READ_ERROR || first == CsvReader::Result::TOO_LONG) {
      return input_failed(first);
    }
    if (first != CsvReader::Result::RECORD) {
      usage("'" + options_.file + "' has no header line; " +
            std::string("use --no-header --columns NAME,... for input without one"));
      return EXIT_USAGE;
    }
    if (reader_.field_count() > CsvReader::MAX_FIELDS) {
      usage("'" + options_.file + "' has a header of " + std::to_string(reader_.field_count()) +
            " fields; at most " + MAX_FIELDS_TEXT);
      return EXIT_USAGE;
    }
    std::vector<std::string> names;
    for (std::size_t c = 0; c < reader_.field_count(); ++c) names.emplace_back(reader_.field(c));
    raw_header = std::string(reader_.raw());
    if (!plan(std::move(names))) return EXIT_USAGE;
  } else if (options_.columns.size() > CsvReader::MAX_FIELDS) {
    usage("--columns names " + std::to_string(options_.columns.size()) + " columns; at most " +
          MAX_FIELDS_TEXT);
    return EXIT_USAGE;
  } else if (!plan(options_.columns)) {
    return EXIT_USAGE;
  }
  if (options_.header_only) {
    face_.write_header(out_, raw_header);
    out_.end_row();
    return out_.flush() ? EXIT_OK : write_failed();
  }

  RowFilter& filter = face_.filter();
  const bool threads = options_.jobs > 1;
  Progress progress(files_.errors, files_.progress, files_.input_bytes);
  sink_.show_progress(progress);
  int status = EXIT_OK;
  for (;;) {
    CsvReader::Result result = reader_.next();
    if (result == CsvReader::Result::IDLE) {
      // The rows read so far are out before the filter waits for more.
      if (!filter.write_rows(out_, sink_)) break;
      result = wait_for_record();
    }
    if (result == CsvReader::Result::END || result == CsvReader::Result::IDLE) {
      filter.write_rows(out_, sink_);
      break;
    }
    if (result == CsvReader::Result::READ_ERROR || result == CsvReader::Result::TOO_LONG) {
      // The rows before are out first, unless the run ends with them.
      if (!filter.write_rows(out_, sink_)) break;
      progress.finish();
      status = input_failed(result);
      break;
    }
    // A line with nothing on it is no row, as for pandas.
    if (reader_.empty_line()) continue;
    if (!started_) {
      started_ = true;
      if (!start_output(raw_header)) return EXIT_USAGE;
      out_.end_row();
    }
    if (!filter.take(reader_, out_, sink_)) break;
    // The first row starts the output; the rest go to the threads.
    if (threads) {
      if (!filter.write_rows(out_, sink_)) break;
      status = filter_rows_in_parallel(progress);
      break;
    }
  }
  progress.finish();
  // A run without rows still has its header.
  if (!started_) {
    face_.write_header(out_, raw_header);
    out_.end_row();
  }
  if (stop_requested()) {
    out_.flush_without_waiting();
    return STATUS_STOPPED;
  }
  if (sink_.problems() > ROW_PROBLEMS_SHOWN) {
    tell(files_.errors, "tarnwick: " + std::to_string(sink_.problems() - ROW_PROBLEMS_SHOWN) +
                            " more row problems\n");
  }
  if (!out_.flush()) return write_failed();
  if (status != EXIT_OK) return status;
  // A wrong --columns, such as a mapper line written for another file, is
  // told rather than passed off as a run of bad rows.
  if (!options_.header && sink_.rows() > 0 && sink_.fitting() == 0) {
    usage("not one of the " + std::to_string(sink_.rows()) + " rows has the " +
          std::to_string(options_.columns.size()) + " fields that --columns names; " +
          "name every column of the input, in order");
    return EXIT_USAGE;
  }
  return sink_.problems() > 0 && !options_.row_errors_ok ? EXIT_NO_RESULT : EXIT_OK;
}

}  // namespace

void RunSink::tell_problem(std::uint64_t line, std::string_view text) const {
  tell(errors_, escape_controls(file_) + ":" + std::to_string(line) + ": " + std::string(text));
}

FilterEnd run_filter(const FilterOptions& options, const FilterFiles& files, BatchFace& face,
                     ProblemTally& tally) {
  Output out(files.output);
  out.stop_when(files.stop_requested, files.stop_fd);
  Driver driver(options, files, face, tally, out);
  const int status = driver.run();
  return driver.end(status);
}

}  // namespace tarnwick
