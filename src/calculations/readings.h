// A reading as it was entered: its number and the scale it was given on. The
// calculations convert each one as the dialogue converts a value typed on
// that scale, and the rules here are the ones by which a dialogue takes or
// asks again for an answer, shared with every other face.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "arith/real.h"
#include "calculations/steps.h"

namespace tarnwick {

enum class TemperatureScale : std::uint8_t { FAHRENHEIT, CELSIUS };
enum class SpeedScale : std::uint8_t { MPH, KMH };
enum class PressureScale : std::uint8_t { INHG, MB };
enum class ElevationScale : std::uint8_t { FEET, METRES };
// Air Properties' humidity reading: a relative humidity in percent, or a
// wet-bulb temperature on either scale.
enum class HumidityScale : std::uint8_t { PERCENT, WET_BULB_F, WET_BULB_C };

struct TemperatureReading {
  Real value;
  TemperatureScale scale = TemperatureScale::FAHRENHEIT;
};
struct SpeedReading {
  Real value;
  SpeedScale scale = SpeedScale::MPH;
};
struct PressureReading {
  Real value;
  PressureScale scale = PressureScale::MB;
};
struct ElevationReading {
  Real value;
  ElevationScale scale = ElevationScale::METRES;
};
struct HumidityReading {
  Real value;
  HumidityScale scale = HumidityScale::PERCENT;
};

// Values a dialogue does not take, and asks for again.
// A wind speed, in mph after its conversion, below zero.
inline bool wind_speed_accepted(Real mph) { return !(mph < 0); }
// A station pressure, in mb after its conversion, below zero.
inline bool station_pressure_accepted(Real mb) { return !(mb < 0); }
// A Temperature Humidity percentage outside 0 to 100 (0 is taken, though the
// prompt says 1-100).
inline bool index_humidity_accepted(Real percent) { return !(percent < 0 || percent > 100); }

// What each rule above takes, in the words of a face that cannot ask again.
constexpr std::string_view accepted_range(Rejection rejection) {
  switch (rejection) {
    case Rejection::WIND_SPEED:
      return "0 mph or more";
    case Rejection::STATION_PRESSURE:
      return "0 mb or more";
    case Rejection::RELATIVE_HUMIDITY:
      return "0 to 100 percent";
    case Rejection::NONE:
      break;
  }
  return "";
}

// The scale a typed choice selects, or nothing where the dialogue asks again.
// Each question has its own rule, kept as it always was.
//
// Elevation (Air Properties, Air Stability): below 1 or above 2 is asked
// again; 1 is feet, anything else metres.
std::optional<ElevationScale> elevation_choice(Real choice);
// The dry-bulb temperature of Windchill and Temperature Humidity: below 1 or
// above 2 is asked again; 2 is Celsius, anything else Fahrenheit.
std::optional<TemperatureScale> dry_bulb_choice(Real choice);
// Relative Humidity: below 1 or above 2 is asked again; 1 is Fahrenheit,
// anything else Celsius.
std::optional<TemperatureScale> relative_humidity_choice(Real choice);
// Air Properties' temperatures and Air Stability's: exactly 1 (F) or 2 (C).
std::optional<TemperatureScale> exact_temperature_choice(Real choice);
// Windchill's wind: below 1 or above 2 is asked again; 2 is km/h, anything
// else mph.
std::optional<SpeedScale> windchill_wind_choice(Real choice);
// Air Properties' wind: above 2 is asked again; 2 is km/h, anything else
// (0 and below too) mph.
std::optional<SpeedScale> air_properties_wind_choice(Real choice);
// Air Properties' station pressure: above 2 is asked again; 1 is inches,
// anything else millibars.
std::optional<PressureScale> air_properties_pressure_choice(Real choice);
// Air Properties' humidity: above 3 is asked again; 1 is a relative
// humidity, 2 a wet bulb in F, anything else a wet bulb in C.
std::optional<HumidityScale> air_properties_humidity_choice(Real choice);
// Air Stability's sea-level pressure: exactly 1 (inches) or 2 (millibars).
std::optional<PressureScale> exact_pressure_choice(Real choice);

// The conversions two calculators share, for their steps (they raise an
// ArithmeticFault, which the calculation turns into its result's fault).
// An elevation in metres: feet by 0.3048.
Real elevation_metres(ElevationReading elevation);
// A dry-bulb temperature in F: Celsius converted at the site "temperature".
Real dry_bulb_fahrenheit(TemperatureReading temperature);

}  // namespace tarnwick
