// Air Stability: a sounding's surface and upper-air readings to the station
// pressure, the lifting condensation level, the lifted parcel at 500 mb, the
// lifted index and the K-index.
#pragma once

#include <cstdint>

#include "arith/fault.h"
#include "arith/root_finding.h"
#include "calculations/readings.h"
#include "calculations/report.h"
#include "calculations/steps.h"
#include "calculations/value_table.h"

namespace tarnwick {

struct AirStabilityInputs {
  ElevationReading elevation;
  TemperatureReading surface_temperature;
  TemperatureReading surface_dew_point;
  TemperatureReading temperature_850;
  TemperatureReading dew_point_850;
  TemperatureReading temperature_700;
  TemperatureReading dew_point_700;
  TemperatureReading temperature_500;
  PressureReading sea_level_pressure;
};

// The readings as the thermodynamics take them: the surface ones in F, the
// upper-air ones in C, whatever scale they were typed on.
struct StabilityInputs {
  Real surface_temperature;  // F
  Real surface_dew_point;    // F
  Real temperature_850;      // C
  Real dew_point_850;        // C
  Real temperature_700;      // C
  Real dew_point_700;        // C
  Real temperature_500;      // C
  Real sea_level_pressure;   // mb
  Real elevation;            // m
};

// What the thermodynamics give the report.
struct StabilityResults {
  Real surface_temperature;  // C
  Real surface_dew_point;    // C
  Real station_pressure;     // mb
  Real mixing_ratio;         // kg per kg
  Real lcl_temperature;      // K
  Real lcl_pressure;         // mb
  Real parcel_temperature;   // K, at 500 mb
  Real lifted_index;         // K
  Real k_index;              // C
};

// One step per reading, in the order the dialogue asks for them (it converts
// each as it comes, so a reading that cannot be converted fails at once);
// then the thermodynamics, from the surface up to 500 mb, each step under its
// own fault site; then the second field of each report line, worked out as
// its line is written.
enum class AirStabilityStep : std::uint8_t {
  ELEVATION,
  SURFACE_TEMPERATURE,
  SURFACE_DEW_POINT,
  TEMPERATURE_850,
  DEW_POINT_850,
  TEMPERATURE_700,
  DEW_POINT_700,
  TEMPERATURE_500,
  SEA_LEVEL_PRESSURE,
  SURFACE_KELVIN,
  STATION_PRESSURE,
  MIXING_RATIO,
  LCL_TEMPERATURE,
  LCL_PRESSURE,
  SATURATED_ASCENT,
  PARCEL_TEMPERATURE,
  INDICES,
  TEMPERATURE_LINE,
  DEW_POINT_LINE,
  SEA_LEVEL_PRESSURE_LINE,
  STATION_PRESSURE_LINE,
  MIXING_RATIO_LINE,
  LCL_TEMPERATURE_LINE,
  LCL_PRESSURE_LINE,
  PARCEL_TEMPERATURE_LINE,
  DONE
};

struct AirStabilityResults {
  // The readings as the computation takes them: surface in F, upper air in
  // C, the sea-level pressure in mb and the elevation in m.
  StabilityInputs converted;
  StabilityResults stability;
  // The thermodynamics' own values, from one step to the next.
  Real surface_k;
  Real dew_point_k;
  Real vapor_pressure;  // at the surface dew point, mb
  Real lcl_constant;    // A: the lifted air's vapor pressure is A * T ^ (1 / kappa)
  SolverTrace lcl_solver;
  Real potential_temperature;  // of the surface air, K
  Real temperature_500_k;
  Real lambda;  // the latent heat at the LCL over the gas constant of water vapor, K
  Real b;       // the parcel equation's constants
  Real c;
  Real theta_e;  // the equivalent potential temperature of the lifted air, K
  SolverTrace parcel_solver;
  // The report's fields, in its order.
  Real surface_temperature_c;
  Real surface_temperature_f;
  Real surface_dew_point_c;
  Real surface_dew_point_f;
  Real sea_level_pressure_mb;
  Real sea_level_pressure_in;
  Real station_pressure_mb;
  Real station_pressure_in;
  Real mixing_ratio;  // g/kg
  Real lcl_temperature_c;
  Real lcl_temperature_f;
  Real lcl_pressure_mb;
  Real lcl_pressure_in;
  Real parcel_temperature_c;
  Real parcel_temperature_f;
  Real lifted_index;
  Real k_index;

  AirStabilityStep reached = AirStabilityStep::ELEVATION;
  Fault fault;
  Rejection rejected = Rejection::NONE;  // never: every reading is taken

  bool done(AirStabilityStep step) const { return reached > step; }
};

bool air_stability_step(const AirStabilityInputs& inputs, AirStabilityResults& results,
                        AirStabilityStep step) noexcept;
// Every step from where `results` stands (for the dialogue: after the readings).
void finish_air_stability(const AirStabilityInputs& inputs, AirStabilityResults& results) noexcept;
AirStabilityResults calculate_air_stability(const AirStabilityInputs& inputs) noexcept;

// The report from the thermodynamics on: the heading, each line once its
// step is done, and the two blank lines after the K-index.
namespace air_stability_lines {
using R = AirStabilityResults;
using S = AirStabilityStep;
inline constexpr ReportLineSpec<R> LINES[] = {
    {"", S::INDICES},
    {"                  ATMOSPHERIC STABILITY", S::INDICES},
    {"", S::INDICES},
    {"", S::INDICES},
    {"Temperature           ###.## C   ###.## F",
     S::TEMPERATURE_LINE,
     {{&R::surface_temperature_c, "surface_temperature_c"},
      {&R::surface_temperature_f, "surface_temperature_f"}}},
    {"Dew Point             ###.## C   ###.## F",
     S::DEW_POINT_LINE,
     {{&R::surface_dew_point_c, "surface_dew_point_c"},
      {&R::surface_dew_point_f, "surface_dew_point_f"}}},
    {"Sea Level Pressure   ####.## mb   ##.## in",
     S::SEA_LEVEL_PRESSURE_LINE,
     {{&R::sea_level_pressure_mb, "sea_level_pressure_mb"},
      {&R::sea_level_pressure_in, "sea_level_pressure_in"}}},
    {"Station Pressure     ####.## mb   ##.## in",
     S::STATION_PRESSURE_LINE,
     {{&R::station_pressure_mb, "station_pressure_mb"},
      {&R::station_pressure_in, "station_pressure_in"}}},
    {"Mixing Ratio(ppt)      ##.## g/kg",
     S::MIXING_RATIO_LINE,
     {{&R::mixing_ratio, "mixing_ratio_g_kg"}}},
    {"Lcl Temperature       ###.## C   ###.## F",
     S::LCL_TEMPERATURE_LINE,
     {{&R::lcl_temperature_c, "lcl_temperature_c"}, {&R::lcl_temperature_f, "lcl_temperature_f"}}},
    {"Lcl Pressure         ####.## mb   ##.## in",
     S::LCL_PRESSURE_LINE,
     {{&R::lcl_pressure_mb, "lcl_pressure_mb"}, {&R::lcl_pressure_in, "lcl_pressure_in"}}},
    {"Parcel Temperature    ###.## C   ###.## F",
     S::PARCEL_TEMPERATURE_LINE,
     {{&R::parcel_temperature_c, "parcel_temperature_c"},
      {&R::parcel_temperature_f, "parcel_temperature_f"}}},
    {"Lifted Index          ###.##",
     S::PARCEL_TEMPERATURE_LINE,
     {{&R::lifted_index, "lifted_index"}}},
    {"K-Index               ###.##", S::PARCEL_TEMPERATURE_LINE, {{&R::k_index, "k_index"}}},
    {"", S::PARCEL_TEMPERATURE_LINE},
    {"", S::PARCEL_TEMPERATURE_LINE},
};
}  // namespace air_stability_lines
using AirStabilityValues = ValueTable<air_stability_lines::LINES>;

// The report of `results`, made from their values.
Report air_stability_report(const AirStabilityResults& results);

}  // namespace tarnwick
