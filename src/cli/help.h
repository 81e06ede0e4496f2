// What `tarnwick COMMAND --help` prints.
#pragma once

#include <string>

#include "catalog/calculators.h"

namespace tarnwick {

std::string command_help(const CalculatorSpec& command);

}  // namespace tarnwick
