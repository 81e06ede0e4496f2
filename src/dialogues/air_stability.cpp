/*
 * Runs the air stability dialogue as a loop of questions, report and end prompt. Each answer is
 * stored in one inputs struct and followed at once by its calculation step, and the steps share
 * one results struct that also carries the fault. The finishing calculation runs once the last
 * reading is in.
 */
#include "calculations/air_stability.h"

#include "dialogues/dialogues.h"
#include "dialogues/elevation.h"
#include "dialogues/end_prompt.h"
#include "dialogues/report_writer.h"

namespace tarnwick {
namespace {

using Step = AirStabilityStep;

// Every reading is converted as soon as it is typed, so one that cannot be
// converted fails before the next question.
void read_stability_inputs(Console& console, AirStabilityInputs& in, AirStabilityResults& results) {
  in.elevation = read_elevation(console);
  // The fault goes in by reference, so it is read after the step has run. The returned bool is
  // dropped: no reading in this function is asked again on a false.
  step_taken(air_stability_step(in, results, Step::ELEVATION), results.fault);

  console.write_line("1 - Fahrenheit");
  console.write_line("2 - Celcius");
  std::optional<TemperatureScale> scale;
  do {
    // Only the prompt repeats here, while the pressure loop below writes its menu lines again too.
    scale = exact_temperature_choice(console.prompt_number("Enter Temperature Scale Choice"));
  } while (!scale);

  // One scale choice serves all seven temperatures.
  const auto read_temperature = [&](const char* prompt, TemperatureReading& reading, Step step) {
    reading = {console.prompt_number(prompt), *scale};
    step_taken(air_stability_step(in, results, step), results.fault);
  };
  read_temperature("Surface Temperature Value", in.surface_temperature, Step::SURFACE_TEMPERATURE);
  read_temperature("Surface Dew Point Value", in.surface_dew_point, Step::SURFACE_DEW_POINT);
  read_temperature("850 Mb Temperature Value", in.temperature_850, Step::TEMPERATURE_850);
  read_temperature("850 Mb Dew Point Value", in.dew_point_850, Step::DEW_POINT_850);
  read_temperature("700 Mb Temperature Value", in.temperature_700, Step::TEMPERATURE_700);
  read_temperature("700 Mb Dep Point Value", in.dew_point_700, Step::DEW_POINT_700);
  read_temperature("500 Mb Temperature Value", in.temperature_500, Step::TEMPERATURE_500);

  std::optional<PressureScale> pressure_scale;
  do {
    console.write_line("1 - Inches Of Mercury");
    console.write_line("2 - Millibars of Mercury");
    pressure_scale = exact_pressure_choice(console.prompt_number("Enter Pressure Scale Choice"));
  } while (!pressure_scale);

  in.sea_level_pressure = {console.prompt_number("Mean Sea Level Pressure Value"), *pressure_scale};
  step_taken(air_stability_step(in, results, Step::SEA_LEVEL_PRESSURE), results.fault);
}

}  // namespace

void run_air_stability(Console& console) {
  console.clear_screen();
  // Another run starts here, below the last report.
  for (;;) {
    // Declared inside the loop so that no reading or fault carries over into another run.
    AirStabilityInputs in;
    AirStabilityResults results;
    read_stability_inputs(console, in, results);
    finish_air_stability(in, results);
    const Report report = air_stability_report(results);
    // With no lines to show, the questions and answers stay on the screen.
    if (!report.empty()) console.clear_screen();
    write_report(console, report, results.fault);
    if (run_end_prompt(console) == EndOfRun::MAIN_MENU) return;
  }
}

}  // namespace tarnwick
