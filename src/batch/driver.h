// The batch filter's driver: CSV records in, one output row for each, in
// order, in constant memory, by a face that knows what the rows mean. It
// reads the header and the records, passes over empty lines, writes the
// rows so far and waits while the input is idle, ends a run at a stop or a
// failed write between rows, tells a record that cannot be read, counts the
// rows and shows the progress; with --jobs the rows after the first go
// through the pipeline's threads, each with a filter of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "batch/row_filter.h"
#include "io/input_source.h"

namespace tarnwick {

struct FilterFiles {
  int input = 0;
  int output = 1;
  int errors = 2;
  bool progress = false;          // show the progress line
  std::uint64_t input_bytes = 0;  // the input file's size, for the percentage
  // Whether a stop was asked for (a termination signal), checked between
  // rows; and a descriptor readable once it is, watched while the input is
  // idle. Null and -1 for none.
  bool (*stop_requested)() = nullptr;
  int stop_fd = -1;
  // GZIP for a FILE named .gz; otherwise gzip data is known by its first bytes.
  InputSource::Compression compression = InputSource::Compression::DETECT;
  // SIGPIPE is held off (ignored) so that a reader gone leaves the summary
  // written: a write that fails for it (EPIPE) ends the run with
  // STATUS_OUTPUT_GONE, told by the summary alone, for the caller to end by
  // SIGPIPE as the write would have.
  bool pipe_signal_held = false;
  // With --jobs: the blocks the input is cut into, 0 for the usual size
  // (tests cut small blocks, to cut at many places).
  std::size_t block_bytes = 0;
};

struct FilterOptions {
  std::string file = "-";  // the input, as messages name it
  std::string prefix;      // before a usage message: "tarnwick rh: "
  char delimiter = ',';
  bool header = true;                // the first record names the columns
  std::vector<std::string> columns;  // the columns of input without a header
  bool header_only = false;          // write the output header and stop
  bool row_errors_ok = false;        // rows with problems leave the status 0
  std::size_t jobs = 1;              // the threads that filter rows
};

// How a run ended, as the summary's "end" names it.
enum class RunEnd {
  COMPLETE,       // the input read to its end, every row written: "complete"
  REFUSED,        // a usage error: the command line, the files or the header: "refused"
  INPUT_FAILED,   // the input could not be read to its end: "input failed"
  OUTPUT_FAILED,  // a write failed: a full disk, a reader gone: "output failed"
  SIGNAL,         // stopped by a termination signal: "signal"
};

inline constexpr int STATUS_STOPPED = -1;
inline constexpr int STATUS_OUTPUT_GONE = -2;

struct FilterEnd {
  // The exit status, or STATUS_STOPPED when it stopped as asked, with the
  // rows it had finished written, or STATUS_OUTPUT_GONE (with
  // pipe_signal_held).
  int status = 0;
  std::uint64_t rows = 0;  // written
  std::string stopped;     // the message that ended the run early, or empty
  RunEnd end = RunEnd::COMPLETE;
};

// Runs the filter of `face`, each row's problem counted in `tally`.
FilterEnd run_filter(const FilterOptions& options, const FilterFiles& files, BatchFace& face,
                     ProblemTally& tally);

}  // namespace tarnwick
