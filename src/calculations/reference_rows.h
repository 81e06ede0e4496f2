// Today's references for many rows at once, for the faces that take arrays
// of readings: each row's references as reference_decimal gives them from
// the one-row fill (the double nearest the decimal of their text, NaN where
// a reference is empty), in `values` column by column: column c of row i
// at c x rows + i, for the calculator's reference columns in their order.
// `values` holds the columns' count times the rows'.
//
// Most rows are worked out in double precision, several at a time, and each
// value is kept only where its error bound against the long double that the
// one-row fill computes leaves its hundredths certain, and its emptiness;
// every other row (and the last few, past the last whole lane) is filled
// as the one-row fill does it. `extended_rows`, where given, counts those.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "calculations/relative_humidity_rows.h"
#include "calculations/temperature_humidity_rows.h"
#include "calculations/windchill_rows.h"

namespace tarnwick {

// RELATIVE_HUMIDITY_REFERENCE_COLUMNS: the Goff-Gratch relative humidity.
void fill_relative_humidity_reference_rows(const RelativeHumidityColumns& rows,
                                           std::span<double> values,
                                           std::size_t* extended_rows = nullptr);
// WINDCHILL_REFERENCE_COLUMNS: the 2001 index in F and in C.
void fill_windchill_reference_rows(const WindchillColumns& rows, std::span<double> values,
                                   std::size_t* extended_rows = nullptr);
// Air Properties' readings that its dew-point reference takes, each with
// its scale: the outdoor temperature, the humidity reading (a relative
// humidity, or a wet bulb) and the station pressure (for a wet bulb).
struct DewPointColumns {
  std::span<const Real> temperature;
  std::span<const TemperatureScale> temperature_scale;
  std::span<const Real> humidity;
  std::span<const HumidityScale> humidity_scale;
  std::span<const Real> station_pressure;
  std::span<const PressureScale> station_pressure_scale;
};

// TEMPERATURE_HUMIDITY_REFERENCE_COLUMNS: the heat index.
void fill_temperature_humidity_reference_rows(const TemperatureHumidityColumns& rows,
                                              std::span<double> values,
                                              std::size_t* extended_rows = nullptr);
// AIR_PROPERTIES_REFERENCE_COLUMNS' first alone: the dew point, Goff-Gratch
// inverted, one a row in `values`.
void fill_dew_point_reference_rows(const DewPointColumns& rows, std::span<double> values,
                                   std::size_t* extended_rows = nullptr);

namespace detail {
// The lanes alone, for the rows of a whole number of lanes (LANE_ROWS),
// each column in its own span: every row written, and the indices of those
// not certain in `uncertain` (room for one a row), their number returned.
// Each decimal kept is that of fewer than 2^50 hundredths. With the
// baseline's instructions (REFERENCE_LANES), with AVX2's
// (REFERENCE_LANES_AVX2), and with the processor's best (reference_lanes()).
struct ReferenceLanes {
  std::size_t (*relative_humidity)(const RelativeHumidityColumns& rows,
                                   std::span<double> relative_humidity_wmo,
                                   std::uint32_t* uncertain);
  std::size_t (*windchill)(const WindchillColumns& rows, std::span<double> windchill_f,
                           std::span<double> windchill_c, std::uint32_t* uncertain);
  std::size_t (*heat_index)(const TemperatureHumidityColumns& rows, std::span<double> heat_index,
                            std::uint32_t* uncertain);
  std::size_t (*dew_point)(const DewPointColumns& rows, std::span<double> dew_point,
                           std::uint32_t* uncertain);
};
extern const ReferenceLanes REFERENCE_LANES;
extern const ReferenceLanes REFERENCE_LANES_AVX2;
const ReferenceLanes& reference_lanes();
}  // namespace detail

}  // namespace tarnwick
