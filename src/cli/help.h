// What `tarnwick --help` and `tarnwick COMMAND --help` print.
#pragma once

#include <string>

#include "catalog/calculators.h"

namespace tarnwick {

// The program's usage, with the commands of the calculator table.
std::string program_help();
std::string command_help(const CalculatorSpec& command);

}  // namespace tarnwick
