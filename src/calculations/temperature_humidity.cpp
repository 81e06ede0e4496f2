/*
 * Works out the index in steps that must run in order: INDEX reads the temperature that
 * TEMPERATURE stored and relies on HUMIDITY having let the reading through.
 */
#include "calculations/temperature_humidity.h"

#include "formulas/comfort.h"

namespace tarnwick {

bool temperature_humidity_step(const TemperatureHumidityInputs& in, TemperatureHumidityResults& r,
                               TemperatureHumidityStep step) noexcept {
  return detail::run_step(r, step, [&] {
    switch (step) {
      case TemperatureHumidityStep::TEMPERATURE:
        r.temperature = dry_bulb_fahrenheit(in.temperature);
        break;
      case TemperatureHumidityStep::HUMIDITY:
        // Refusing here leaves `reached` at HUMIDITY, so run_remaining stops before INDEX; running
        // the step again with a new reading clears the rejection.
        if (!index_humidity_accepted(in.relative_humidity)) return Rejection::RELATIVE_HUMIDITY;
        break;
      case TemperatureHumidityStep::INDEX:
        // For example, 90 F at 70 % gives 90 - (0.55 - 0.385) x 32 = 84.72.
        r.index = temperature_humidity_index(r.temperature, in.relative_humidity);
        break;
      case TemperatureHumidityStep::DONE:
        break;
    }
    return Rejection::NONE;
  });
}

TemperatureHumidityResults calculate_temperature_humidity(
    const TemperatureHumidityInputs& inputs) noexcept {
  TemperatureHumidityResults results;
  detail::run_remaining(inputs, results, temperature_humidity_step);
  return results;
}

Report temperature_humidity_report(const TemperatureHumidityResults& results) {
  return report_of(TemperatureHumidityValues::of(results));
}

}  // namespace tarnwick
