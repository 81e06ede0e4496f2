// The terminal: the screen model drawn with ncurses, keys decoded from the
// terminal's input, the terminal's modes always given back.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"

namespace tarnwick {

// Whether standard input and output are the same terminal and TERM names one
// that can show the screen (set, and not "dumb").
bool can_use_terminal();

// Takes over the terminal. Nothing if it cannot be set up, with the reason
// in `why_not`. The terminal is given back when the backend is destroyed, and
// on every way the process can end while it lives.
std::unique_ptr<Backend> open_terminal_backend(std::string& why_not);

}  // namespace tarnwick
