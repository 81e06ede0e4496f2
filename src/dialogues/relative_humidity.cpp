#include "calculations/relative_humidity.h"

#include "dialogues/dialogues.h"
#include "dialogues/end_prompt.h"
#include "dialogues/report_writer.h"

namespace tarnwick {

void run_relative_humidity(Console& console) {
  using Step = RelativeHumidityStep;
  for (;;) {
    console.clear_screen();

    // A choice from 1 to 2 is taken at once; any other brings both lines back.
    std::optional<TemperatureScale> scale;
    do {
      console.write_line("1 - Fahrenheit");
      console.write_line("2 - Celcius");
      scale = relative_humidity_choice(console.prompt_number("Enter Temperature Scale Choice"));
    } while (!scale);

    // The saturation side is worked out before the dew point is asked, so a
    // temperature at or just below absolute zero fails at once.
    RelativeHumidityInputs in;
    RelativeHumidityResults results;
    in.temperature = {console.prompt_number("Temperature Value"), *scale};
    step_taken(relative_humidity_step(in, results, Step::SATURATION), results.fault);
    in.dew_point = {console.prompt_number("Dew Point Temperature Value"), *scale};
    relative_humidity_step(in, results, Step::MOISTURE);
    write_report(console, relative_humidity_report(results), results.fault);

    if (run_end_prompt(console) == EndOfRun::MAIN_MENU) return;
  }
}

}  // namespace tarnwick
