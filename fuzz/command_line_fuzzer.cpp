// Arbitrary words as a command line, split at NUL bytes. The parser must
// never crash, and what it accepts must be a command line the faces can run:
// a known command, every reading a one-shot needs, a batch format of csv or
// json, a delimiter that is not a quote or a line end; in batch, readings
// for every row that are readings, codes that are not empty, results the
// command has, a status column with a name. The batch options then plan a
// header of the mapped columns and the inputs' own names, which must give
// a plan or a message, never a crash. The --summary FILE (and a `--log
// FILE` pair, as the console takes it) goes through the checks of the
// files a run writes, against a stand-in input on descriptor 200 that
// descriptor 201, standing for standard output, is too (/proc/self/fd/200,
// /dev/fd/201 reach them): a path is refused exactly when it is one of
// them, no character device nor a pipe on standard error, never opened.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/help.h"
#include "cli/options.h"
#include "fuzz_check.h"
#include "io/same_file.h"
#include "memory_file.h"

using tarnwick::fuzz::quoted;
using tarnwick::fuzz::require;

namespace {

constexpr int INPUT_FD = 200;
constexpr int OUTPUT_FD = 201;

// The input, standard output (the input too), standard error and the
// program's own standard input, as a run would check them.
const std::vector<tarnwick::NamedFile>& run_files() {
  static const std::vector<tarnwick::NamedFile> files = [] {
    const int fd = tarnwick::testing_support::memory_file({}, "fuzz-input");
    require(fd >= 0 && dup2(fd, INPUT_FD) == INPUT_FD && dup2(fd, OUTPUT_FD) == OUTPUT_FD,
            "a stand-in input");
    close(fd);
    std::vector<tarnwick::NamedFile> named = tarnwick::standard_streams();
    named[1] = {"standard output", tarnwick::identity_of_descriptor(OUTPUT_FD)};
    named.insert(named.begin(),
                 {"the input 'obs.csv'", tarnwick::identity_of_descriptor(INPUT_FD)});
    return named;
  }();
  return files;
}

void check_written(const std::string& role, const std::string& path) {
  const std::vector<tarnwick::NamedFile>& files = run_files();
  const std::string message = tarnwick::written_over(role, path, files);
  struct stat info {};
  bool over = false;
  if (stat(path.c_str(), &info) == 0 && !S_ISCHR(info.st_mode)) {
    const bool pipe = S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode);
    for (const tarnwick::NamedFile& file : files) {
      over = over || (file.identity.known && file.identity.device == info.st_dev &&
                      file.identity.inode == info.st_ino && !(pipe && file.messages));
    }
  }
  require(message.empty() != over, role + " " + quoted(path) + ": " + message);
  require(message.empty() || message.rfind(role + " '" + path + "' is the same file as ", 0) == 0,
          "the message " + quoted(message));
  require(!tarnwick::output_is_input(files[0], {files.begin() + 2, files.end()}).empty(),
          "an output that is the input");
}

}  // namespace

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
  if (args.size() == 2 && args[0] == "--log") check_written("the log", std::string(args[1]));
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
    if (!line.summary.empty()) check_written("the summary", line.summary);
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
