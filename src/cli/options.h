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

#include "calculators/calculators.h"
#include "calculators/reading.h"

namespace tarnwick {

enum class Format { TEXT, CSV, JSON };

// The most threads --jobs takes.
inline constexpr std::size_t MAX_JOBS = 256;

struct CommandLine {
  const CalculatorSpec* command = nullptr;
  bool help = false;
  Format format = Format::TEXT;

  // One-shot: each input's text as given, by the index of its InputSpec.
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
  // --jobs: the threads that calculate; 0 for one on each CPU the process
  // may run on.
  std::size_t jobs = 1;
  bool header_only = false;  // write the output header and stop
};

struct ParsedCommandLine {
  CommandLine line;
  std::string error;  // empty when the command line is sound
};

// `args` are the words after the program's name: the command first, or
// "--help" and then the command.
ParsedCommandLine parse_command_line(std::span<const std::string_view> args);

}  // namespace tarnwick
