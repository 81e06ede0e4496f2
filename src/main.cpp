// tarnwick: meteorological calculators for an 80x25 colour text console.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/calculators.h"
#include "cli/closest_names.h"
#include "cli/command_line.h"
#include "cli/help.h"
#include "console/console.h"
#include "console/program_end.h"
#include "io/same_file.h"
#include "platform/session_log.h"
#include "platform/terminal.h"
#include "platform/terminal_restore.h"
#include "platform/transcript.h"
#include "shell/shell.h"
#include "status/exit_status.h"
#include "text/escape.h"

namespace {

// The commands' names and aliases, for "did you mean ...?".
std::vector<std::string_view> command_names() {
  std::vector<std::string_view> names;
  for (const tarnwick::CalculatorSpec& command : tarnwick::all_calculators()) {
    names.push_back(command.name);
    names.push_back(command.alias);
  }
  return names;
}

// A standard descriptor that whoever started us left closed is opened on
// /dev/null the contrary way (standard input for writing, standard output
// and error for reading), as the first thing the process does. Then nothing
// the program opens later (the log, a batch file) takes its number, and a
// read or a write there still fails as it would have on the closed one.
void keep_standard_descriptors_taken() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (opened < 0) continue;
    if (opened != fd) {
      (void)::dup2(opened, fd);
      ::close(opened);
    }
  }
}

// Writes `text` to standard output. An output that cannot take it (a full
// disk, a closed descriptor) ends the program with status 4, said on
// standard error under `who` ("tarnwick", "tarnwick windchill").
int write_standard_output(std::string_view text, const std::string& who) {
  while (!text.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : EIO;
      std::fprintf(stderr, "%s: cannot write the output: %s\n", who.c_str(), std::strerror(error));
      return tarnwick::EXIT_OUTPUT_FAILED;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return tarnwick::EXIT_OK;
}

// `where_a_command_goes`: the argument stands where a command name could,
// so a near miss is named. The argument is shown escaped, as is every word
// or path from the command line or the environment in a message.
int usage_error(const char* what, std::string_view argument, bool where_a_command_goes = false) {
  const std::string hint =
      where_a_command_goes ? tarnwick::did_you_mean(argument, command_names()) : "";
  std::fprintf(stderr, "tarnwick: %s '%s'%s\n", what, tarnwick::escape_controls(argument).c_str(),
               hint.c_str());
  std::fputs(tarnwick::program_help().c_str(), stderr);
  return tarnwick::EXIT_USAGE;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tarnwick;
  keep_standard_descriptors_taken();
  if (is_command_line(argc, argv)) {
    return run_command_line(std::vector<std::string_view>(argv + 1, argv + argc));
  }
  std::string log_path;
  bool have_log = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      if (i + 1 == argc) return write_standard_output(program_help(), "tarnwick");
      const CalculatorSpec* command = find_calculator(argv[i + 1]);
      // A command's help is its command line's.
      if (i + 2 == argc && command != nullptr) {
        return run_command_line(std::vector<std::string_view>(argv + i, argv + argc));
      }
      return usage_error("unexpected argument", argv[i + (command != nullptr ? 2 : 1)],
                         command == nullptr && i + 2 == argc);
    }
    if (arg == "-V" || arg == "--version") {
      if (i + 1 < argc) return usage_error("unexpected argument", argv[i + 1]);
      return write_standard_output(std::string("tarnwick ") + TARNWICK_VERSION + "\n", "tarnwick");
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

  // The keys are never read from the file the session writes, nor the log
  // written over either of them: refused before anything is written.
  const std::vector<NamedFile> streams = standard_streams();
  std::string overwritten = have_log ? written_over("the log", log_path, streams) : "";
  if (overwritten.empty())
    overwritten = output_is_input(streams[0], {streams.begin() + 1, streams.end()});
  if (!overwritten.empty()) {
    std::fprintf(stderr, "tarnwick: %s\n", overwritten.c_str());
    return EXIT_USAGE;
  }

  // The log is made before anything shows, so that a FILE that cannot be
  // written is refused like any other bad command line.
  int log_fd = -1;
  if (have_log) {
    log_fd = open_session_log(log_path);
    if (log_fd < 0) {
      const int error = errno;
      std::fprintf(stderr, "tarnwick: cannot write the log '%s': %s\n",
                   escape_controls(log_path).c_str(), std::strerror(error));
      return EXIT_USAGE;
    }
  }

  std::unique_ptr<Backend> backend;
  TranscriptBackend* transcript = nullptr;
  if (can_use_terminal()) {
    std::string why_not;
    backend = open_terminal_backend(why_not);
    if (!backend && !why_not.empty()) {
      // It may quote the terminal's type as the environment gives it.
      std::fprintf(stderr, "tarnwick: %s; writing a transcript instead\n",
                   escape_controls(why_not).c_str());
    }
  }
  if (!backend) {
    // On a terminal that cannot show the screen, keys are still taken as typed.
    auto plain = std::make_unique<TranscriptBackend>(STDIN_FILENO, STDOUT_FILENO,
                                                     same_terminal(STDIN_FILENO, STDOUT_FILENO));
    transcript = plain.get();
    backend = std::move(plain);
  }
  if (log_fd >= 0) backend = std::make_unique<LoggedBackend>(std::move(backend), log_fd, log_path);

  Console console(*backend);
  ProgramEnd end{};
  try {
    // For the program's own tests alone: the title goes straight on to the
    // menu, so that the tests of everything after it need not wait.
    ProgramOptions options;
    options.title_pause = std::getenv("TARNWICK_TEST_NO_TITLE_PAUSE") == nullptr;
    end = run_program(console, options);
    if (transcript != nullptr) transcript->flush();
  } catch (const OutputFailure& failure) {
    // Ends at the first failed write, wherever the program stood.
    backend.reset();  // gives the terminal back
    std::fprintf(stderr, "tarnwick: cannot write %s: %s\n", escape_controls(failure.what).c_str(),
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
