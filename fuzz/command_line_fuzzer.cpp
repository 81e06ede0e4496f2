// Arbitrary words as a command line, split at NUL bytes. The parser must
// never crash, and what it accepts must be a command line the faces can run:
// a known command, every reading a one-shot needs, a batch format of csv or
// json, a delimiter that is not a quote or a line end.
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
    for (const auto& value : line.values) require(!value, "a one-shot value in batch");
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
