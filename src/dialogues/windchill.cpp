#include "dialogues/dialogues.h"
#include "dialogues/dry_bulb_temperature.h"
#include "formulas/comfort.h"
#include "formulas/units.h"
#include "dialogues/end_prompt.h"

namespace tarnwick {

void run_windchill(Console& console) {
  for (;;) {
    console.clear_screen();
    const Real temperature = read_dry_bulb_fahrenheit(console);  // F
    Real choice;
    Real wind_speed;  // mph

    // A bad choice or a negative speed brings the wind lines back at once.
    for (;;) {
      console.write_line("1 - Wind speed (Mph)");
      console.write_line("2 - Wind Speed (Km/h)");
      choice = console.prompt_number("Enter Wind Speed Scale Choice");
      wind_speed = console.prompt_number("Wind Speed Value");
      if (choice < 1 || choice > 2) continue;
      if (choice == 2) {
        FaultSite site{"wind speed"};
        wind_speed = kmh_to_mph(wind_speed);
      }
      if (wind_speed >= 0) break;
    }
    console.write_line("");

    const Real windchill = windchill_f(temperature, wind_speed);
    Real windchill_c;
    {
      FaultSite site{"windchill"};
      windchill_c = fahrenheit_to_celsius(windchill);
    }
    console.write_formatted("Windchill          ####.## F       ####.## C",
                            {windchill, windchill_c});
    console.write_line("");

    if (run_end_prompt(console) == EndOfRun::MAIN_MENU) return;
  }
}

}  // namespace tarnwick
