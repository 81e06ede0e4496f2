/*
 * Builds the JSON line that sums up a run and writes it to a descriptor. The whole object is first
 * made as a string from the run's counts, exit status and ending. It then goes out in one write
 * and a flush, whose result the caller gets.
 */
#include "cli/summary.h"

#include <cstring>

#include "csv/csv_writer.h"
#include "io/output.h"

namespace tarnwick {
namespace {

const char* end_name(RunEnd end) {
  switch (end) {
    case RunEnd::COMPLETE:
      return "complete";
    case RunEnd::REFUSED:
      return "refused";
    case RunEnd::INPUT_FAILED:
      return "input failed";
    case RunEnd::OUTPUT_FAILED:
      return "output failed";
    case RunEnd::SIGNAL:
      return "signal";
  }
  return "complete";
}

// Gives a finished JSON value, a bare null or a quoted string, so the caller must not quote it
// again. 15 gives "SIGTERM"; a number without an abbreviation, such as 999, gives "signal 999".
std::string signal_name(int signal) {
  if (signal == 0) return "null";
  const char* abbreviation = ::sigabbrev_np(signal);
  return json_string(abbreviation != nullptr ? "SIG" + std::string(abbreviation)
                                             : "signal " + std::to_string(signal));
}

}  // namespace

std::string summary_json(const CalculatorSpec& calculator, std::string_view file,
                         const RunCounts& counts, int status, std::string_view stopped,
                         RunEnding ending) {
  // The counts are unsigned, so `rows` must already include the rows with problems: 10 rows with 3
  // problems leave 7.
  std::string text =
      "{\"command\":" + json_string(calculator.name) + ",\"file\":" + json_string(file) +
      ",\"status\":" + std::to_string(status) + ",\"rows\":" + std::to_string(counts.rows) +
      ",\"rows_with_results\":" + std::to_string(counts.rows - counts.rows_with_problems) +
      ",\"rows_with_problems\":" + std::to_string(counts.rows_with_problems) + ",\"problems\":{";
  // The index is the code RunCounts::problem() counts under, so it must equal the kind's enum
  // value. The count, not the line, decides on null.
  for (std::size_t k = 0; k < PROBLEM_KINDS; ++k) {
    if (k != 0) text += ',';
    text +=
        json_string(problem_kind_name(static_cast<ProblemKind>(k))) +
        ":{\"rows\":" + std::to_string(counts.rows_by_kind[k]) + ",\"first_line\":" +
        (counts.rows_by_kind[k] == 0 ? std::string("null") : std::to_string(counts.first_line[k])) +
        "}";
  }
  text += "},\"stopped\":" + (stopped.empty() ? std::string("null") : json_string(stopped)) +
          ",\"end\":" + json_string(end_name(ending.end)) +
          ",\"signal\":" + signal_name(ending.signal) + "}\n";
  return text;
}

bool write_summary(int fd, const CalculatorSpec& calculator, std::string_view file,
                   const RunCounts& counts, int status, std::string_view stopped,
                   RunEnding ending) {
  Output out(fd);
  out.write(summary_json(calculator, file, counts, status, stopped, ending));
  return out.flush();
}

}  // namespace tarnwick
