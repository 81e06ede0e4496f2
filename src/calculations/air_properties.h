// Air Properties: the prevailing air at a station, from its elevation, the
// outdoor and indoor temperatures, the wind, the station pressure and a
// humidity reading, to the moisture, comfort and density figures of its report.
#pragma once

#include <cstdint>

#include "arith/fault.h"
#include "calculations/readings.h"
#include "calculations/report.h"
#include "calculations/steps.h"
#include "calculations/value_table.h"
#include "formulas/standard_atmosphere.h"

namespace tarnwick {

struct AirPropertiesInputs {
  ElevationReading elevation;
  TemperatureReading outdoor_temperature;
  TemperatureReading indoor_temperature;
  SpeedReading wind_speed;
  PressureReading station_pressure;
  HumidityReading humidity;
};

// The first five steps follow the dialogue's questions, each run as soon as
// its answers are in (WIND and PRESSURE before the dialogue takes the value:
// a negative one is asked for again). MOISTURE derives the rest before the
// report starts; each later step is worked out between two report lines.
enum class AirPropertiesStep : std::uint8_t {
  SITE,
  TEMPERATURES,
  WIND,
  PRESSURE,
  HUMIDITY,
  MOISTURE,
  OUTDOOR_TEMPERATURE,
  WINDCHILL,
  INDOOR_TEMPERATURE,
  DEW_POINT,
  WET_BULB,
  WINDCHILL_C,
  WIND_SPEED_KMH,
  SEA_LEVEL_PRESSURE,
  HUMITURE,
  INDEX,
  CONDENSATION_LEVEL_M,
  DONE
};

struct AirPropertiesResults {
  Real elevation;  // m
  StandardAtmosphere standard;
  Real outdoor_k;
  Real indoor_k;
  Real saturation_vapor_pressure;  // e_s, mb
  Real saturation_mixing_ratio;    // w_s, g/kg
  Real wind_speed;                 // mph
  Real station_pressure;           // mb
  Real wet_bulb_k;                 // 0 unless read: then solved for
  Real vapor_pressure;             // e, mb
  Real mixing_ratio;               // w, g/kg
  Real relative_humidity;          // %
  Real dew_point_k;
  Real condensation_level;   // ft
  Real virtual_temperature;  // K
  Real air_density;          // kg/m3
  Real vapor_density;        // kg/m3
  // The report's fields, in its order, where not above.
  Real outdoor_f;
  Real outdoor_c;
  Real windchill;  // F
  Real indoor_f;
  Real indoor_c;
  Real indoor_reduction_k;  // the indoor temperature back in K, every step stored
  Real dew_point_f;
  Real dew_point_c;
  Real wet_bulb_f;
  Real wet_bulb_c;
  Real windchill_c;
  Real wind_speed_kmh;
  Real elevation_feet;
  Real log_station_pressure;
  Real sea_level_pressure;  // mb
  Real station_pressure_in;
  Real sea_level_pressure_in;
  Real humiture;  // F
  Real index;     // the temperature-humidity index, F
  Real condensation_level_m;

  AirPropertiesStep reached = AirPropertiesStep::SITE;
  Fault fault;
  // WIND_SPEED or STATION_PRESSURE: below 0 once converted.
  Rejection rejected = Rejection::NONE;

  bool done(AirPropertiesStep step) const { return reached > step; }
  // The report's notice: more vapor than the air can hold.
  bool supersaturated() const { return vapor_pressure > saturation_vapor_pressure; }
};

bool air_properties_step(const AirPropertiesInputs& inputs, AirPropertiesResults& results,
                         AirPropertiesStep step) noexcept;
// Every step from where `results` stands (for the dialogue: after HUMIDITY).
void finish_air_properties(const AirPropertiesInputs& inputs,
                           AirPropertiesResults& results) noexcept;
AirPropertiesResults calculate_air_properties(const AirPropertiesInputs& inputs) noexcept;

// The report from MOISTURE on: the heading, the supersaturation notice, each
// line once its step is done, and two blank lines at the end. A second field
// worked out as its line is written is stored first, like every value a
// report line shows.
namespace air_properties_lines {
using R = AirPropertiesResults;
using S = AirPropertiesStep;
inline constexpr ReportLineSpec<R> LINES[] = {
    {"Prevailing Air Properties", S::MOISTURE},
    {"", S::MOISTURE},
    {"State is supersaturated", S::MOISTURE, {}, ONLY_SUPERSATURATED},
    {"", S::MOISTURE, {}, ONLY_SUPERSATURATED},
    {"Temperature        ####.## F        ###.## C",
     S::OUTDOOR_TEMPERATURE,
     {{&R::outdoor_f, "temperature_f"}, {&R::outdoor_c, "temperature_c"}}},
    {"Indoor Temp.       ####.## F        ###.## C",
     S::INDOOR_TEMPERATURE,
     {{&R::indoor_f, "indoor_temperature_f"}, {&R::indoor_c, "indoor_temperature_c"}}},
    {"Dew Point          ####.## F        ###.## C",
     S::DEW_POINT,
     {{&R::dew_point_f, "dew_point_f"}, {&R::dew_point_c, "dew_point_c"}}},
    {"Wet-bulb temp.     ####.## F        ###.## C",
     S::WET_BULB,
     {{&R::wet_bulb_f, "wet_bulb_f"}, {&R::wet_bulb_c, "wet_bulb_c"}}},
    {"Windchill          ####.## F       ####.## C",
     S::WINDCHILL_C,
     {{&R::windchill, "windchill_f"}, {&R::windchill_c, "windchill_c"}}},
    {"Wind speed          ###.## mph     ####.## km/h",
     S::WIND_SPEED_KMH,
     {{&R::wind_speed, "wind_speed_mph"}, {&R::wind_speed_kmh, "wind_speed_kmh"}}},
    {"Station pressure   ####.## mb        ##.## in",
     S::SEA_LEVEL_PRESSURE,
     {{&R::station_pressure, "station_pressure_mb"},
      {&R::station_pressure_in, "station_pressure_in"}}},
    {"Sea-level pressure ####.## mb        ##.## in",
     S::SEA_LEVEL_PRESSURE,
     {{&R::sea_level_pressure, "sea_level_pressure_mb"},
      {&R::sea_level_pressure_in, "sea_level_pressure_in"}}},
    {"Vapor pressure       ##.## prev      ##.## sat",
     S::SEA_LEVEL_PRESSURE,
     {{&R::vapor_pressure, "vapor_pressure_prev_mb"},
      {&R::saturation_vapor_pressure, "vapor_pressure_sat_mb"}}},
    {"Mixing ratio(ppt)    ##.## prev      ##.## sat",
     S::HUMITURE,
     {{&R::mixing_ratio, "mixing_ratio_prev_ppt"},
      {&R::saturation_mixing_ratio, "mixing_ratio_sat_ppt"}}},
    {"Relative humidity   ###.## (percent)",
     S::HUMITURE,
     {{&R::relative_humidity, "relative_humidity_pct"}}},
    {"T.H.I.             ####.##", S::INDEX, {{&R::index, "thi"}}},
    {"Humiture           ####.##", S::INDEX, {{&R::humiture, "humiture"}}},
    {"Cond. level       #####.## (ft)   #####.## (m)",
     S::CONDENSATION_LEVEL_M,
     {{&R::condensation_level, "condensation_level_ft"},
      {&R::condensation_level_m, "condensation_level_m"}}},
    {"Air density          ##.##(kg/cu m)",
     S::CONDENSATION_LEVEL_M,
     {{&R::air_density, "air_density_kg_m3"}}},
    {"W.V. density         ##.##(kg.cu m)",
     S::CONDENSATION_LEVEL_M,
     {{&R::vapor_density, "water_vapor_density_kg_m3"}}},
    {"", S::CONDENSATION_LEVEL_M},
    {"", S::CONDENSATION_LEVEL_M},
};
}  // namespace air_properties_lines
using AirPropertiesValues = ValueTable<air_properties_lines::LINES>;

// The report of `results`, made from their values.
Report air_properties_report(const AirPropertiesResults& results);

}  // namespace tarnwick
