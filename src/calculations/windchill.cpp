/*
 * Works out a windchill in steps that hand their values on through the results: WINDCHILL reads
 * the temperature and the wind that TEMPERATURE and WIND stored, so the steps must run in the
 * enum's order.
 */
#include "calculations/windchill.h"

#include "formulas/comfort.h"
#include "formulas/units.h"

namespace tarnwick {

bool windchill_step(const WindchillInputs& in, WindchillResults& r, WindchillStep step) noexcept {
  return detail::run_step(r, step, [&] {
    switch (step) {
      case WindchillStep::TEMPERATURE:
        r.temperature = dry_bulb_fahrenheit(in.temperature);
        break;
      case WindchillStep::WIND:
        r.wind_speed = in.wind_speed.value;
        if (in.wind_speed.scale == SpeedScale::KMH) {
          FaultSite site{"wind speed"};
          r.wind_speed = kmh_to_mph(r.wind_speed);
        }
        // Tested after the conversion, so the one limit, in mph, serves both scales.
        if (!wind_speed_accepted(r.wind_speed)) return Rejection::WIND_SPEED;
        break;
      case WindchillStep::WINDCHILL: {
        r.windchill = windchill_f(r.temperature, r.wind_speed);
        FaultSite site{"windchill"};
        // Made from the stored F value, not from the readings, so the C field follows the F
        // field's rounding.
        r.windchill_c = fahrenheit_to_celsius(r.windchill);
        break;
      }
      case WindchillStep::DONE:
        break;
    }
    return Rejection::NONE;
  });
}

WindchillResults calculate_windchill(const WindchillInputs& inputs) noexcept {
  WindchillResults results;
  detail::run_remaining(inputs, results, windchill_step);
  return results;
}

Report windchill_report(const WindchillResults& results) {
  return report_of(WindchillValues::of(results));
}

}  // namespace tarnwick
