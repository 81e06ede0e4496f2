// tarnwick: meteorological calculators for an 80x25 colour text console.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calculators/calculators.h"
#include "cli/closest_names.h"
#include "cli/command_line.h"
#include "cli/help.h"
#include "console/console.h"
#include "console/program_end.h"
#include "platform/session_log.h"
#include "platform/terminal.h"
#include "platform/transcript.h"
#include "shell/shell.h"
#include "status/exit_status.h"

namespace {

constexpr const char* USAGE =
    "usage: tarnwick [--log FILE]\n"
    "       tarnwick COMMAND OPTION VALUE... [--format FORMAT]\n"
    "       tarnwick COMMAND --batch [BATCH OPTIONS] [--] [FILE|-]\n"
    "       tarnwick COMMAND --help\n"
    "       tarnwick -h | --help [COMMAND]\n"
    "       tarnwick -V | --version\n"
    "Meteorological calculators for an 80x25 colour text console.\n"
    "On a terminal it runs full screen; otherwise it reads keys from standard\n"
    "input and writes the screen's lines to standard output as a transcript.\n"
    "  --log FILE  also write the session's text to FILE, line by line\n"
    "The commands (one calculation, or a CSV batch filter): air-properties (ap),\n"
    "air-stability (as), relative-humidity (rh), windchill (wc),\n"
    "temperature-humidity (thi).\n";

// The commands' names and aliases, for "did you mean ...?".
std::vector<std::string_view> command_names() {
  std::vector<std::string_view> names;
  for (const tarnwick::CalculatorSpec& command : tarnwick::all_calculators()) {
    names.push_back(command.name);
    names.push_back(command.alias);
  }
  return names;
}

// `where_a_command_goes`: the argument stands where a command name could,
// so a near miss is named.
int usage_error(const char* what, std::string_view argument, bool where_a_command_goes = false) {
  const std::string hint =
      where_a_command_goes ? tarnwick::did_you_mean(argument, command_names()) : "";
  std::fprintf(stderr, "tarnwick: %s '%.*s'%s\n", what, static_cast<int>(argument.size()),
               argument.data(), hint.c_str());
  std::fputs(USAGE, stderr);
  return tarnwick::EXIT_USAGE;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tarnwick;
  if (is_command_line(argc, argv)) return run_command_line(argc, argv);
  std::string log_path;
  bool have_log = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      if (i + 1 == argc) {
        std::fputs(USAGE, stdout);
        return EXIT_OK;
      }
      const CalculatorSpec* command = find_calculator(argv[i + 1]);
      if (i + 2 == argc && command != nullptr) {
        const std::string help = command_help(*command);
        const bool written = std::fwrite(help.data(), 1, help.size(), stdout) == help.size() &&
                             std::fflush(stdout) == 0;
        return written ? EXIT_OK : EXIT_OUTPUT_FAILED;
      }
      return usage_error("unexpected argument", argv[i + (command != nullptr ? 2 : 1)],
                         command == nullptr && i + 2 == argc);
    }
    if (arg == "-V" || arg == "--version") {
      if (i + 1 < argc) return usage_error("unexpected argument", argv[i + 1]);
      std::printf("tarnwick %s\n", TARNWICK_VERSION);
      return EXIT_OK;
    }
    if (arg == "--log" || arg.starts_with("--log=")) {
      if (have_log) return usage_error("repeated option", "--log");
      if (arg == "--log") {
        if (i + 1 == argc) return usage_error("missing the FILE after", "--log");
        log_path = argv[++i];
      } else {
        log_path = arg.substr(6);
      }
      have_log = true;
      continue;
    }
    return usage_error("unknown argument", arg, i == 1 && !arg.starts_with("-"));
  }

  // The log is made before anything shows, so that a FILE that cannot be
  // written is refused like any other bad command line.
  int log_fd = -1;
  if (have_log) {
    log_fd = open_session_log(log_path);
    if (log_fd < 0) {
      std::fprintf(stderr, "tarnwick: cannot write the log '%s': %s\n", log_path.c_str(),
                   std::strerror(errno));
      return EXIT_USAGE;
    }
  }

  std::unique_ptr<Backend> backend;
  TranscriptBackend* transcript = nullptr;
  if (can_use_terminal()) {
    std::string why_not;
    backend = open_terminal_backend(why_not);
    if (!backend && !why_not.empty()) {
      std::fprintf(stderr, "tarnwick: %s; writing a transcript instead\n", why_not.c_str());
    }
  }
  if (!backend) {
    auto plain = std::make_unique<TranscriptBackend>(STDIN_FILENO, STDOUT_FILENO);
    transcript = plain.get();
    backend = std::move(plain);
  }
  if (log_fd >= 0) backend = std::make_unique<LoggedBackend>(std::move(backend), log_fd, log_path);

  Console console(*backend);
  ProgramEnd end{};
  try {
    end = run_program(console);
    if (transcript != nullptr) transcript->flush();
  } catch (const OutputFailure& failure) {
    // Ends at the first failed write, wherever the program stood.
    backend.reset();  // gives the terminal back
    std::fprintf(stderr, "tarnwick: cannot write %s: %s\n", failure.what.c_str(),
                 std::strerror(failure.error));
    return EXIT_OUTPUT_FAILED;
  }
  if (end.status == EXIT_END_OF_INPUT && transcript != nullptr && transcript->read_error() != 0) {
    end.message =
        std::string("cannot read standard input: ") + std::strerror(transcript->read_error());
  }
  backend.reset();  // gives the terminal back
  // Repeated where the shell keeps it, now that the screen is gone.
  if (!end.message.empty()) std::fprintf(stderr, "tarnwick: %s\n", end.message.c_str());
  return end.status;
}
