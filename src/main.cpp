// tarnwick: meteorological calculators for an 80x25 colour text console.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "cli/command_line.h"
#include "console/console.h"
#include "console/program_end.h"
#include "platform/terminal.h"
#include "platform/transcript.h"
#include "shell/shell.h"

namespace {

constexpr const char* USAGE =
    "usage: tarnwick [--help | --version]\n"
    "       tarnwick COMMAND OPTION VALUE... [--format FORMAT]\n"
    "       tarnwick COMMAND --batch [BATCH OPTIONS] [--] [FILE|-]\n"
    "       tarnwick COMMAND --help\n"
    "Meteorological calculators for an 80x25 colour text console.\n"
    "On a terminal it runs full screen; otherwise it reads keys from standard\n"
    "input and writes the screen's lines to standard output as a transcript.\n"
    "The commands (one calculation, or a CSV batch filter): air-properties (ap),\n"
    "air-stability (as), relative-humidity (rh), windchill (wc), temperature-humidity (thi).\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace tarnwick;
  if (is_command_line(argc, argv)) return run_command_line(argc, argv);
  if (argc > 1) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
      std::fputs(USAGE, stdout);
      return EXIT_NORMAL;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
      std::printf("tarnwick %s\n", TARNWICK_VERSION);
      return EXIT_NORMAL;
    }
    std::fprintf(stderr, "tarnwick: unknown argument '%s'\n", argv[1]);
    std::fputs(USAGE, stderr);
    return EXIT_USAGE;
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

  Console console(*backend);
  const ProgramEnd end = run_program(console);
  int status = end.status;
  int write_error = 0;
  if (transcript != nullptr) {
    transcript->flush();
    write_error = transcript->write_error();
  }
  backend.reset();  // gives the terminal back
  // Repeated where the shell keeps it, now that the screen is gone.
  if (!end.message.empty()) std::fprintf(stderr, "tarnwick: %s\n", end.message.c_str());
  if (write_error != 0) {
    // A transcript with rows missing must not pass for a whole one.
    std::fprintf(stderr, "tarnwick: cannot write the transcript: %s\n", std::strerror(write_error));
    status = EXIT_OUTPUT_FAILED;
  }
  return status;
}
