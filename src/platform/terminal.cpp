#include "platform/terminal.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace tarnwick {

bool output_is_terminal() {
  const char* term = std::getenv("TERM");
  return ::isatty(STDOUT_FILENO) == 1 && term != nullptr && std::strcmp(term, "dumb") != 0;
}

// Placeholder until the ncurses terminal lands: the transcript serves instead.
std::unique_ptr<Backend> open_terminal_backend() { return nullptr; }

}  // namespace tarnwick
