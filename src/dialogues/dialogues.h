// The five calculators of the main menu. Each asks its questions, runs its
// calculation's steps between them, and writes the report's lines, until the
// user answers N at the end-of-run question.
#pragma once

#include <array>
#include <cstddef>

#include "catalog/calculators.h"
#include "console/console.h"

namespace tarnwick {

void run_air_properties(Console& console);
void run_air_stability(Console& console);
void run_relative_humidity(Console& console);
void run_windchill(Console& console);
void run_temperature_humidity(Console& console);

struct Dialogue {
  CalculatorId calculator;
  void (*run)(Console& console);
};

// The dialogues in the calculator table's order, which is the main menu's:
// choice N runs DIALOGUES[N - 1].
inline constexpr std::array<Dialogue, CALCULATOR_COUNT> DIALOGUES{{
    {CalculatorId::AIR_PROPERTIES, run_air_properties},
    {CalculatorId::AIR_STABILITY, run_air_stability},
    {CalculatorId::RELATIVE_HUMIDITY, run_relative_humidity},
    {CalculatorId::WINDCHILL, run_windchill},
    {CalculatorId::TEMPERATURE_HUMIDITY, run_temperature_humidity},
}};

constexpr bool dialogues_in_table_order() {
  for (std::size_t d = 0; d < DIALOGUES.size(); ++d) {
    if (static_cast<std::size_t>(DIALOGUES[d].calculator) != d) return false;
  }
  return true;
}
static_assert(dialogues_in_table_order());

}  // namespace tarnwick
