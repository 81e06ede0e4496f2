#include "platform/terminal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace tarnwick {

bool can_use_terminal() {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) return false;
  if (::isatty(STDIN_FILENO) != 1 || ::isatty(STDOUT_FILENO) != 1) return false;
  struct stat in {};
  struct stat out {};
  return ::fstat(STDIN_FILENO, &in) == 0 && ::fstat(STDOUT_FILENO, &out) == 0 &&
         in.st_rdev == out.st_rdev;
}

// Placeholder until the ncurses terminal lands: the transcript serves instead.
std::unique_ptr<Backend> open_terminal_backend(std::string& why_not) {
  why_not.clear();
  return nullptr;
}

}  // namespace tarnwick
