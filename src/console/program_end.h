// How the program ends, other than by the menu's exit choice returning.
#pragma once

#include <string>

#include "status/exit_status.h"

namespace tarnwick {

// Thrown once the console has shown how the program ends; the shell catches
// it and returns the status. `message` is the line worth repeating on
// standard error once the terminal is back ("Division by zero in ...").
struct ProgramEnd {
  int status;
  std::string message;
};

}  // namespace tarnwick
