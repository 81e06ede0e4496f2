#include "cli/one_shot.h"

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "cli/csv_writer.h"
#include "cli/fast_number.h"
#include "cli/output.h"
#include "status/exit_status.h"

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

std::string cell_text(const Outcome& outcome, std::size_t r) {
  char cell[CELL_CAPACITY];
  return std::string(cell, format_cell(outcome.values[r], outcome.positions[r], cell));
}

}  // namespace

int run_one_shot(const CommandLine& line, CalculationFace& calculation, int output_fd,
                 int error_fd) {
  const CommandSpec& command = *line.command;
  const std::string prefix = "tarnwick " + std::string(command.name) + ": ";
  std::vector<Reading> readings(command.inputs.size());
  for (std::size_t k = 0; k < command.inputs.size(); ++k) {
    if (!line.values[k]) continue;  // an alternative not given
    const InputSpec& input = command.inputs[k];
    readings[k] = read_value(*line.values[k], input.quantity, Unit::NONE);
    const std::string problem = value_problem(input, *line.values[k], readings[k]);
    if (!problem.empty()) {
      tell(error_fd, prefix + problem + "\n");
      return EXIT_USAGE;
    }
  }
  Outcome outcome;
  calculation.calculate(readings, outcome);
  if (outcome.rejected >= 0) {
    const InputSpec& input = command.inputs[static_cast<std::size_t>(outcome.rejected)];
    tell(error_fd, prefix + option_name(input) + " '" +
                       *line.values[static_cast<std::size_t>(outcome.rejected)] +
                       "' is out of range: the " + std::string(command.title) +
                       " calculator takes " + std::string(input.range) + "\n");
    return EXIT_USAGE;
  }

  Output out(output_fd);
  const bool results = outcome.has_results();
  const std::string status = outcome.faulted() ? outcome.fault_text() : std::string();
  switch (line.format) {
    case Format::TEXT:
      out.write(calculation.report_text(readings));
      break;
    case Format::CSV: {
      std::string header;
      std::string row;
      bool first = true;
      const auto add = [&](std::string_view name, std::string_view cell) {
        if (!first) {
          header += ',';
          row += ',';
        }
        first = false;
        header += name;
        row += csv_cell(cell, ',');
      };
      for (std::size_t k = 0; k < command.inputs.size(); ++k) {
        add(column_name(command.inputs[k]), line.values[k] ? *line.values[k] : std::string());
      }
      for (std::size_t r = 0; r < command.results.size(); ++r) {
        add(command.results[r], results && r < outcome.count ? cell_text(outcome, r) : "");
      }
      if (command.supersaturated_column) {
        add("supersaturated", results && outcome.supersaturated ? "yes" : "");
      }
      add("status", status);
      out.write(header + "\n" + row + "\n");
      break;
    }
    case Format::JSON: {
      std::string json = "{\"command\":" + json_string(command.name) + ",\"inputs\":{";
      bool first = true;
      for (std::size_t k = 0; k < command.inputs.size(); ++k) {
        if (!line.values[k]) continue;
        json += (first ? "" : ",") + json_string(column_name(command.inputs[k])) + ":" +
                json_string(*line.values[k]);
        first = false;
      }
      json += "},\"results\":{";
      for (std::size_t r = 0; r < command.results.size(); ++r) {
        json += (r == 0 ? "" : ",") + json_string(command.results[r]) + ":" +
                (results && r < outcome.count ? cell_text(outcome, r) : "null");
      }
      json += "}";
      if (command.supersaturated_column) {
        json += std::string(",\"supersaturated\":") + (!results                 ? "null"
                                                       : outcome.supersaturated ? "true"
                                                                                : "false");
      }
      json += ",\"status\":" + (status.empty() ? std::string("null") : json_string(status)) + "}\n";
      out.write(json);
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
