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

#include "batch/driver.h"
#include "batch/row_filter.h"
#include "catalog/calculators.h"
#include "catalog/row_plan.h"

namespace tarnwick {

// The rows of a run, and their problems by kind, as the driver hands them on.
struct RunCounts final : ProblemTally {
  std::uint64_t rows = 0;
  std::uint64_t rows_with_problems = 0;
  std::array<std::uint64_t, PROBLEM_KINDS> rows_by_kind{};
  std::array<std::uint64_t, PROBLEM_KINDS> first_line{};  // 0 where there is none

  void problem(std::uint8_t code, std::uint64_t line) override {
    const std::size_t k = code;
    ++rows_with_problems;
    if (rows_by_kind[k]++ == 0) first_line[k] = line;
  }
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
