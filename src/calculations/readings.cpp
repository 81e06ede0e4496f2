/*
 * Turns the number typed at a scale question into a scale, and brings elevation and dry-bulb
 * readings to metres and Fahrenheit. The choice functions compare the number as typed, without
 * rounding, and an empty optional means the question must be asked again. Their rules differ for
 * fractions and low numbers, so one cannot replace another: 1.5 is Fahrenheit to dry_bulb_choice,
 * Celsius to relative_humidity_choice and refused by exact_temperature_choice.
 */
#include "calculations/readings.h"

#include "arith/fault.h"
#include "formulas/units.h"

namespace tarnwick {

std::optional<ElevationScale> elevation_choice(Real choice) {
  if (choice < 1 || choice > 2) return std::nullopt;
  return choice == 1 ? ElevationScale::FEET : ElevationScale::METRES;
}

std::optional<TemperatureScale> dry_bulb_choice(Real choice) {
  if (choice < 1 || choice > 2) return std::nullopt;
  return choice == 2 ? TemperatureScale::CELSIUS : TemperatureScale::FAHRENHEIT;
}

std::optional<TemperatureScale> relative_humidity_choice(Real choice) {
  if (choice < 1 || choice > 2) return std::nullopt;
  return choice == 1 ? TemperatureScale::FAHRENHEIT : TemperatureScale::CELSIUS;
}

std::optional<TemperatureScale> exact_temperature_choice(Real choice) {
  if (choice == 1) return TemperatureScale::FAHRENHEIT;
  if (choice == 2) return TemperatureScale::CELSIUS;
  return std::nullopt;
}

std::optional<SpeedScale> windchill_wind_choice(Real choice) {
  if (choice < 1 || choice > 2) return std::nullopt;
  return choice == 2 ? SpeedScale::KMH : SpeedScale::MPH;
}

std::optional<SpeedScale> air_properties_wind_choice(Real choice) {
  if (choice > 2) return std::nullopt;
  return choice == 2 ? SpeedScale::KMH : SpeedScale::MPH;
}

std::optional<PressureScale> air_properties_pressure_choice(Real choice) {
  if (choice > 2) return std::nullopt;
  return choice == 1 ? PressureScale::INHG : PressureScale::MB;
}

std::optional<HumidityScale> air_properties_humidity_choice(Real choice) {
  if (choice == 1) return HumidityScale::PERCENT;
  // There is no lower limit, so 0 and negative numbers pass this test and end as a wet bulb in C,
  // as 2.5 does.
  if (choice > 3) return std::nullopt;
  return choice == 2 ? HumidityScale::WET_BULB_F : HumidityScale::WET_BULB_C;
}

std::optional<PressureScale> exact_pressure_choice(Real choice) {
  if (choice == 1) return PressureScale::INHG;
  if (choice == 2) return PressureScale::MB;
  return std::nullopt;
}

Real elevation_metres(ElevationReading elevation) {
  if (elevation.scale == ElevationScale::FEET) return feet_to_metres(elevation.value);
  return elevation.value;
}

Real dry_bulb_fahrenheit(TemperatureReading temperature) {
  if (temperature.scale == TemperatureScale::FAHRENHEIT) return temperature.value;
  // The site is set before the conversion so that an overflow there reads "Overflow in
  // temperature".
  FaultSite site{"temperature"};
  return celsius_to_fahrenheit(temperature.value);
}

}  // namespace tarnwick
