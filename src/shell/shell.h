// Start-up, the main menu and its dispatch.
#pragma once

#include "console/console.h"
#include "console/program_end.h"

namespace tarnwick {

// Runs tarnwick on a console from the title screen until it ends: status 0
// after menu choice 6, otherwise the way it ended and its message.
ProgramEnd run_program(Console& console);

}  // namespace tarnwick
