// A calculator over rows of readings for the Python face: the readings read
// from their columns, the rows split between threads, each result written as
// the report shows it or as stored, and each row's problem kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "arith/fault.h"
#include "calculators/row_problem.h"
#include "python/calculator.h"
#include "python/readings.h"

namespace tarnwick::python {

enum class Digits : std::uint8_t {
  REPORT,  // doubles: the decimal the report prints (report_digits)
  STORED,  // floats: the stored Real
};

// Where each row's problem goes, as ProblemCollector finds it: one entry a
// row in each array. `problem` is its kind (NONE for a row with results);
// `which` the input it is about, for a FAULT the index of its fault in
// `faults`, each fault there once, and for ALTERNATIVES the number of
// alternatives the row gave.
struct RowProblems {
  ProblemKind* problem;
  std::uint16_t* which;
  std::vector<Fault> faults;
};

// Row `row`'s problem, for problem_text to word.
RowProblem row_problem(const RowProblems& problems, std::size_t row);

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
// inputs not in it; in the order of the inputs where empty.
void calculate_rows(const Calculator& calculator, std::span<const InputColumn> columns,
                    std::size_t rows, Digits digits, std::span<void* const> results,
                    RowProblems& problems, unsigned threads, bool references = false,
                    std::span<const std::size_t> order = {});

// The most threads a calculation takes, as many as the batch filter's --jobs.
inline constexpr unsigned MAX_THREADS = 256;

// The processors this process may run on.
unsigned usable_processors();

// Splits `rows` rows into consecutive shares of at least `least` rows (one
// share if there are fewer), at most `threads` of them (0: every processor
// this process may run on), and runs `work(share, begin, end)` for each,
// every share but the first in a thread of its own. Returns the number of
// shares.
std::size_t share_rows(std::size_t rows, unsigned threads, std::size_t least,
                       const std::function<void(std::size_t, std::size_t, std::size_t)>& work);

}  // namespace tarnwick::python
