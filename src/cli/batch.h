// The batch filter of a calculator: CSV rows in, the same rows out with the
// results and a status appended, one output row for every input row, in
// order, in constant memory. A row that cannot be calculated keeps its
// place and says why in its status, and the stream goes on. The driver in
// batch/ reads the records and runs the threads; this face plans the
// columns, reads each row's readings, calculates blocks of them through the
// engine and writes the rows, and writes the run's summary.
#pragma once

#include "batch/driver.h"
#include "catalog/engine.h"
#include "cli/options.h"
#include "cli/summary_file.h"

namespace tarnwick {

struct BatchFiles : FilterFiles {
  // The signal that asked for the stop, for the summary's status; null for none.
  int (*stop_signal)() = nullptr;
  int summary = -1;  // where the run's summary goes, or -1
  // Owns `summary` and puts it in place once it is written whole; null
  // where nothing more is to be done.
  SummaryFile* summary_file = nullptr;
};

// The threads that --jobs asks for: 0 is one on each CPU.
std::size_t batch_threads(const CommandLine& line);

// Runs the filter with `engine` (and, with --jobs, an engine of the
// calculator's for each thread); returns the exit status, or
// STATUS_STOPPED when it stopped as asked, with the rows it had finished
// written, or STATUS_OUTPUT_GONE (with pipe_signal_held).
int run_batch(const CommandLine& line, Engine& engine, const BatchFiles& files);

}  // namespace tarnwick
