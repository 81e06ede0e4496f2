// One calculation from the command line's readings: the report as text, or
// one CSV row, or one JSON object.
#pragma once

#include "cli/calculation_face.h"
#include "cli/options.h"

namespace tarnwick {

// Returns the exit status.
int run_one_shot(const CommandLine& line, CalculationFace& calculation, int output_fd,
                 int error_fd);

}  // namespace tarnwick
