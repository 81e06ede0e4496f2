#pragma once

#include <optional>
#include <string_view>

#include "arith/real.h"
#include "console/console.h"

namespace tarnwick {

// The two-line scale question and its value, asked together: the choice is
// tested only after the value is in, and while it selects no scale both
// lines and both answers are asked again (the value typed is dropped).
struct ScaleQuestion {
  std::string_view first_line;
  std::string_view second_line;
  std::string_view choice_prompt;
  std::string_view value_prompt;
};

template <typename Scale>
struct ScaleReading {
  Scale scale;
  Real value;  // as typed, on that scale
};

// `choose`: the scale a typed choice selects, or nothing to ask again.
template <typename Scale>
ScaleReading<Scale> read_scale_and_value(Console& console, const ScaleQuestion& question,
                                         std::optional<Scale> (*choose)(Real)) {
  for (;;) {
    console.write_line(question.first_line);
    console.write_line(question.second_line);
    const Real choice = console.prompt_number(question.choice_prompt);
    const Real value = console.prompt_number(question.value_prompt);
    if (const std::optional<Scale> scale = choose(choice)) return {*scale, value};
  }
}

}  // namespace tarnwick
