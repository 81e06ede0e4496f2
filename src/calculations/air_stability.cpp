#include "calculations/air_stability.h"

#include "formulas/units.h"

namespace tarnwick {
namespace {

using Step = AirStabilityStep;

// Surface readings are kept in F and upper-air readings in C, whatever the
// scale they were typed on.
Real surface_fahrenheit(TemperatureReading reading) {
  if (reading.scale != TemperatureScale::CELSIUS) return reading.value;
  FaultSite site{"surface reading"};
  return celsius_to_fahrenheit(reading.value);
}

Real upper_air_celsius(TemperatureReading reading) {
  if (reading.scale != TemperatureScale::FAHRENHEIT) return reading.value;
  FaultSite site{"upper-air reading"};
  return fahrenheit_to_celsius(reading.value);
}

Real sea_level_millibars(PressureReading reading) {
  if (reading.scale == PressureScale::MB) return reading.value;
  FaultSite site{"sea-level pressure"};
  return inhg_to_mb(reading.value);
}

// Each second field is stored as a Real just before its line is written.
void report_step(AirStabilityResults& r, Step step) {
  FaultSite site{"stability report"};
  const StabilityResults& out = r.stability;
  switch (step) {
    case Step::TEMPERATURE_LINE:
      r.surface_temperature_c = out.surface_temperature;
      r.surface_temperature_f = celsius_to_fahrenheit(out.surface_temperature);
      break;
    case Step::DEW_POINT_LINE:
      r.surface_dew_point_c = out.surface_dew_point;
      r.surface_dew_point_f = celsius_to_fahrenheit(out.surface_dew_point);
      break;
    case Step::SEA_LEVEL_PRESSURE_LINE:
      r.sea_level_pressure_mb = r.converted.sea_level_pressure;
      r.sea_level_pressure_in = mb_to_inhg(r.converted.sea_level_pressure);
      break;
    case Step::STATION_PRESSURE_LINE:
      r.station_pressure_mb = out.station_pressure;
      r.station_pressure_in = mb_to_inhg(out.station_pressure);
      break;
    case Step::MIXING_RATIO_LINE:
      r.mixing_ratio = out.mixing_ratio * 1000;
      break;
    case Step::LCL_TEMPERATURE_LINE:
      // Kelvin to Celsius to Fahrenheit in one expression, rounded once.
      r.lcl_temperature_c = out.lcl_temperature - STABILITY_KELVIN_OFFSET;
      r.lcl_temperature_f = celsius_to_fahrenheit(out.lcl_temperature - STABILITY_KELVIN_OFFSET);
      break;
    case Step::LCL_PRESSURE_LINE:
      r.lcl_pressure_mb = out.lcl_pressure;
      r.lcl_pressure_in = mb_to_inhg(out.lcl_pressure);
      break;
    case Step::PARCEL_TEMPERATURE_LINE:
      r.parcel_temperature_c = out.parcel_temperature - STABILITY_KELVIN_OFFSET;
      r.parcel_temperature_f =
          celsius_to_fahrenheit(out.parcel_temperature - STABILITY_KELVIN_OFFSET);
      r.lifted_index = out.lifted_index;
      r.k_index = out.k_index;
      break;
    default:
      break;
  }
}

}  // namespace

bool air_stability_step(const AirStabilityInputs& in, AirStabilityResults& r,
                        AirStabilityStep step) noexcept {
  return detail::run_step(r, step, [&] {
    StabilityInputs& c = r.converted;
    switch (step) {
      case Step::ELEVATION:
        c.elevation = elevation_metres(in.elevation);
        break;
      case Step::SURFACE_TEMPERATURE:
        c.surface_temperature = surface_fahrenheit(in.surface_temperature);
        break;
      case Step::SURFACE_DEW_POINT:
        c.surface_dew_point = surface_fahrenheit(in.surface_dew_point);
        break;
      case Step::TEMPERATURE_850:
        c.temperature_850 = upper_air_celsius(in.temperature_850);
        break;
      case Step::DEW_POINT_850:
        c.dew_point_850 = upper_air_celsius(in.dew_point_850);
        break;
      case Step::TEMPERATURE_700:
        c.temperature_700 = upper_air_celsius(in.temperature_700);
        break;
      case Step::DEW_POINT_700:
        c.dew_point_700 = upper_air_celsius(in.dew_point_700);
        break;
      case Step::TEMPERATURE_500:
        c.temperature_500 = upper_air_celsius(in.temperature_500);
        break;
      case Step::SEA_LEVEL_PRESSURE:
        c.sea_level_pressure = sea_level_millibars(in.sea_level_pressure);
        break;
      case Step::STABILITY:
        r.stability = compute_stability(c);
        break;
      default:
        report_step(r, step);
        break;
    }
    return Rejection::NONE;
  });
}

void finish_air_stability(const AirStabilityInputs& inputs, AirStabilityResults& results) noexcept {
  detail::run_remaining(inputs, results, air_stability_step);
}

AirStabilityResults calculate_air_stability(const AirStabilityInputs& inputs) noexcept {
  AirStabilityResults results;
  finish_air_stability(inputs, results);
  return results;
}

Report air_stability_report(const AirStabilityResults& r) {
  Report report;
  if (!r.done(Step::STABILITY)) return report;
  report.add("");
  report.add("                  ATMOSPHERIC STABILITY");
  report.add("");
  report.add("");
  if (!r.done(Step::TEMPERATURE_LINE)) return report;
  report.add("Temperature           ###.## C   ###.## F",
             {r.surface_temperature_c, r.surface_temperature_f});
  if (!r.done(Step::DEW_POINT_LINE)) return report;
  report.add("Dew Point             ###.## C   ###.## F",
             {r.surface_dew_point_c, r.surface_dew_point_f});
  if (!r.done(Step::SEA_LEVEL_PRESSURE_LINE)) return report;
  report.add("Sea Level Pressure   ####.## mb   ##.## in",
             {r.sea_level_pressure_mb, r.sea_level_pressure_in});
  if (!r.done(Step::STATION_PRESSURE_LINE)) return report;
  report.add("Station Pressure     ####.## mb   ##.## in",
             {r.station_pressure_mb, r.station_pressure_in});
  if (!r.done(Step::MIXING_RATIO_LINE)) return report;
  report.add("Mixing Ratio(ppt)      ##.## g/kg", {r.mixing_ratio});
  if (!r.done(Step::LCL_TEMPERATURE_LINE)) return report;
  report.add("Lcl Temperature       ###.## C   ###.## F",
             {r.lcl_temperature_c, r.lcl_temperature_f});
  if (!r.done(Step::LCL_PRESSURE_LINE)) return report;
  report.add("Lcl Pressure         ####.## mb   ##.## in", {r.lcl_pressure_mb, r.lcl_pressure_in});
  if (!r.done(Step::PARCEL_TEMPERATURE_LINE)) return report;
  report.add("Parcel Temperature    ###.## C   ###.## F",
             {r.parcel_temperature_c, r.parcel_temperature_f});
  report.add("Lifted Index          ###.##", {r.lifted_index});
  report.add("K-Index               ###.##", {r.k_index});
  report.add("");
  report.add("");
  return report;
}

}  // namespace tarnwick
