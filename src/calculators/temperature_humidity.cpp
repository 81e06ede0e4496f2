#include "calculators/calculators.h"
#include "formulas/comfort.h"
#include "formulas/units.h"
#include "shell/end_prompt.h"

namespace tarnwick {

void run_temperature_humidity(Console& console) {
  for (;;) {
    console.clear_screen();
    Real choice;
    Real temperature;        // F
    Real relative_humidity;  // %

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

    // Only this one question is asked again; 0 is accepted though the prompt says 1-100.
    do {
      relative_humidity = console.prompt_number("Relative Humidy Percentage (1-100)");
    } while (relative_humidity < 0 || relative_humidity > 100);
    console.write_line("");

    const Real index = temperature_humidity_index(temperature, relative_humidity);
    console.write_formatted("T.H.I.             ####.##", {index});
    console.write_line("");

    if (run_end_prompt(console) == EndOfRun::MAIN_MENU) return;
  }
}

}  // namespace tarnwick
