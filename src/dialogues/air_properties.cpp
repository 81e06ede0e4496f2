/*
 * Asks for the inputs of the air properties calculation, one group at a time, and writes the
 * report. Each reader stores its answers in the shared Run and then runs the matching calculation
 * step on them, so the steps follow the order of the questions. Wind and pressure are asked again
 * when their step returns false; the other groups repeat only for an unknown choice.
 */
#include "calculations/air_properties.h"

#include "dialogues/dialogues.h"
#include "dialogues/elevation.h"
#include "dialogues/end_prompt.h"
#include "dialogues/report_writer.h"

namespace tarnwick {
namespace {

using Step = AirPropertiesStep;

// State of one pass through the dialogue: readers fill in, steps update results, and a fault in
// results lasts until write_report.
struct Run {
  AirPropertiesInputs in;
  AirPropertiesResults results;

  bool step(Step s) { return step_taken(air_properties_step(in, results, s), results.fault); }
};

void read_temperatures(Console& console, Run& run) {
  for (;;) {
    console.write_line("1 - Dry bulb Temperature (F)");
    console.write_line("2 - Dry Bulb Temperature (C)");
    const Real choice = console.prompt_number("Enter Temperature Scale Choice");
    const Real outdoor = console.prompt_number("Outdoor Temperature Value");
    const Real indoor = console.prompt_number("Indoor Temperature Value");
    console.write_line("");
    // The choice is checked only after both temperatures are typed, so a rejected one discards
    // them and asks all three questions again. One scale serves both values.
    if (const std::optional<TemperatureScale> scale = exact_temperature_choice(choice)) {
      run.in.outdoor_temperature = {outdoor, *scale};
      run.in.indoor_temperature = {indoor, *scale};
      break;
    }
  }
  // The result is ignored, so a false return does not bring the questions back.
  run.step(Step::TEMPERATURES);
}

// A rejected answer writes the two lines again straight below the last prompt.
void read_wind(Console& console, Run& run) {
  for (;;) {
    console.write_line("1 - Wind Speed (Mph)");
    console.write_line("2 - Wind Speed (Km/h)");
    const Real choice = console.prompt_number("Enter Wind Speed Scale Choice");
    const Real value = console.prompt_number("Wind Speed Value");
    const std::optional<SpeedScale> scale = air_properties_wind_choice(choice);
    if (!scale) continue;
    run.in.wind_speed = {value, *scale};
    // A false return asks for scale and value again, just as an unknown choice does.
    if (run.step(Step::WIND)) return;
  }
}

// The step opens with its own blank line, so a repeat stands two lines lower.
void read_pressure(Console& console, Run& run) {
  for (;;) {
    console.write_line("");
    console.write_line("1 - Station Pressure (in)");
    console.write_line("2 - Station Pressure (mb)");
    const Real choice = console.prompt_number("Enter Pressure Scale Choice");
    const Real value = console.prompt_number("Station Pressure Value");
    // Written before the choice is checked, so a rejected answer leaves this blank line as well as
    // the one that opens the next round.
    console.write_line("");
    const std::optional<PressureScale> scale = air_properties_pressure_choice(choice);
    if (!scale) continue;
    run.in.station_pressure = {value, *scale};
    if (run.step(Step::PRESSURE)) return;
  }
}

void read_humidity(Console& console, Run& run) {
  for (;;) {
    console.write_line("1 - Relative Humidity (%)");
    console.write_line("2 - Wet-Bulb Temperature (F)");
    console.write_line("3 - Wet-Bulb Temperature (C)");
    const Real choice = console.prompt_number("Enter Menu Choice");
    const Real value = console.prompt_number("Reading Value");
    // Only the choice can cause a repeat here; the HUMIDITY step runs once, after the loop.
    if (const std::optional<HumidityScale> scale = air_properties_humidity_choice(choice)) {
      run.in.humidity = {value, *scale};
      break;
    }
  }
  run.step(Step::HUMIDITY);
}

}  // namespace

// Only the entry from the main menu clears the screen: another run continues
// below the previous report.
void run_air_properties(Console& console) {
  console.clear_screen();
  do {
    // Built anew in each pass, so no input, result or fault from an earlier run reaches the next.
    Run run;
    run.in.elevation = read_elevation(console);
    run.step(Step::SITE);
    read_temperatures(console, run);
    read_wind(console, run);
    read_pressure(console, run);
    read_humidity(console, run);
    finish_air_properties(run.in, run.results);
    const Report report = air_properties_report(run.results);
    // An empty report leaves the questions and answers on the screen, and whatever write_report
    // adds follows below them.
    if (!report.empty()) console.clear_screen();
    write_report(console, report, run.results.fault);
  } while (run_end_prompt(console) == EndOfRun::ANOTHER_RUN);
}

}  // namespace tarnwick
