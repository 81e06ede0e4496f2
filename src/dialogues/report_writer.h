// What every dialogue does with a calculation's steps and its report.
#pragma once

#include "arith/fault.h"
#include "calculations/report.h"
#include "console/console.h"

namespace tarnwick {

// A step the dialogue has just run: its fault is raised (the shell reports
// it and ends the program); otherwise, whether the reading was taken (false:
// the dialogue asks for it again).
bool step_taken(bool ran, const Fault& fault);

// Writes the report's lines, then raises the fault that stopped it, if any.
void write_report(Console& console, const Report& report, const Fault& fault);

}  // namespace tarnwick
