// The command line's way in: `tarnwick COMMAND ...` runs one calculation or
// the batch filter instead of the interactive program.
#pragma once

#include <span>
#include <string_view>

namespace tarnwick {

// Whether the arguments name a command: `tarnwick COMMAND ...`.
bool is_command_line(int argc, const char* const* argv);
// Runs `words`, those after the program's name: a command and its options,
// or `--help COMMAND` (-h too), the one way to a command's help; returns
// the exit status.
int run_command_line(std::span<const std::string_view> words);

}  // namespace tarnwick
