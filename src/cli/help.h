// What `tarnwick COMMAND --help` prints.
#pragma once

#include <string>

#include "cli/commands.h"

namespace tarnwick {

std::string command_help(const CommandSpec& command);
// The lines the program's own --help adds about the commands.
std::string commands_usage();

}  // namespace tarnwick
