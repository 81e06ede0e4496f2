// The command line of one command, read into what it asks for. Nothing here
// reads a file or computes: a mistake comes back as a usage message that
// names the right form.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/calculators.h"
#include "catalog/reading.h"
#include "catalog/result_columns.h"
#include "catalog/row_plan.h"

namespace tarnwick {

enum class Format { TEXT, CSV, JSON };

// The most threads --jobs takes.
inline constexpr std::size_t MAX_JOBS = 256;

struct CommandLine {
  const CalculatorSpec* command = nullptr;
  bool help = false;
  Format format = Format::TEXT;
  // Today's references after the calculator's own results (--reference).
  bool reference = false;

  // One-shot: each input's text as given, by the index of its InputSpec.
  // In batch, the readings every row takes in place of a column.
  std::array<std::optional<std::string>, MAX_INPUTS> values;

  // Batch.
  bool batch = false;
  std::string file = "-";
  char delimiter = ',';
  std::array<Unit, MAX_INPUTS> units{};  // from --units; NONE where not given
  bool header = true;
  std::vector<std::string> columns;  // --columns, for input without a header
  bool header_out = true;
  bool row_errors_ok = false;
  bool quiet = false;
  std::array<std::string, MAX_INPUTS> map;  // --map: an input's column, empty where not given
  std::array<std::optional<Reading>, MAX_INPUTS> constants;  // read from `values`
  std::vector<std::string> na_values;                        // --na-values
  bool default_na = true;                                    // off with --no-default-na
  std::vector<ResultChoice> results;                         // --results
  std::string status_column = "status";                      // --status-column
  std::string summary;                                       // --summary FILE; empty for none
  // --jobs: the threads that calculate; 0 for one on each CPU the process
  // may run on.
  std::size_t jobs = 1;
  bool header_only = false;  // write the output header and stop
};

// What the batch options say about the columns, for planning them.
ColumnOptions column_options(const CommandLine& line);

// Why a reading's text cannot be taken, in the words of a usage message
// ("--temperature '68' needs a unit: F, C, K, as in ..."); empty when it can.
std::string value_problem(const InputSpec& input, const std::string& text, const Reading& reading);

struct ParsedCommandLine {
  CommandLine line;
  std::string error;  // empty when the command line is sound
};

// `args` are the words after the program's name: the command first, or
// "--help" and then the command.
ParsedCommandLine parse_command_line(std::span<const std::string_view> args);

}  // namespace tarnwick
