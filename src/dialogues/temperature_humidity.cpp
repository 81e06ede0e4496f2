#include "dialogues/dialogues.h"
#include "dialogues/dry_bulb_temperature.h"
#include "formulas/comfort.h"
#include "formulas/units.h"
#include "dialogues/end_prompt.h"

namespace tarnwick {

void run_temperature_humidity(Console& console) {
  for (;;) {
    console.clear_screen();
    const Real temperature = read_dry_bulb_fahrenheit(console);  // F
    Real relative_humidity;                                      // %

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
