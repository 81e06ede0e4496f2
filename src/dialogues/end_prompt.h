#pragma once

#include "console/console.h"

namespace tarnwick {

enum class EndOfRun { ANOTHER_RUN, MAIN_MENU };

// The question every calculator ends with: Y runs it again, N returns to the
// main menu; any other key is taken and ignored, with no echo.
EndOfRun run_end_prompt(Console& console);

}  // namespace tarnwick
