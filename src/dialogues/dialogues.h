// The five calculators of the main menu. Each runs its dialogue, computation
// and report until the user answers N at the end-of-run question.
#pragma once

#include "console/console.h"

namespace tarnwick {

void run_air_properties(Console& console);
void run_air_stability(Console& console);
void run_relative_humidity(Console& console);
void run_windchill(Console& console);
void run_temperature_humidity(Console& console);

}  // namespace tarnwick
