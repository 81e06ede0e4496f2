#pragma once

#include "calculations/readings.h"
#include "console/console.h"

namespace tarnwick {

// The elevation question of Air Properties and Air Stability: a scale choice
// (1 feet, 2 metres) and a value, asked again together while the choice is
// below 1 or above 2. A blank line follows the accepted answer.
ElevationReading read_elevation(Console& console);

}  // namespace tarnwick
