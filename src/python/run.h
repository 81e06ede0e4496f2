// A calculator over rows of readings for the Python face: the readings read
// from their columns and handed, a block at a time, to the calculator's
// engine on each thread, each result written as the report shows it or as
// stored, and each row's problem kept.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "arith/fault.h"
#include "catalog/row_problem.h"
#include "python/functions.h"
#include "python/readings.h"

namespace tarnwick::python {

enum class Digits : std::uint8_t {
  REPORT,  // doubles: the decimal the report prints (report_digits)
  STORED,  // floats: the stored Real
};

// Where each row's problem goes, as the engine finds it: one entry a row in
// each array. `problem` is its kind (NONE for a row with results); `which`
// the input it is about, for a FAULT the index of its fault in `faults`,
// each fault there once, and for ALTERNATIVES the number of alternatives
// the row gave.
struct RowProblems {
  ProblemKind* problem;
  std::uint16_t* which;
  std::vector<Fault> faults;
};

// Row `row`'s problem, for problem_text to word.
RowProblem row_problem(const RowProblems& problems, std::size_t row);

// A long call asks `interrupted`, where given, on the calling thread
// between its pieces of rows, at most every CHECK_INTERVAL: true stops it
// (a signal to be raised), no piece begun after that and every thread
// ended before it returns.
inline constexpr std::chrono::milliseconds CHECK_INTERVAL{10};

// Calculates `rows` rows with one column for each of the calculator's
// inputs; `results` has one array of `rows` values for each of its results
// (double or float, by `digits`), NaN where a row has a problem, then where
// `references`, one array of doubles for each of its references: NaN where
// the row has no readings or the reference is undefined, and kept, as the
// batch filter keeps them, where its calculation faults or its dialogue
// would ask for a reading again. `threads`: at most that many (0: every
// processor this process may run on); the results are the same whatever
// the number. A row's problem is its first in `order` (input indexes, as a
// frame's columns or a call's keywords come), then in the order of the
// inputs not in it; in the order of the inputs where empty. A value too
// large for a Real once converted to the calculator's scale is the
// reading's OUT_OF_RANGE, as a cell's is. A number of a column without
// codes that is one of `missing_numbers`, where given, is MISSING. Returns
// false where `interrupted` stopped it, the rows not all written.
bool calculate_rows(const FunctionSpec& calculator, std::span<const InputColumn> columns,
                    std::size_t rows, Digits digits, std::span<void* const> results,
                    RowProblems& problems, unsigned threads, bool references = false,
                    std::span<const std::size_t> order = {},
                    const std::function<bool()>& interrupted = {},
                    const MissingNumbers* missing_numbers = nullptr);

// The most threads a calculation takes, as many as the batch filter's --jobs.
inline constexpr unsigned MAX_THREADS = 256;

// The processors this process may run on.
unsigned usable_processors();

// Shares `rows` rows out in consecutive pieces of at most `piece` rows
// (fewer where pieces take long) among threads: at most `threads` of them
// (0: every processor this process may run on), and no more than give
// each at least `least` rows (one if there are fewer). Runs
// `work(share, begin, end)` for each piece, `share` the thread's number, 0
// for the calling thread, each thread taking the next piece as it comes
// free. Between its pieces the calling thread asks `interrupted`, as a
// long call does.
// Returns the number of threads, or 0 where `interrupted` stopped the work
// (every thread ended).
std::size_t share_rows(std::size_t rows, unsigned threads, std::size_t least,
                       const std::function<void(std::size_t, std::size_t, std::size_t)>& work,
                       std::size_t piece = 4096, const std::function<bool()>& interrupted = {});

}  // namespace tarnwick::python
