// The one-shot commands (`tarnwick COMMAND ...`), as far as the rest of the
// program needs to know them: their names, and the help of each.
#pragma once

#include <string_view>

namespace tarnwick {

// Whether `name` is a command's name or its short form ("relative-humidity", "rh").
bool is_command(std::string_view name);
// Prints the help of the command `name` to standard output; the exit status.
int print_command_help(std::string_view name);

}  // namespace tarnwick
