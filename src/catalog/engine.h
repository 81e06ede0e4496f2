// One engine per calculator, for every face: many rows at a time, columns
// of readings in, and for each row its results, their shapes, its
// references and its one problem out. The batch filter, the one-shot
// command line (a block of one) and the Python module all calculate
// through it; only the dialogues, which show each step as it is worked
// out, call the steps themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "arith/real.h"
#include "calculations/values.h"
#include "catalog/calculators.h"
#include "catalog/problem_kind.h"
#include "catalog/row_problem.h"

namespace tarnwick {

// A block's readings of one input, row by row, as Reading gives them: the
// value and its unit after any conversion (the scale the calculation
// takes), and the status: NONE for a reading, MISSING for one not given
// (for an alternative, one the row does not give), any other the reading's
// problem.
struct ReadingColumn {
  std::span<const Real> value;
  std::span<const Unit> unit;
  std::span<const ProblemKind> status;
};

struct BlockReadings {
  std::size_t rows = 0;
  // One column for each of the calculator's inputs, in its order.
  std::span<const ReadingColumn> inputs;
  // The order in which a row's readings are looked at for its first
  // problem (input indexes), as the face's columns or keywords come; the
  // inputs not named follow in their own order. The inputs' order where
  // empty.
  std::span<const std::size_t> order = {};
  // Whether today's references are wanted beside the results.
  bool references = false;
};

// Where the engine writes a block's rows. Result r of row i is at
// r x rows + i, reference c of row i at c x rows + i. Spans marked
// optional may be empty where the face needs none of them.
struct BlockResults {
  // Each row's problem, as ProblemCollector finds it: NONE for a row with
  // results.
  std::span<RowProblem> problems;
  // The stored value of each of the calculator's fields: those of the
  // report's lines reached (before a fault, too); 0 past them, and for a
  // row with a problem of its readings or a rejected reading.
  std::span<Real> values;
  // Optional: the fields worked out for each row, those of the report's
  // lines reached (all of them for a row with results, which have the
  // shapes of CalculatorSpec::shapes); 0 for a row with a problem of its
  // readings or a rejected reading.
  std::span<std::uint8_t> counts = {};
  // Optional: the step each row's calculation stopped at, as its number
  // (0 for a row with a problem of its readings).
  std::span<std::uint8_t> reached = {};
  // Optional, for a calculator with the notice of supersaturated air: 1
  // where the row's report reaches the notice and shows it, a report cut
  // short by a fault after it too; a face writing a result column looks
  // at the rows with results alone.
  std::span<std::uint8_t> supersaturated = {};
  // Where BlockReadings::references, one of these: each reference as
  // reference_decimal gives it (NaN where it is empty), or as its value
  // (empty where it is). A row with a problem of its readings has none; a
  // row whose calculation faults or rejects a reading keeps those its
  // readings allow.
  std::span<double> reference_decimals = {};
  std::span<ReferenceValue> reference_values = {};
};

class Engine {
 public:
  virtual ~Engine() = default;
  // Rows are independent: any block, any split of the rows into blocks,
  // gives each row the same. An engine keeps state of its own (caches):
  // one a thread.
  virtual void calculate(const BlockReadings& readings, const BlockResults& results) = 0;
};

// Whether every status of a column is NONE: the common block, whose rows
// all read, found eight at a time.
bool all_read(std::span<const ProblemKind> statuses);

// The engine of a calculator.
std::unique_ptr<Engine> make_engine(const CalculatorSpec& calculator);
// An engine that gives each row to the calculator's one-row calculation,
// as make_engine's engine gives each row too: the measure of the others.
std::unique_ptr<Engine> make_one_row_engine(const CalculatorSpec& calculator);

// One row through `engine`, as a face that prints its report takes it:
// `readings` follow the calculator's inputs (an alternative not given is
// MISSING), every one of them read. Gives the row's values, with the
// layout of its report, and its problem in `problem`.
Outcome calculate_row(Engine& engine, const CalculatorSpec& calculator,
                      std::span<const Reading> readings, bool references, RowProblem& problem);

}  // namespace tarnwick
