#include "calculators/dry_bulb_temperature.h"

#include "formulas/units.h"

namespace tarnwick {

Real read_dry_bulb_fahrenheit(Console& console) {
  Real choice;
  Real temperature;
  // The choice is tested only after the temperature is in; a bad one drops it.
  do {
    console.write_line("1 - Dry Bulb Temperature (F)");
    console.write_line("2 - Dry Bulb Temperature (C)");
    choice = console.prompt_number("Enter Temperature Scale Choice");
    temperature = console.prompt_number("Temperature Value");
  } while (choice < 1 || choice > 2);
  if (choice == 2) {
    FaultSite site{"temperature"};
    temperature = celsius_to_fahrenheit(temperature);
  }
  console.write_line("");
  return temperature;
}

}  // namespace tarnwick
