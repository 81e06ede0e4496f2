/*
 * Runs the windchill dialogue on a cleared screen each time round: temperature, wind, result,
 * report, then the end prompt. The temperature is converted before the wind is asked, so a fault
 * in it ends the run early.
 */
#include "calculations/windchill.h"

#include "dialogues/dialogues.h"
#include "dialogues/dry_bulb_temperature.h"
#include "dialogues/end_prompt.h"
#include "dialogues/report_writer.h"

namespace tarnwick {

void run_windchill(Console& console) {
  using Step = WindchillStep;
  for (;;) {
    console.clear_screen();
    WindchillInputs in;
    WindchillResults results;
    in.temperature = read_dry_bulb_temperature(console);
    step_taken(windchill_step(in, results, Step::TEMPERATURE), results.fault);
    console.write_line("");

    // A bad choice or a negative speed brings the wind lines back at once.
    for (;;) {
      console.write_line("1 - Wind speed (Mph)");
      console.write_line("2 - Wind Speed (Km/h)");
      const Real choice = console.prompt_number("Enter Wind Speed Scale Choice");
      const Real value = console.prompt_number("Wind Speed Value");
      const std::optional<SpeedScale> scale = windchill_wind_choice(choice);
      // The value is already typed by now and is dropped with the refused choice.
      if (!scale) continue;
      in.wind_speed = {value, *scale};
      // A false without a fault goes round again; a fault is raised inside step_taken.
      if (step_taken(windchill_step(in, results, Step::WIND), results.fault)) break;
    }

    // A fault in this last step is left for write_report to raise.
    windchill_step(in, results, Step::WINDCHILL);
    write_report(console, windchill_report(results), results.fault);

    if (run_end_prompt(console) == EndOfRun::MAIN_MENU) return;
  }
}

}  // namespace tarnwick
