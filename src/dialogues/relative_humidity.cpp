#include "dialogues/dialogues.h"
#include "formulas/moisture.h"
#include "formulas/units.h"
#include "dialogues/end_prompt.h"

namespace tarnwick {
namespace {

// Both mixing ratios are taken at this pressure; no pressure is asked.
constexpr Real PRESSURE_MB{1013.25F};

}  // namespace

void run_relative_humidity(Console& console) {
  for (;;) {
    console.clear_screen();
    Real choice;
    Real temperature;  // C
    Real dew_point;    // C

    // A choice from 1 to 2 is taken at once; any other brings both lines back.
    do {
      console.write_line("1 - Fahrenheit");
      console.write_line("2 - Celcius");
      choice = console.prompt_number("Enter Temperature Scale Choice");
    } while (choice < 1 || choice > 2);

    // The saturation side is worked out before the dew point is asked, so a
    // temperature at or just below absolute zero fails at once.
    temperature = console.prompt_number("Temperature Value");
    if (choice == 1) temperature = fahrenheit_to_celsius(temperature);
    const Real temperature_k = temperature + KELVIN_OFFSET;
    const Real saturation_vapour_pressure = saturation_vapor_pressure(temperature_k);
    const Real saturation_mixing_ratio = mixing_ratio(saturation_vapour_pressure, PRESSURE_MB);

    dew_point = console.prompt_number("Dew Point Temperature Value");
    if (choice == 1) dew_point = fahrenheit_to_celsius(dew_point);
    const Real dew_point_k = dew_point + KELVIN_OFFSET;
    const Real vapour_pressure = saturation_vapor_pressure(dew_point_k);
    const Real actual_mixing_ratio = mixing_ratio(vapour_pressure, PRESSURE_MB);
    const Real humidity = relative_humidity(actual_mixing_ratio, saturation_mixing_ratio);

    console.write_line("");
    console.write_formatted("RELATIVE HUMIDITY= ###.## PERCENT", {humidity});
    console.write_line("");

    if (run_end_prompt(console) == EndOfRun::MAIN_MENU) return;
  }
}

}  // namespace tarnwick
