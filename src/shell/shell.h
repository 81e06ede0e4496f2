// Start-up, the main menu and its dispatch.
#pragma once

#include "console/console.h"
#include "console/program_end.h"

namespace tarnwick {

struct ProgramOptions {
  // The title stands for its three seconds before the menu. The tests of
  // the terminal that are not about the title go without the wait.
  bool title_pause = true;
};

// Runs tarnwick on a console from the title screen until it ends: status 0
// after menu choice 6, otherwise the way it ended and its message.
ProgramEnd run_program(Console& console, const ProgramOptions& options = {});

}  // namespace tarnwick
