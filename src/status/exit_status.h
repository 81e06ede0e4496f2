// How the program ends, for every face: the interactive program, the
// transcript, the command line and the batch filter.
#pragma once

namespace tarnwick {

// Menu choice 6; a command or a batch that went through.
inline constexpr int EXIT_OK = 0;
// An arithmetic fault ended the program or the command; in the batch filter,
// also a row that has no results.
inline constexpr int EXIT_NO_RESULT = 1;
// A bad command line, or input that cannot be read.
inline constexpr int EXIT_USAGE = 2;
// The keyboard can give no more keys.
inline constexpr int EXIT_END_OF_INPUT = 3;
// An output could not be written (a full disk, a closed output).
inline constexpr int EXIT_OUTPUT_FAILED = 4;
// Ctrl-Break, as a shell reports Ctrl-C.
inline constexpr int EXIT_BREAK = 130;

}  // namespace tarnwick
