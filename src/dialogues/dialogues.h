// The five calculators of the main menu. Each asks its questions, runs its
// calculation's steps between them, and writes the report's lines, until the
// user answers N at the end-of-run question.
#pragma once

#include "console/console.h"

namespace tarnwick {

void run_air_properties(Console& console);
void run_air_stability(Console& console);
void run_relative_humidity(Console& console);
void run_windchill(Console& console);
void run_temperature_humidity(Console& console);

}  // namespace tarnwick
