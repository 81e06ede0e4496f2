// Arbitrary words as a command line, split at NUL bytes. The parser must
// never crash, and what it accepts must be a command line the faces can run:
// a known command, every reading a one-shot needs, a batch format of csv or
// json, a delimiter that is not a quote or a line end; in batch, readings
// for every row that are readings, codes that are not empty, results the
// command has, a status column with a name. The batch options then plan a
// header of the mapped columns and the inputs' own names, which must give
// a plan or a message, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/help.h"
#include "cli/options.h"
#include "fuzz_check.h"

using tarnwick::fuzz::quoted;
using tarnwick::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> args;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = bytes.find('\0', begin);
    args.emplace_back(std::string_view(bytes).substr(begin, end - begin));
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  const tarnwick::ParsedCommandLine parsed = tarnwick::parse_command_line(args);
  if (!parsed.error.empty()) {
    require(parsed.error.rfind("tarnwick", 0) == 0, "message without its prefix: " + parsed.error);
    return 0;
  }
  const tarnwick::CommandLine& line = parsed.line;
  require(line.command != nullptr, "accepted without a command: " + quoted(bytes));
  if (line.help) {
    require(!tarnwick::command_help(*line.command).empty(), "empty help");
    return 0;
  }
  const char d = line.delimiter;
  require(d != '"' && d != '\n' && d != '\r', "delimiter " + quoted(std::string(1, d)));
  if (line.batch) {
    require(line.format != tarnwick::Format::TEXT, "batch in text: " + quoted(bytes));
    require(line.header || !line.columns.empty(), "no header and no columns: " + quoted(bytes));
    const tarnwick::CalculatorSpec& command = *line.command;
    std::vector<std::string> header;
    for (std::size_t k = 0; k < command.inputs.size(); ++k) {
      require(line.values[k].has_value() == line.constants[k].has_value(),
              "a reading option not read: " + quoted(bytes));
      require(!line.constants[k] || line.constants[k]->status == tarnwick::ProblemKind::NONE,
              "a reading for every row that is no reading: " + quoted(bytes));
      if (!line.map[k].empty()) header.push_back(line.map[k]);
      header.push_back(tarnwick::column_name(command.inputs[k]) + "_f");
    }
    tarnwick::MissingValues codes;
    for (const std::string& code : line.na_values) {
      require(codes.add_code(code), "an empty code: " + quoted(bytes));
    }
    require(tarnwick::choose_results(command, line.results).error.empty(),
            "results the command has not: " + quoted(bytes));
    require(!line.status_column.empty(), "a status column without a name: " + quoted(bytes));
    const tarnwick::PlannedColumns planned =
        tarnwick::plan_columns(command, header, tarnwick::column_options(line));
    if (planned.error.empty()) {
      require(planned.plan.status_column == line.status_column, "the status column's name");
      for (std::size_t k = 0; k < command.inputs.size(); ++k) {
        require(planned.plan.column[k] >= 0 || planned.plan.constant[k].has_value() ||
                    command.inputs[k].alternative,
                "an input without a column or a reading: " + quoted(bytes));
      }
    }
    return 0;
  }
  int alternatives = 0;
  bool any_alternative = false;
  for (std::size_t k = 0; k < line.command->inputs.size(); ++k) {
    if (line.command->inputs[k].alternative) {
      any_alternative = true;
      alternatives += line.values[k] ? 1 : 0;
    } else {
      require(line.values[k].has_value(), "a reading missing: " + quoted(bytes));
    }
  }
  require(!any_alternative || alternatives == 1, "alternatives: " + quoted(bytes));
  return 0;
}
