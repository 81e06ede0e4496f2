// The command line's way in: `tarnwick COMMAND ...` runs one calculation or
// the batch filter instead of the interactive program.
#pragma once

namespace tarnwick {

// Whether the arguments name a command (or ask for a command's help).
bool is_command_line(int argc, const char* const* argv);
// Runs it; returns the exit status.
int run_command_line(int argc, const char* const* argv);

}  // namespace tarnwick
