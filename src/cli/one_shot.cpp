#include "cli/one_shot.h"

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "cli/csv_writer.h"
#include "cli/output.h"
#include "cli/result_row.h"
#include "status/exit_status.h"
#include "text/format.h"

namespace tarnwick {
namespace {

// Why a value cannot be taken, in the words of a usage message; empty when it can.
std::string value_problem(const InputSpec& input, const std::string& text, const Reading& reading) {
  const std::string option = option_name(input);
  const std::string example = option + " " + std::string(value_example(input.quantity));
  switch (reading.status) {
    case ReadingStatus::OK:
      return "";
    case ReadingStatus::EMPTY:
      return option + " needs a value, as in " + example;
    case ReadingStatus::NOT_A_NUMBER:
      return option + " '" + text + "' is not a number with a unit, as in " + example;
    case ReadingStatus::OUT_OF_RANGE:
      return option + " '" + text + "' is beyond the largest number a reading can hold (3.4E+38)";
    case ReadingStatus::UNKNOWN_UNIT:
      return option + " '" + text + "': unknown unit; the units are " + unit_list(input.quantity) +
             ", as in " + example;
    case ReadingStatus::NO_UNIT:
      return option + " '" + text + "' needs a unit: " + unit_list(input.quantity) + ", as in " +
             example;
  }
  return "";
}

// The report's lines, as the calculator writes them.
void write_report(Output& out, const Report& report) {
  for (const ReportLine& line : report.lines()) {
    out.write(line.is_literal() ? std::string(line.text)
                                : format_report_line(line.text, line.fields()));
    out.put('\n');
  }
}

}  // namespace

int run_one_shot(const CommandLine& line, Calculation& calculation, int output_fd, int error_fd) {
  const CalculatorSpec& calculator = *line.command;
  const std::string prefix = "tarnwick " + std::string(calculator.name) + ": ";
  std::vector<Reading> readings(calculator.inputs.size());
  for (std::size_t k = 0; k < calculator.inputs.size(); ++k) {
    if (!line.values[k]) continue;  // an alternative not given
    const InputSpec& input = calculator.inputs[k];
    readings[k] = read_value(*line.values[k], input.quantity, Unit::NONE);
    const std::string problem = value_problem(input, *line.values[k], readings[k]);
    if (!problem.empty()) {
      tell(error_fd, prefix + problem + "\n");
      return EXIT_USAGE;
    }
  }
  Outcome outcome;
  outcome.keep_report = line.format == Format::TEXT;
  calculation.calculate(readings, outcome);
  if (outcome.rejected >= 0) {
    const InputSpec& input = calculator.inputs[static_cast<std::size_t>(outcome.rejected)];
    tell(error_fd, prefix + option_name(input) + " '" +
                       *line.values[static_cast<std::size_t>(outcome.rejected)] +
                       "' is out of range: the " + std::string(calculator.title) +
                       " calculator takes " + std::string(input.range()) + "\n");
    return EXIT_USAGE;
  }

  Output out(output_fd);
  const bool results = outcome.has_results();
  const std::string status = outcome.faulted() ? outcome.fault.text() : std::string();
  const std::vector<std::string> names(calculator.results.begin(), calculator.results.end());
  const ResultRow row(calculator, names, ',');
  switch (line.format) {
    case Format::TEXT:
      write_report(out, outcome.report);
      break;
    case Format::CSV: {
      for (std::size_t k = 0; k < calculator.inputs.size(); ++k) {
        if (k != 0) out.put(',');
        out.write(column_name(calculator.inputs[k]));
      }
      row.write_csv_header(out);
      out.put('\n');
      for (std::size_t k = 0; k < calculator.inputs.size(); ++k) {
        if (k != 0) out.put(',');
        write_csv_cell(out, line.values[k] ? *line.values[k] : std::string(), ',');
      }
      row.write_csv(out, outcome, results, status);
      out.put('\n');
      break;
    }
    case Format::JSON: {
      out.write("{\"command\":");
      write_json_string(out, calculator.name);
      out.write(",\"inputs\":{");
      bool first = true;
      for (std::size_t k = 0; k < calculator.inputs.size(); ++k) {
        if (!line.values[k]) continue;
        if (!first) out.put(',');
        first = false;
        write_json_string(out, column_name(calculator.inputs[k]));
        out.put(':');
        write_json_string(out, *line.values[k]);
      }
      out.write("},\"results\":{");
      first = true;
      row.write_json_results(out, outcome, results, first);
      out.put('}');
      row.write_json_status(out, outcome, results, status, first);
      out.write("}\n");
      break;
    }
  }
  const bool written = out.flush();
  if (outcome.faulted()) tell(error_fd, "tarnwick: " + status + "\n");
  if (!written) {
    tell(error_fd, prefix + "cannot write the output: " + std::strerror(out.error()) + "\n");
    return EXIT_OUTPUT_FAILED;
  }
  return outcome.faulted() ? EXIT_NO_RESULT : EXIT_OK;
}

}  // namespace tarnwick
