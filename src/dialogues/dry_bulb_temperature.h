#pragma once

#include "calculations/readings.h"
#include "console/console.h"

namespace tarnwick {

// The dry-bulb temperature question the Windchill and Temperature Humidity
// calculators share: a scale choice (1 F, 2 C) and a value, both asked again
// while the choice is below 1 or above 2. The caller converts it and then
// writes the blank line that follows.
TemperatureReading read_dry_bulb_temperature(Console& console);

}  // namespace tarnwick
