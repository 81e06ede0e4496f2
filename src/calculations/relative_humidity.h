// Relative Humidity: the humidity of air at a temperature with a dew point,
// both mixing ratios taken at 1013.25 mb.
#pragma once

#include <cstdint>

#include "arith/fault.h"
#include "calculations/readings.h"
#include "calculations/report.h"
#include "calculations/steps.h"
#include "calculations/value_table.h"

namespace tarnwick {

// Both mixing ratios are taken at this pressure; no pressure is asked.
inline constexpr Real RELATIVE_HUMIDITY_PRESSURE_MB{1013.25F};

struct RelativeHumidityInputs {
  TemperatureReading temperature;
  TemperatureReading dew_point;
};

// SATURATION needs the temperature only: the dialogue runs it before it asks
// for the dew point, so a temperature at absolute zero fails at once.
enum class RelativeHumidityStep : std::uint8_t { SATURATION, MOISTURE, DONE };

struct RelativeHumidityResults {
  Real temperature;                // C
  Real saturation_vapor_pressure;  // mb
  Real saturation_mixing_ratio;    // g/kg
  Real dew_point;                  // C
  Real vapor_pressure;             // mb
  Real mixing_ratio;               // g/kg
  Real relative_humidity;          // %, the report's field

  RelativeHumidityStep reached = RelativeHumidityStep::SATURATION;
  Fault fault;
  Rejection rejected = Rejection::NONE;  // never: every reading is taken

  bool done(RelativeHumidityStep step) const { return reached > step; }
};

// The saturation step's results, a function of the temperature reading alone:
// observations repeat their temperatures, and a face may keep these for the
// temperatures it has seen and finish each reading from them.
struct RelativeHumiditySaturation {
  Real temperature;                // C
  Real saturation_vapor_pressure;  // mb
  Real saturation_mixing_ratio;    // g/kg
  Fault fault;
};
RelativeHumiditySaturation relative_humidity_saturation(TemperatureReading temperature) noexcept;
// The calculation from a saturation worked out before for the same
// temperature: the same results as calculate_relative_humidity.
RelativeHumidityResults finish_relative_humidity(const RelativeHumiditySaturation& saturation,
                                                 const RelativeHumidityInputs& inputs) noexcept;

// Runs `step` on `results` (the steps before it done); false after a fault,
// which `results.fault` then holds.
bool relative_humidity_step(const RelativeHumidityInputs& inputs, RelativeHumidityResults& results,
                            RelativeHumidityStep step) noexcept;
// Every step, stopping at a fault.
RelativeHumidityResults calculate_relative_humidity(const RelativeHumidityInputs& inputs) noexcept;

// The report once the dew point's step is done: a blank line, the humidity,
// a blank line.
namespace relative_humidity_lines {
using R = RelativeHumidityResults;
using S = RelativeHumidityStep;
inline constexpr ReportLineSpec<R> LINES[] = {
    {"", S::MOISTURE},
    {"RELATIVE HUMIDITY= ###.## PERCENT",
     S::MOISTURE,
     {{&R::relative_humidity, "relative_humidity_pct"}}},
    {"", S::MOISTURE},
};
}  // namespace relative_humidity_lines
using RelativeHumidityValues = ValueTable<relative_humidity_lines::LINES>;

// The report of `results`, made from their values.
Report relative_humidity_report(const RelativeHumidityResults& results);

}  // namespace tarnwick
