#pragma once

#include "arith/real.h"
#include "console/console.h"

namespace tarnwick {

// The elevation dialogue: a scale choice (1 feet, 2 metres) and a value,
// asked again together while the choice is below 1 or above 2. Returns the
// station elevation in metres; a blank line follows the accepted answer.
Real read_elevation(Console& console);

}  // namespace tarnwick
