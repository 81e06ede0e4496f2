#pragma once

#include <string_view>

#include "arith/real.h"
#include "console/console.h"

namespace tarnwick {

// The two-line scale question and its value, asked together: the choice is
// tested only after the value is in, and while it is below 1 or above 2 both
// lines and both answers are asked again (the value typed is dropped).
struct ScaleReading {
  Real choice;  // 1 or 2
  Real value;   // as typed, in the chosen scale
};

struct ScaleQuestion {
  std::string_view first_line;
  std::string_view second_line;
  std::string_view choice_prompt;
  std::string_view value_prompt;
};

ScaleReading read_scale_and_value(Console& console, const ScaleQuestion& question);

}  // namespace tarnwick
