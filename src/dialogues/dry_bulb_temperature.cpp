#include "dialogues/dry_bulb_temperature.h"

#include "dialogues/scale_reading.h"
#include "formulas/units.h"

namespace tarnwick {

Real read_dry_bulb_fahrenheit(Console& console) {
  const ScaleReading reading =
      read_scale_and_value(console, {"1 - Dry Bulb Temperature (F)", "2 - Dry Bulb Temperature (C)",
                                     "Enter Temperature Scale Choice", "Temperature Value"});
  Real temperature = reading.value;
  if (reading.choice == 2) {
    FaultSite site{"temperature"};
    temperature = celsius_to_fahrenheit(temperature);
  }
  console.write_line("");
  return temperature;
}

}  // namespace tarnwick
