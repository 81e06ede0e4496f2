/*
 * Holds the fixed tables that describe the commands and looks commands up in them. Each command
 * has an array of inputs and one of result columns, and COMMANDS ties them together through spans,
 * so the arrays must stay in static storage. all_commands() and find_command() give access to that
 * table itself, not to copies, and what they return stays valid for the whole run. normal_name()
 * stands apart: it rewrites a name so that different spellings compare equal.
 */
#include "cli/commands.h"

#include <array>
#include <string>

namespace tarnwick {
namespace {

using namespace std::string_view_literals;
constexpr auto T = Quantity::TEMPERATURE;
constexpr std::string_view WIND_RANGE = "0 mph or more";

// The third value marks an alternative: relative-humidity and wet-bulb form this command's one
// group. Wind speed and pressure pass false only to reach the range that follows it.
constexpr std::array AIR_PROPERTIES_INPUTS{
    InputSpec{"elevation", Quantity::ELEVATION},
    InputSpec{"outdoor-temperature", T},
    InputSpec{"indoor-temperature", T},
    InputSpec{"wind-speed", Quantity::WIND_SPEED, false, WIND_RANGE},
    InputSpec{"station-pressure", Quantity::PRESSURE, false, "0 mb or more"},
    InputSpec{"relative-humidity", Quantity::HUMIDITY, true},
    InputSpec{"wet-bulb", T, true},
};
// The sv suffix makes std::string_view the deduced element type; plain literals would give const
// char*, which the results span of a CommandSpec can't view. These 27 names and the supersaturated
// column add up to 28, the value of MAX_RESULTS.
constexpr std::array AIR_PROPERTIES_RESULTS{
    "temperature_f"sv,
    "temperature_c"sv,
    "indoor_temperature_f"sv,
    "indoor_temperature_c"sv,
    "dew_point_f"sv,
    "dew_point_c"sv,
    "wet_bulb_f"sv,
    "wet_bulb_c"sv,
    "windchill_f"sv,
    "windchill_c"sv,
    "wind_speed_mph"sv,
    "wind_speed_kmh"sv,
    "station_pressure_mb"sv,
    "station_pressure_in"sv,
    "sea_level_pressure_mb"sv,
    "sea_level_pressure_in"sv,
    "vapor_pressure_prev_mb"sv,
    "vapor_pressure_sat_mb"sv,
    "mixing_ratio_prev_ppt"sv,
    "mixing_ratio_sat_ppt"sv,
    "relative_humidity_pct"sv,
    "thi"sv,
    "humiture"sv,
    "condensation_level_ft"sv,
    "condensation_level_m"sv,
    "air_density_kg_m3"sv,
    "water_vapor_density_kg_m3"sv,
};

// Nine inputs, as many as MAX_INPUTS, so a tenth needs that constant raised.
constexpr std::array AIR_STABILITY_INPUTS{
    InputSpec{"elevation", Quantity::ELEVATION},
    InputSpec{"surface-temperature", T},
    InputSpec{"surface-dew-point", T},
    InputSpec{"temperature-850", T},
    InputSpec{"dew-point-850", T},
    InputSpec{"temperature-700", T},
    InputSpec{"dew-point-700", T},
    InputSpec{"temperature-500", T},
    InputSpec{"sea-level-pressure", Quantity::PRESSURE},
};
// Celsius comes before Fahrenheit here, the reverse of air-properties, so the order can't be
// carried over from one table to the other.
constexpr std::array AIR_STABILITY_RESULTS{
    "surface_temperature_c"sv,
    "surface_temperature_f"sv,
    "surface_dew_point_c"sv,
    "surface_dew_point_f"sv,
    "sea_level_pressure_mb"sv,
    "sea_level_pressure_in"sv,
    "station_pressure_mb"sv,
    "station_pressure_in"sv,
    "mixing_ratio_g_kg"sv,
    "lcl_temperature_c"sv,
    "lcl_temperature_f"sv,
    "lcl_pressure_mb"sv,
    "lcl_pressure_in"sv,
    "parcel_temperature_c"sv,
    "parcel_temperature_f"sv,
    "lifted_index"sv,
    "k_index"sv,
};

constexpr std::array RELATIVE_HUMIDITY_INPUTS{InputSpec{"temperature", T},
                                              InputSpec{"dew-point", T}};
constexpr std::array RELATIVE_HUMIDITY_RESULTS{"relative_humidity_pct"sv};

constexpr std::array WINDCHILL_INPUTS{
    InputSpec{"temperature", T}, InputSpec{"wind-speed", Quantity::WIND_SPEED, false, WIND_RANGE}};
constexpr std::array WINDCHILL_RESULTS{"windchill_f"sv, "windchill_c"sv};

// Humidity stands on its own here; in air-properties wet-bulb can take its place.
constexpr std::array TEMPERATURE_HUMIDITY_INPUTS{
    InputSpec{"temperature", T},
    InputSpec{"relative-humidity", Quantity::HUMIDITY, false, "0 to 100 percent"}};
constexpr std::array TEMPERATURE_HUMIDITY_RESULTS{"thi"sv};

// The values follow CommandSpec's field order. Only air-properties sets the last one,
// supersaturated_column; the others keep its default of false.
constexpr std::array COMMANDS{
    CommandSpec{"air-properties", "ap", "Air Properties",
                "the prevailing air properties at a station: temperatures, dew point, wet bulb, "
                "windchill, pressures, vapour pressure, mixing ratio, relative humidity, T.H.I., "
                "humiture, condensation level and densities",
                AIR_PROPERTIES_INPUTS, AIR_PROPERTIES_RESULTS, true},
    CommandSpec{"air-stability", "as", "Air Stability",
                "the atmospheric stability of a sounding: station pressure, mixing ratio, the "
                "lifting condensation level, the parcel at 500 mb, lifted index and K-index",
                AIR_STABILITY_INPUTS, AIR_STABILITY_RESULTS},
    CommandSpec{"relative-humidity", "rh", "Relative Humidity",
                "the relative humidity of air at a temperature with a dew point (at 1013.25 mb)",
                RELATIVE_HUMIDITY_INPUTS, RELATIVE_HUMIDITY_RESULTS},
    CommandSpec{"windchill", "wc", "Windchill",
                "the windchill of a temperature in a wind, in F and C", WINDCHILL_INPUTS,
                WINDCHILL_RESULTS},
    CommandSpec{"temperature-humidity", "thi", "Temperature Humidity",
                "the temperature-humidity index (T.H.I.) of a temperature and a relative humidity",
                TEMPERATURE_HUMIDITY_INPUTS, TEMPERATURE_HUMIDITY_RESULTS},
};

}  // namespace

std::span<const CommandSpec> all_commands() { return COMMANDS; }

// The match is exact: "rh" and "relative-humidity" find the same entry, while "RH" gives null.
const CommandSpec* find_command(std::string_view name) {
  for (const CommandSpec& command : COMMANDS) {
    if (name == command.name || name == command.alias) return &command;
  }
  return nullptr;
}

// "Dew-Point" becomes "dew_point". The option names above are written with dashes, so both sides
// of a comparison have to go through this function.
std::string normal_name(std::string_view name) {
  std::string result(name);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == '-') c = '_';
  }
  return result;
}

}  // namespace tarnwick
