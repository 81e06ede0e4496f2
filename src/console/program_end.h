// How the program ends, other than by the menu's exit choice returning.
#pragma once

#include <string>

namespace tarnwick {

inline constexpr int EXIT_NORMAL = 0;  // menu choice 6
inline constexpr int EXIT_ARITHMETIC_FAILURE = 1;
inline constexpr int EXIT_USAGE = 2;         // a bad command line
inline constexpr int EXIT_END_OF_INPUT = 3;  // the keyboard can give no more keys
inline constexpr int EXIT_BREAK = 130;       // Ctrl-Break, as a shell reports Ctrl-C

// Thrown once the console has shown how the program ends; the shell catches
// it and returns the status. `message` is the line worth repeating on
// standard error once the terminal is back ("Division by zero in ...").
struct ProgramEnd {
  int status;
  std::string message;
};

}  // namespace tarnwick
