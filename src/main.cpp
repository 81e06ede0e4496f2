// tarnwick: meteorological calculators for an 80x25 colour text console.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "console/console.h"
#include "console/program_end.h"
#include "platform/terminal.h"
#include "platform/transcript.h"
#include "shell/shell.h"

namespace {

constexpr const char* USAGE =
    "usage: tarnwick [--help | --version]\n"
    "Meteorological calculators for an 80x25 colour text console.\n"
    "On a terminal it runs full screen; otherwise it reads keys from standard\n"
    "input and writes the screen's lines to standard output as a transcript.\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace tarnwick;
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
  if (output_is_terminal()) backend = open_terminal_backend();
  if (!backend) backend = std::make_unique<TranscriptBackend>(STDIN_FILENO, STDOUT_FILENO);
  Console console(*backend);
  const ProgramEnd end = run_program(console);
  backend.reset();  // gives the terminal back, or flushes the transcript
  // Repeated where the shell keeps it, now that the screen is gone.
  if (!end.message.empty()) std::fprintf(stderr, "tarnwick: %s\n", end.message.c_str());
  return end.status;
}
