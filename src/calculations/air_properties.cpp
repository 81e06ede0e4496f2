/*
 * Turns a station's readings into moisture, comfort and density figures, one step at a time. `run`
 * carries out a single step, and the steps pass values to each other through the shared results,
 * so their order matters: the standard pressure from SITE feeds the saturation values, those feed
 * the humidity conversion, and MOISTURE builds on both. Temperatures are held in kelvin first, and
 * later steps derive the Celsius and Fahrenheit fields from them. The public functions wrap `run`
 * for one step, for the remaining steps or for the whole calculation.
 */
#include "calculations/air_properties.h"

#include "arith/bounded.h"
#include "formulas/comfort.h"
#include "formulas/moisture.h"
#include "formulas/units.h"

namespace tarnwick {
namespace {

using Step = AirPropertiesStep;

// Applies to a mixing ratio in kg per kg, so `derive` divides its g/kg value by 1000.
constexpr Real VIRTUAL_TEMPERATURE_FACTOR{0.61F};
constexpr Real GAS_CONSTANT{2.87F};  // dry air, in units that give kg/m3 from mb
constexpr int FEET_PER_DEGREE_OF_DEPRESSION = 400;
// Feet over (this times kelvin) gives a power of ten: 1000 ft at 295 K is about 0.0153, a factor
// of 1.036.
constexpr int SEA_LEVEL_REDUCTION_DIVISOR = 221;

// Needs SITE to have run, since the saturation mixing ratio is taken at the standard pressure.
void read_temperatures(const AirPropertiesInputs& in, AirPropertiesResults& r) {
  Real outdoor = in.outdoor_temperature.value;
  Real indoor = in.indoor_temperature.value;
  {
    // The block keeps this site to the two scale conversions; the saturation work below is
    // reported under its own.
    FaultSite site{"temperature"};
    if (in.outdoor_temperature.scale == TemperatureScale::FAHRENHEIT) {
      outdoor = fahrenheit_to_celsius(outdoor);
    }
    if (in.indoor_temperature.scale == TemperatureScale::FAHRENHEIT) {
      indoor = fahrenheit_to_celsius(indoor);
    }
  }
  FaultSite site{"saturation vapour pressure"};
  r.outdoor_k = outdoor + KELVIN_OFFSET;
  r.indoor_k = indoor + KELVIN_OFFSET;
  r.saturation_vapor_pressure = saturation_vapor_pressure(r.outdoor_k);
  r.saturation_mixing_ratio = mixing_ratio(r.saturation_vapor_pressure, r.standard.pressure);
}

void read_humidity(const AirPropertiesInputs& in, AirPropertiesResults& r) {
  FaultSite site{"vapour pressure"};
  Real reading = in.humidity.value;
  if (in.humidity.scale == HumidityScale::PERCENT) {
    // Zero marks the wet bulb as not measured, which tells `derive` to solve for it.
    r.wet_bulb_k = Real{};
    // A humidity of 50 % with a saturation ratio of 14 g/kg gives 7 g/kg.
    r.mixing_ratio = (reading * r.saturation_mixing_ratio) / 100;
    r.vapor_pressure = vapor_pressure_from_mixing_ratio(r.mixing_ratio, r.standard.pressure);
    return;
  }
  if (in.humidity.scale == HumidityScale::WET_BULB_F) reading = fahrenheit_to_celsius(reading);
  r.wet_bulb_k = reading + KELVIN_OFFSET;
  r.vapor_pressure = vapor_pressure_from_wet_bulb(r.outdoor_k, r.wet_bulb_k, r.standard.pressure);
}

void derive(AirPropertiesResults& r) {
  const Real p = r.standard.pressure;
  {
    FaultSite site{"mixing ratio"};
    // For a percentage reading this replaces the ratio stored by `read_humidity`, so both kinds of
    // reading reach the later figures through the vapor pressure.
    r.mixing_ratio = mixing_ratio(r.vapor_pressure, p);
    r.relative_humidity = relative_humidity(r.mixing_ratio, r.saturation_mixing_ratio);
  }
  {
    FaultSite site{"dew point"};
    r.dew_point_k = dew_point_kelvin(r.vapor_pressure);
    // A dew point 10 K below the air temperature puts the level at 4000 ft.
    r.condensation_level = (r.outdoor_k - r.dew_point_k) * FEET_PER_DEGREE_OF_DEPRESSION;
  }
  // A measured wet bulb is kept. The solver needs the dew point, so this must follow the block
  // above.
  if (r.wet_bulb_k == 0) {
    FaultSite site{"wet-bulb temperature"};
    r.wet_bulb_k = solve_wet_bulb(r.outdoor_k, r.dew_point_k, r.vapor_pressure, p);
  }
  FaultSite site{"air density"};
  // With 10 g/kg at 300 K this is 1.0061 * 300 = 301.83 K.
  r.virtual_temperature = ((VIRTUAL_TEMPERATURE_FACTOR * r.mixing_ratio) / 1000 + 1) * r.outdoor_k;
  // `p` is the standard pressure for the elevation, not the station reading. At 1013.25 mb and
  // 301.83 K the density is about 1.17 kg/m3.
  r.air_density = p / (r.virtual_temperature * GAS_CONSTANT);
  // The vapor's share of the moist air: at 10 g/kg it is one part in 101.
  r.vapor_density = r.air_density / (1000 / r.mixing_ratio + 1);
}

// Only WIND and PRESSURE can return a rejection, and by then the refused value is already stored
// in `r`.
Rejection run(const AirPropertiesInputs& in, AirPropertiesResults& r, Step step) {
  switch (step) {
    case Step::SITE:
      r.elevation = elevation_metres(in.elevation);
      r.standard = standard_atmosphere(r.elevation);
      break;
    case Step::TEMPERATURES:
      read_temperatures(in, r);
      break;
    case Step::WIND:
      r.wind_speed = in.wind_speed.value;
      if (in.wind_speed.scale == SpeedScale::KMH) r.wind_speed = kmh_to_mph(r.wind_speed);
      // Tested after conversion, so the limit applies to mph whatever scale was typed.
      if (!wind_speed_accepted(r.wind_speed)) return Rejection::WIND_SPEED;
      break;
    case Step::PRESSURE:
      r.station_pressure = in.station_pressure.value;
      if (in.station_pressure.scale == PressureScale::INHG) {
        FaultSite site{"station pressure"};
        r.station_pressure = inhg_to_mb(r.station_pressure);
      }
      if (!station_pressure_accepted(r.station_pressure)) return Rejection::STATION_PRESSURE;
      break;
    case Step::HUMIDITY:
      read_humidity(in, r);
      break;
    case Step::MOISTURE:
      derive(r);
      break;
    case Step::OUTDOOR_TEMPERATURE: {
      FaultSite site{"temperature"};
      r.outdoor_c = r.outdoor_k - KELVIN_OFFSET;
      r.outdoor_f = celsius_to_fahrenheit(r.outdoor_c);
      break;
    }
    case Step::WINDCHILL:
      // Takes Fahrenheit and mph, so it relies on OUTDOOR_TEMPERATURE and WIND.
      r.windchill = windchill_f(r.outdoor_f, r.wind_speed);
      break;
    case Step::INDOOR_TEMPERATURE: {
      FaultSite site{"indoor temperature"};
      const Real indoor_c = r.indoor_k - KELVIN_OFFSET;
      r.indoor_f = celsius_to_fahrenheit(indoor_c);
      // Taken from the stored Fahrenheit value rather than from `indoor_c`, so it carries that
      // value's rounding.
      r.indoor_c = fahrenheit_to_celsius(r.indoor_f);
      // Back to kelvin, every step stored, for the sea-level pressure.
      const Real back = fahrenheit_to_celsius(r.indoor_f);
      r.indoor_reduction_k = back + KELVIN_OFFSET;
      break;
    }
    case Step::DEW_POINT: {
      FaultSite site{"dew point"};
      r.dew_point_c = r.dew_point_k - KELVIN_OFFSET;
      r.dew_point_f = celsius_to_fahrenheit(r.dew_point_c);
      break;
    }
    case Step::WET_BULB: {
      FaultSite site{"wet-bulb temperature"};
      r.wet_bulb_c = r.wet_bulb_k - KELVIN_OFFSET;
      r.wet_bulb_f = celsius_to_fahrenheit(r.wet_bulb_c);
      break;
    }
    case Step::WINDCHILL_C: {
      FaultSite site{"windchill"};
      r.windchill_c = fahrenheit_to_celsius(r.windchill);
      break;
    }
    case Step::WIND_SPEED_KMH: {
      FaultSite site{"wind speed"};
      r.wind_speed_kmh = mph_to_kmh(r.wind_speed);
      break;
    }
    case Step::SEA_LEVEL_PRESSURE: {
      // Reduced with the indoor temperature, through the stored common logarithm.
      FaultSite site{"sea-level pressure"};
      r.elevation_feet = metres_to_feet(r.elevation);
      r.log_station_pressure =
          stored([](auto p) { return log(p) * (1 / log(decltype(p)(10))); }, r.station_pressure);
      // Adding to the logarithm multiplies the pressure: 1000 mb at 1000 ft and 295 K becomes 10 ^
      // 3.0153, about 1036 mb. At zero elevation the added term vanishes.
      r.sea_level_pressure = stored(
          [](auto feet, auto indoor_k, auto log_p) {
            return pow(10, (feet / (SEA_LEVEL_REDUCTION_DIVISOR * indoor_k)) + log_p);
          },
          r.elevation_feet, r.indoor_reduction_k, r.log_station_pressure);
      // Both inch fields are filled here because their report lines wait for this step.
      r.station_pressure_in = mb_to_inhg(r.station_pressure);
      r.sea_level_pressure_in = mb_to_inhg(r.sea_level_pressure);
      break;
    }
    case Step::HUMITURE:
      r.humiture = humiture(r.outdoor_f, r.vapor_pressure);
      break;
    case Step::INDEX:
      r.index = temperature_humidity_index(r.outdoor_f, r.relative_humidity);
      break;
    case Step::CONDENSATION_LEVEL_M: {
      FaultSite site{"condensation level"};
      r.condensation_level_m = feet_to_metres(r.condensation_level);
      break;
    }
    case Step::DONE:
      break;
  }
  return Rejection::NONE;
}

}  // namespace

// Cannot throw, so a caller learns of a fault or rejection from the results.
bool air_properties_step(const AirPropertiesInputs& in, AirPropertiesResults& r,
                         AirPropertiesStep step) noexcept {
  return detail::run_step(r, step, [&] { return run(in, r, step); });
}

void finish_air_properties(const AirPropertiesInputs& inputs,
                           AirPropertiesResults& results) noexcept {
  detail::run_remaining(inputs, results, air_properties_step);
}

// Fresh results start at SITE, so this runs the whole chain.
AirPropertiesResults calculate_air_properties(const AirPropertiesInputs& inputs) noexcept {
  AirPropertiesResults results;
  finish_air_properties(inputs, results);
  return results;
}

Report air_properties_report(const AirPropertiesResults& results) {
  return report_of(AirPropertiesValues::of(results));
}

}  // namespace tarnwick
