#pragma once

#include "arith/real.h"
#include "console/console.h"

namespace tarnwick {

// The dry-bulb temperature step the Windchill and Temperature Humidity
// calculators share: a scale choice (1 F, 2 C) and a value, both asked again
// while the choice is below 1 or above 2. Returns the temperature in F; a
// blank line follows the accepted answer.
Real read_dry_bulb_fahrenheit(Console& console);

}  // namespace tarnwick
