// One row from the command line's readings, through the engine: the report as text, or
// one CSV row, or one JSON object.
#pragma once

#include "catalog/calculators.h"
#include "catalog/engine.h"
#include "cli/options.h"

namespace tarnwick {

// Returns the exit status.
int run_one_shot(const CommandLine& line, Engine& engine, int output_fd, int error_fd);

}  // namespace tarnwick
