// The terminal: the screen model drawn with ncurses, keys decoded from the
// terminal's input, the terminal's modes always given back.
#pragma once

#include <memory>

#include "platform/backend.h"

namespace tarnwick {

// Whether standard output is a terminal that can show the screen (not "dumb").
bool output_is_terminal();

// Takes over the terminal; nothing if it cannot be set up.
std::unique_ptr<Backend> open_terminal_backend();

}  // namespace tarnwick
