/*
 * Fills whole columns of references by pairing two routes for each calculator: a lane function
 * that works on a block of rows at once, and a one-row fill for the rows the lanes can't settle.
 * Each public function wraps these as two lambdas over the same `values` and hands them to
 * rows_in_blocks, which returns how many rows took the slower route. The lanes come from one of
 * two tables of function pointers, chosen by what the processor supports. Both routes must write a
 * row to the same place, since the second replaces what the first left there.
 */
#include "calculations/reference_rows.h"

#include <cstddef>
#include <cstdint>
#include <span>

#include "calculations/readings.h"
#include "calculations/references.h"
#include "calculations/rows_in_blocks.h"
#include "calculations/values.h"

// After every other header: the baseline's copy of the lanes.
#include "calculations/reference_lanes.h"
#include "calculations/row_lanes.h"

namespace tarnwick {
namespace detail {

// The names here are this file's copy of the lanes, built with the baseline's instructions; the
// AVX2 table takes the same names from its own copy. The header's extern declaration gives this
// const object external linkage.
const ReferenceLanes REFERENCE_LANES{relative_humidity_reference_lanes, windchill_reference_lanes,
                                     heat_index_reference_lanes, dew_point_reference_lanes};

// Both tables must agree on values and on which rows are uncertain, so the choice changes only the
// speed.
const ReferenceLanes& reference_lanes() {
  return has_avx2() ? REFERENCE_LANES_AVX2 : REFERENCE_LANES;
}

}  // namespace detail

namespace {

// Row i filled as the one-row fill does it, into each column.
template <typename Inputs>
void fill_one_row(const CalculatorReferences<Inputs>& references, const Inputs& inputs,
                  std::span<double> values, std::size_t rows, std::size_t i) {
  // Emptied first, so that a column the fill leaves alone comes out as NaN.
  ReferenceValues filled;
  filled.fill(std::nullopt);
  references.fill(inputs, filled);
  for (std::size_t c = 0; c < references.columns.size(); ++c) {
    // With 10 rows, column 1 of row 3 lands at 1 x 10 + 3 = 13.
    values[c * rows + i] = reference_decimal(filled[c]);
  }
}

}  // namespace

void fill_relative_humidity_reference_rows(const RelativeHumidityColumns& rows,
                                           std::span<double> values, std::size_t* extended_rows) {
  // The temperature column alone sets the row count; the other columns must be at least as long,
  // as neither subspan nor indexing checks it.
  const std::size_t n = rows.temperature.size();
  // The lanes see only the block, so the indices they put in `uncertain` count from `start`,
  // whereas one_row takes an index into the whole columns.
  const auto in_lanes = [&](std::size_t start, std::size_t count, std::uint32_t* uncertain) {
    const RelativeHumidityColumns block{
        rows.temperature.subspan(start, count), rows.temperature_scale.subspan(start, count),
        rows.dew_point.subspan(start, count), rows.dew_point_scale.subspan(start, count)};
    return detail::reference_lanes().relative_humidity(block, values.subspan(start, count),
                                                       uncertain);
  };
  const auto one_row = [&](std::size_t i) {
    fill_one_row(RELATIVE_HUMIDITY_REFERENCES,
                 RelativeHumidityInputs{{rows.temperature[i], rows.temperature_scale[i]},
                                        {rows.dew_point[i], rows.dew_point_scale[i]}},
                 values, n, i);
  };
  // The lanes write every row of a block, uncertain ones too, so one_row has to run after them for
  // its value to stand.
  const std::size_t extended = detail::rows_in_blocks(n, lanes::WIDTH, in_lanes, one_row);
  if (extended_rows != nullptr) *extended_rows = extended;
}

void fill_windchill_reference_rows(const WindchillColumns& rows, std::span<double> values,
                                   std::size_t* extended_rows) {
  const std::size_t n = rows.temperature.size();
  const auto in_lanes = [&](std::size_t start, std::size_t count, std::uint32_t* uncertain) {
    const WindchillColumns block{
        rows.temperature.subspan(start, count), rows.temperature_scale.subspan(start, count),
        rows.wind_speed.subspan(start, count), rows.wind_speed_scale.subspan(start, count)};
    // Two columns, so `values` holds 2n: with n = 1000, start = 256 and count = 128, Fahrenheit
    // goes to 256..383 and Celsius to 1256..1383.
    return detail::reference_lanes().windchill(block, values.subspan(start, count),
                                               values.subspan(n + start, count), uncertain);
  };
  const auto one_row = [&](std::size_t i) {
    fill_one_row(WINDCHILL_REFERENCES,
                 WindchillInputs{{rows.temperature[i], rows.temperature_scale[i]},
                                 {rows.wind_speed[i], rows.wind_speed_scale[i]}},
                 values, n, i);
  };
  const std::size_t extended = detail::rows_in_blocks(n, lanes::WIDTH, in_lanes, one_row);
  if (extended_rows != nullptr) *extended_rows = extended;
}

void fill_temperature_humidity_reference_rows(const TemperatureHumidityColumns& rows,
                                              std::span<double> values,
                                              std::size_t* extended_rows) {
  const std::size_t n = rows.temperature.size();
  const auto in_lanes = [&](std::size_t start, std::size_t count, std::uint32_t* uncertain) {
    // The humidity has no scale column, so the block is three spans, not four.
    const TemperatureHumidityColumns block{rows.temperature.subspan(start, count),
                                           rows.temperature_scale.subspan(start, count),
                                           rows.relative_humidity.subspan(start, count)};
    return detail::reference_lanes().heat_index(block, values.subspan(start, count), uncertain);
  };
  const auto one_row = [&](std::size_t i) {
    fill_one_row(TEMPERATURE_HUMIDITY_REFERENCES,
                 TemperatureHumidityInputs{{rows.temperature[i], rows.temperature_scale[i]},
                                           rows.relative_humidity[i]},
                 values, n, i);
  };
  const std::size_t extended = detail::rows_in_blocks(n, lanes::WIDTH, in_lanes, one_row);
  if (extended_rows != nullptr) *extended_rows = extended;
}

void fill_dew_point_reference_rows(const DewPointColumns& rows, std::span<double> values,
                                   std::size_t* extended_rows) {
  const std::size_t n = rows.temperature.size();
  const auto in_lanes = [&](std::size_t start, std::size_t count, std::uint32_t* uncertain) {
    const DewPointColumns block{rows.temperature.subspan(start, count),
                                rows.temperature_scale.subspan(start, count),
                                rows.humidity.subspan(start, count),
                                rows.humidity_scale.subspan(start, count),
                                rows.station_pressure.subspan(start, count),
                                rows.station_pressure_scale.subspan(start, count)};
    return detail::reference_lanes().dew_point(block, values.subspan(start, count), uncertain);
  };
  // Not fill_one_row, which would write every reference column of Air Properties, while `values`
  // has room for one value a row.
  const auto one_row = [&](std::size_t i) {
    ReferenceValues filled;
    filled.fill(std::nullopt);
    // Value-initialized, so the readings that the dew point doesn't take hold no indeterminate
    // values when the shared fill gets them.
    AirPropertiesInputs inputs{};
    inputs.outdoor_temperature = {rows.temperature[i], rows.temperature_scale[i]};
    inputs.humidity = {rows.humidity[i], rows.humidity_scale[i]};
    inputs.station_pressure = {rows.station_pressure[i], rows.station_pressure_scale[i]};
    fill_air_properties_references(inputs, filled);
    // The dew point is the first of the calculator's reference columns; whatever else the fill
    // produced is dropped.
    values[i] = reference_decimal(filled[0]);
  };
  const std::size_t extended = detail::rows_in_blocks(n, lanes::WIDTH, in_lanes, one_row);
  if (extended_rows != nullptr) *extended_rows = extended;
}

}  // namespace tarnwick
