#include "cli/one_shot.h"

#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "calculations/report.h"
#include "catalog/row_problem.h"
#include "cli/result_row.h"
#include "csv/csv_writer.h"
#include "io/output.h"
#include "status/exit_status.h"
#include "text/escape.h"
#include "text/format.h"

namespace tarnwick {
namespace {

// The report's lines, as the calculator writes them.
void write_report(Output& out, const Report& report) {
  for (const ReportLine& line : report.lines()) {
    out.write(line.is_literal() ? std::string(line.text)
                                : format_report_line(line.text, line.fields()));
    out.put('\n');
  }
}

// Today's references as a block of their own after the report, which stays
// as the calculator writes it: each column's name, its value (or that it has
// none for these readings) and its source.
void write_references(Output& out, const CalculatorSpec& calculator, const Outcome& outcome) {
  out.write("Today's references, from the readings as given:\n");
  for (std::size_t k = 0; k < calculator.references.size(); ++k) {
    const ReferenceColumn& column = calculator.references[k];
    // The spec's references and the outcome's are walked by one index, so both must keep the same
    // order.
    std::string value = reference_text(outcome.references[k]);
    if (value.empty()) value = "none";
    std::string line = "  " + std::string(column.name);
    // Pads the name to 36 characters, with at least one space after a longer one: a line of 10
    // gets 26 spaces, a line of 40 gets 1. The comparison comes first because sizes are unsigned
    // and the subtraction would wrap.
    line.append(line.size() < 36 ? 36 - line.size() : 1, ' ');
    // Right-aligns the value in 9 characters, so "none" gets 5 spaces before it; a value of 9 or
    // more gets none.
    line.append(value.size() < 9 ? 9 - value.size() : 0, ' ');
    out.write(line + value + "  " + std::string(column.source) + "\n");
  }
}

// The readings from their texts; on a text that cannot be read, empty and
// the usage message said.
std::optional<std::vector<Reading>> read_readings(const CommandLine& line,
                                                  const std::string& prefix, int error_fd) {
  const CalculatorSpec& calculator = *line.command;
  std::vector<Reading> readings(calculator.inputs.size());
  for (std::size_t k = 0; k < calculator.inputs.size(); ++k) {
    if (!line.values[k]) continue;  // an alternative not given
    const InputSpec& input = calculator.inputs[k];
    readings[k] = read_value(*line.values[k], input.quantity, Unit::NONE);
    const std::string problem = value_problem(input, *line.values[k], readings[k]);
    if (!problem.empty()) {
      tell(error_fd, prefix + escape_controls(problem) + "\n");
      return std::nullopt;
    }
  }
  return readings;
}

// The inputs as given, then the results, a header line and one row.
void write_csv(Output& out, const CommandLine& line, const ResultRow& row, const Outcome& outcome,
               bool results, const std::string& status) {
  const CalculatorSpec& calculator = *line.command;
  for (std::size_t k = 0; k < calculator.inputs.size(); ++k) {
    if (k != 0) out.put(',');
    out.write(column_name(calculator.inputs[k]));
  }
  row.write_csv_header(out);
  out.put('\n');
  for (std::size_t k = 0; k < calculator.inputs.size(); ++k) {
    if (k != 0) out.put(',');
    // An input not given becomes an empty cell, so the row's input cells still line up with the
    // header.
    write_csv_cell(out, line.values[k] ? *line.values[k] : std::string(), ',');
  }
  row.write_csv(out, outcome, results, status);
  out.put('\n');
}

// One object: the command, the inputs given, the results and the status.
// The supersaturation flag stands beside the results, not among them.
void write_json(Output& out, const CommandLine& line, const std::vector<ResultColumn>& columns,
                const Outcome& outcome, bool results, const std::string& status) {
  const CalculatorSpec& calculator = *line.command;
  std::vector<ResultColumn> report_columns;
  for (const ResultColumn& column : columns) {
    if (column.result != SUPERSATURATED_RESULT) report_columns.push_back(column);
  }
  const ResultRow report_row(report_columns, "status", ',');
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
  report_row.write_json_results(out, outcome, results, first);
  out.put('}');
  if (calculator.supersaturated_column) {
    out.write(",\"supersaturated\":");
    out.write(!results ? "null" : outcome.supersaturated ? "true" : "false");
  }
  first = false;  // the status follows the command's members
  report_row.write_json_status(out, status, first);
  out.write("}\n");
}

// The outcome in the format asked for, with the row's status.
void write_outcome(Output& out, const CommandLine& line, const Outcome& outcome,
                   const std::string& status) {
  const CalculatorSpec& calculator = *line.command;
  const bool results = outcome.has_results();
  const std::vector<ResultColumn> columns =
      choose_results(calculator, {}, command_line_forms(), line.reference).columns;
  switch (line.format) {
    case Format::TEXT:
      write_report(out, report_of(outcome));
      if (line.reference) write_references(out, calculator, outcome);
      break;
    case Format::CSV:
      write_csv(out, line, ResultRow(columns, "status", ','), outcome, results, status);
      break;
    case Format::JSON:
      write_json(out, line, columns, outcome, results, status);
      break;
  }
}

}  // namespace

int run_one_shot(const CommandLine& line, Engine& engine, int output_fd, int error_fd) {
  const CalculatorSpec& calculator = *line.command;
  const std::string prefix = "tarnwick " + std::string(calculator.name) + ": ";
  const std::optional<std::vector<Reading>> readings = read_readings(line, prefix, error_fd);
  if (!readings) return EXIT_USAGE;
  RowProblem problem;
  Outcome outcome = calculate_row(engine, calculator, *readings, line.reference, problem);
  // A value out of the dialogue's range is a usage error here, not a row's
  // status.
  if (problem.kind == ProblemKind::OUT_OF_RANGE && problem.input >= 0) {
    const auto k = static_cast<std::size_t>(problem.input);
    const InputSpec& input = calculator.inputs[k];
    tell(error_fd, prefix + option_name(input) + " '" + escape_controls(*line.values[k]) +
                       "' is out of range: the " + std::string(calculator.title) +
                       " calculator takes " + std::string(input.range()) + "\n");
    return EXIT_USAGE;
  }

  Output out(output_fd);
  const std::string status = problem_text(calculator, problem, {});
  write_outcome(out, line, outcome, status);
  const bool written = out.flush();
  if (problem) tell(error_fd, "tarnwick: " + status + "\n");
  if (!written) {
    tell(error_fd, prefix + "cannot write the output: " + std::strerror(out.error()) + "\n");
    return EXIT_OUTPUT_FAILED;
  }
  return outcome.faulted() ? EXIT_NO_RESULT : EXIT_OK;
}

}  // namespace tarnwick
