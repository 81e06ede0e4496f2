// What a batch run did, for --summary FILE: the rows read, the rows with
// results, the rows with problems by kind with the line of the first of
// each, the exit status, what stopped the run early and how it ended, as
// one JSON object written at the end, which a reducer or a person reads
// without parsing the messages on standard error.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "catalog/calculators.h"
#include "catalog/row_plan.h"

namespace tarnwick {

struct RunCounts {
  std::uint64_t rows = 0;
  std::uint64_t rows_with_problems = 0;
  std::array<std::uint64_t, PROBLEM_KINDS> rows_by_kind{};
  std::array<std::uint64_t, PROBLEM_KINDS> first_line{};  // 0 where there is none

  void problem(ProblemKind kind, std::uint64_t line) {
    const auto k = static_cast<std::size_t>(kind);
    ++rows_with_problems;
    if (rows_by_kind[k]++ == 0) first_line[k] = line;
  }
  // Adds the problems of a part of the input whose lines were counted from
  // 1 on its line `from_line`.
  void add(const RunCounts& part, std::uint64_t from_line) {
    rows_with_problems += part.rows_with_problems;
    for (std::size_t k = 0; k < PROBLEM_KINDS; ++k) {
      if (part.rows_by_kind[k] == 0) continue;
      if (rows_by_kind[k] == 0) first_line[k] = part.first_line[k] + from_line - 1;
      rows_by_kind[k] += part.rows_by_kind[k];
    }
  }
};

// How a run ended, as the summary's "end" names it.
enum class RunEnd {
  COMPLETE,       // the input read to its end, every row written: "complete"
  REFUSED,        // a usage error: the command line, the files or the header: "refused"
  INPUT_FAILED,   // the input could not be read to its end: "input failed"
  OUTPUT_FAILED,  // a write failed: a full disk, a reader gone: "output failed"
  SIGNAL,         // stopped by a termination signal: "signal"
};

struct RunEnding {
  RunEnd end = RunEnd::COMPLETE;
  int signal = 0;  // the signal the process ends by, or 0
};

// The object, with every kind of problem the filter has, each with its
// count and first line (null where none); `stopped` is the message that
// ended the run early, or empty; then how it ended, and the name of the
// signal the process ends by (SIGTERM, SIGPIPE) or null.
std::string summary_json(const CalculatorSpec& calculator, std::string_view file,
                         const RunCounts& counts, int status, std::string_view stopped,
                         RunEnding ending);

// Writes it to `fd` whole; false when it cannot be written.
bool write_summary(int fd, const CalculatorSpec& calculator, std::string_view file,
                   const RunCounts& counts, int status, std::string_view stopped, RunEnding ending);

}  // namespace tarnwick
