// Windchill: how cold a dry-bulb temperature feels in a wind.
#pragma once

#include <cstdint>

#include "arith/fault.h"
#include "calculations/readings.h"
#include "calculations/report.h"
#include "calculations/steps.h"
#include "calculations/value_table.h"

namespace tarnwick {

struct WindchillInputs {
  TemperatureReading temperature;
  SpeedReading wind_speed;
};

// The dialogue runs TEMPERATURE before it asks for the wind, and WIND before
// it takes the wind speed (a negative one is asked for again).
enum class WindchillStep : std::uint8_t { TEMPERATURE, WIND, WINDCHILL, DONE };

struct WindchillResults {
  Real temperature;  // F
  Real wind_speed;   // mph
  Real windchill;    // F, the report's first field
  Real windchill_c;  // C, its second

  WindchillStep reached = WindchillStep::TEMPERATURE;
  Fault fault;
  Rejection rejected = Rejection::NONE;  // WIND_SPEED: below 0 mph

  bool done(WindchillStep step) const { return reached > step; }
};

bool windchill_step(const WindchillInputs& inputs, WindchillResults& results,
                    WindchillStep step) noexcept;
WindchillResults calculate_windchill(const WindchillInputs& inputs) noexcept;

// The report once the wind is taken: a blank line, then (unless the
// computation failed) the windchill and a blank line.
namespace windchill_lines {
using R = WindchillResults;
using S = WindchillStep;
inline constexpr ReportLineSpec<R> LINES[] = {
    {"", S::WIND},
    {"Windchill          ####.## F       ####.## C",
     S::WINDCHILL,
     {{&R::windchill, "windchill_f"}, {&R::windchill_c, "windchill_c"}}},
    {"", S::WINDCHILL},
};
}  // namespace windchill_lines
using WindchillValues = ValueTable<windchill_lines::LINES>;

// The report of `results`, made from their values.
Report windchill_report(const WindchillResults& results);

}  // namespace tarnwick
