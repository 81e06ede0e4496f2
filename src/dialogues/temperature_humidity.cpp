/*
 * Runs the temperature-humidity dialogue: temperature, humidity, index, report, then the end
 * prompt, on a cleared screen each time round. The steps share one inputs and one results struct,
 * so they must run in this order.
 */
#include "calculations/temperature_humidity.h"

#include "dialogues/dialogues.h"
#include "dialogues/dry_bulb_temperature.h"
#include "dialogues/end_prompt.h"
#include "dialogues/report_writer.h"

namespace tarnwick {

void run_temperature_humidity(Console& console) {
  using Step = TemperatureHumidityStep;
  for (;;) {
    console.clear_screen();
    TemperatureHumidityInputs in;
    TemperatureHumidityResults results;
    in.temperature = read_dry_bulb_temperature(console);
    step_taken(temperature_humidity_step(in, results, Step::TEMPERATURE), results.fault);
    console.write_line("");

    // Only this one question is asked again.
    do {
      in.relative_humidity = console.prompt_number("Relative Humidy Percentage (1-100)");
    } while (!step_taken(temperature_humidity_step(in, results, Step::HUMIDITY), results.fault));

    // The outcome is not tested here; a fault stays in results until write_report has written the
    // lines.
    temperature_humidity_step(in, results, Step::INDEX);
    write_report(console, temperature_humidity_report(results), results.fault);

    if (run_end_prompt(console) == EndOfRun::MAIN_MENU) return;
  }
}

}  // namespace tarnwick
