// What `tarnwick COMMAND --help` prints.
#pragma once

#include <string>

#include "cli/commands.h"

namespace tarnwick {

std::string command_help(const CommandSpec& command);

}  // namespace tarnwick
