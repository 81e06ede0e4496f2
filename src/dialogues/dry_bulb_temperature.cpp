/*
 * Asks for a temperature through the shared scale-and-value loop, with dry_bulb_choice deciding
 * which choices count, and returns the value unconverted with its scale.
 */
#include "dialogues/dry_bulb_temperature.h"

#include "dialogues/scale_reading.h"

namespace tarnwick {

TemperatureReading read_dry_bulb_temperature(Console& console) {
  const auto reading =
      read_scale_and_value(console,
                           {"1 - Dry Bulb Temperature (F)", "2 - Dry Bulb Temperature (C)",
                            "Enter Temperature Scale Choice", "Temperature Value"},
                           dry_bulb_choice);
  return {reading.value, reading.scale};
}

}  // namespace tarnwick
