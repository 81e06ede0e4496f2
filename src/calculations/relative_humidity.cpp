/*
 * Works out relative humidity in two steps that share one results record: saturation values from
 * the temperature, then moisture values from the dew point. The second step reads the saturation
 * mixing ratio left by the first, so their order matters. The saturation half can also be computed
 * alone, kept, and finished later with a dew point; both routes run the same step code.
 */
#include "calculations/relative_humidity.h"

#include "formulas/moisture.h"
#include "formulas/units.h"

namespace tarnwick {
namespace {

constexpr Real PRESSURE_MB = RELATIVE_HUMIDITY_PRESSURE_MB;

Real celsius(TemperatureReading reading) {
  if (reading.scale == TemperatureScale::FAHRENHEIT) return fahrenheit_to_celsius(reading.value);
  return reading.value;
}

void take_saturation(const RelativeHumiditySaturation& s, RelativeHumidityResults& r) {
  r.temperature = s.temperature;
  r.saturation_vapor_pressure = s.saturation_vapor_pressure;
  r.saturation_mixing_ratio = s.saturation_mixing_ratio;
}

}  // namespace

RelativeHumiditySaturation relative_humidity_saturation(TemperatureReading temperature) noexcept {
  RelativeHumiditySaturation s{};
  s.fault = catch_fault([&] {
    s.temperature = celsius(temperature);
    const Real temperature_k = s.temperature + KELVIN_OFFSET;
    s.saturation_vapor_pressure = saturation_vapor_pressure(temperature_k);
    s.saturation_mixing_ratio = mixing_ratio(s.saturation_vapor_pressure, PRESSURE_MB);
  });
  return s;
}

RelativeHumidityResults finish_relative_humidity(const RelativeHumiditySaturation& saturation,
                                                 const RelativeHumidityInputs& inputs) noexcept {
  RelativeHumidityResults results;
  take_saturation(saturation, results);
  // The dew point is not read after a saturation fault, and `reached` stays at SATURATION, so
  // done(SATURATION) is false.
  if (saturation.fault) {
    results.fault = saturation.fault;
    return results;
  }
  // Marks saturation as done, since it was worked out elsewhere: done(SATURATION) becomes true
  // while done(MOISTURE) is still false.
  results.reached = RelativeHumidityStep::MOISTURE;
  relative_humidity_step(inputs, results, RelativeHumidityStep::MOISTURE);
  return results;
}

bool relative_humidity_step(const RelativeHumidityInputs& in, RelativeHumidityResults& r,
                            RelativeHumidityStep step) noexcept {
  return detail::run_step(r, step, [&] {
    switch (step) {
      case RelativeHumidityStep::SATURATION: {
        const RelativeHumiditySaturation s = relative_humidity_saturation(in.temperature);
        // Copied before the fault is raised again, so r also holds whatever was worked out up to
        // the fault.
        take_saturation(s, r);
        if (s.fault) raise_fault(s.fault);
        break;
      }
      case RelativeHumidityStep::MOISTURE: {
        r.dew_point = celsius(in.dew_point);
        const Real dew_point_k = r.dew_point + KELVIN_OFFSET;
        r.vapor_pressure = saturation_vapor_pressure(dew_point_k);
        r.mixing_ratio = mixing_ratio(r.vapor_pressure, PRESSURE_MB);
        // Both ratios use PRESSURE_MB and the same formulas, so a dew point equal to the
        // temperature gives two equal mixing ratios.
        r.relative_humidity = relative_humidity(r.mixing_ratio, r.saturation_mixing_ratio);
        break;
      }
      case RelativeHumidityStep::DONE:
        break;
    }
    return Rejection::NONE;
  });
}

RelativeHumidityResults calculate_relative_humidity(const RelativeHumidityInputs& inputs) noexcept {
  RelativeHumidityResults results;
  detail::run_remaining(inputs, results, relative_humidity_step);
  return results;
}

Report relative_humidity_report(const RelativeHumidityResults& results) {
  return report_of(RelativeHumidityValues::of(results));
}

}  // namespace tarnwick
