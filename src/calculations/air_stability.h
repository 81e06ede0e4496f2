// Air Stability: a sounding's surface and upper-air readings to the station
// pressure, the lifting condensation level, the lifted parcel at 500 mb, the
// lifted index and the K-index.
#pragma once

#include <cstdint>

#include "arith/fault.h"
#include "calculations/readings.h"
#include "calculations/report.h"
#include "calculations/steps.h"
#include "formulas/stability_thermodynamics.h"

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

// One step per reading, in the order the dialogue asks for them (it converts
// each as it comes, so a reading that cannot be converted fails at once);
// then the computation; then the second field of each report line, worked
// out as its line is written.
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
  STABILITY,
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
// From the computation on: the heading, each line up to a fault, and the two
// blank lines after the K-index.
Report air_stability_report(const AirStabilityResults& results);

}  // namespace tarnwick
