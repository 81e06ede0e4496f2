// The batch filter: CSV rows in, the same rows out with the results and a
// status appended, one output row for every input row, in order, in
// constant memory. A row that cannot be calculated keeps its place and says
// why in its status, and the stream goes on.
#pragma once

#include <cstdint>

#include "catalog/calculators.h"
#include "catalog/engine.h"
#include "cli/options.h"
#include "cli/summary_file.h"
#include "io/input_source.h"

namespace tarnwick {

struct BatchFiles {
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
  // The signal that asked for the stop, for the summary's status; null for none.
  int (*stop_signal)() = nullptr;
  // GZIP for a FILE named .gz; otherwise gzip data is known by its first bytes.
  InputSource::Compression compression = InputSource::Compression::DETECT;
  int summary = -1;  // where the run's summary goes, or -1
  // Owns `summary` and puts it in place once it is written whole; null
  // where nothing more is to be done.
  SummaryFile* summary_file = nullptr;
  // SIGPIPE is held off (ignored) so that a reader gone leaves the summary
  // written: a write that fails for it (EPIPE) ends the run with
  // STATUS_OUTPUT_GONE, told by the summary alone, for the caller to end by
  // SIGPIPE as the write would have.
  bool pipe_signal_held = false;
  // With --jobs: the blocks the input is cut into, 0 for the usual size
  // (tests cut small blocks, to cut at many places).
  std::size_t block_bytes = 0;
};

// Runs the filter with `engine` (and, with --jobs, an engine of the
// calculator's for each thread); returns the exit status, or
// STATUS_STOPPED when it stopped as asked, with the rows it had finished
// written, or STATUS_OUTPUT_GONE (with pipe_signal_held).
int run_batch(const CommandLine& line, Engine& engine, const BatchFiles& files);
inline constexpr int STATUS_STOPPED = -1;
inline constexpr int STATUS_OUTPUT_GONE = -2;

// At most this many row problems are told on standard error.
inline constexpr std::uint64_t ROW_PROBLEMS_SHOWN = 20;

}  // namespace tarnwick
