// Temperature Humidity: the temperature-humidity index of a dry-bulb
// temperature at a relative humidity.
#pragma once

#include <cstdint>

#include "arith/fault.h"
#include "calculations/readings.h"
#include "calculations/report.h"
#include "calculations/steps.h"
#include "calculations/value_table.h"

namespace tarnwick {

struct TemperatureHumidityInputs {
  TemperatureReading temperature;
  Real relative_humidity;  // %
};

// The dialogue runs TEMPERATURE before it asks for the humidity, and HUMIDITY
// before it takes it (outside 0 to 100 it is asked for again).
enum class TemperatureHumidityStep : std::uint8_t { TEMPERATURE, HUMIDITY, INDEX, DONE };

struct TemperatureHumidityResults {
  Real temperature;  // F
  Real index;        // the report's field

  TemperatureHumidityStep reached = TemperatureHumidityStep::TEMPERATURE;
  Fault fault;
  Rejection rejected = Rejection::NONE;  // RELATIVE_HUMIDITY: outside 0 to 100

  bool done(TemperatureHumidityStep step) const { return reached > step; }
};

bool temperature_humidity_step(const TemperatureHumidityInputs& inputs,
                               TemperatureHumidityResults& results,
                               TemperatureHumidityStep step) noexcept;
TemperatureHumidityResults calculate_temperature_humidity(
    const TemperatureHumidityInputs& inputs) noexcept;

// The report once the humidity is taken: a blank line, then (unless the
// computation failed) the index and a blank line.
namespace temperature_humidity_lines {
using R = TemperatureHumidityResults;
using S = TemperatureHumidityStep;
inline constexpr ReportLineSpec<R> LINES[] = {
    {"", S::HUMIDITY},
    {"T.H.I.             ####.##", S::INDEX, {{&R::index, "thi"}}},
    {"", S::INDEX},
};
}  // namespace temperature_humidity_lines
using TemperatureHumidityValues = ValueTable<temperature_humidity_lines::LINES>;

// The report of `results`, made from their values.
Report temperature_humidity_report(const TemperatureHumidityResults& results);

}  // namespace tarnwick
