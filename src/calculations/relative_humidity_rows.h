// Relative Humidity for many rows at once, for the faces that take arrays of
// readings: for every row the same Real and the same fault as
// calculate_relative_humidity gives it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "arith/fault.h"
#include "arith/real.h"
#include "calculations/relative_humidity.h"

namespace tarnwick {

// The relative humidity (the report's field) and the fault of each row; a
// row with a fault has a humidity of 0. The spans are of one length.
//
// Most rows are worked out in double precision, several at a time, and each
// stored value is kept only where the error bound of that leaves its float
// rounding certain; a row where any step is not certain, or could fault, is
// calculated as calculate_relative_humidity does it; `extended_rows`, where
// given, counts those rows.
void calculate_relative_humidity_rows(std::span<const RelativeHumidityInputs> rows,
                                      std::span<Real> relative_humidity, std::span<Fault> faults,
                                      std::size_t* extended_rows = nullptr);

// The same rows given reading by reading: each row's temperature and dew
// point, and the scale of each. The spans are of one length.
struct RelativeHumidityColumns {
  std::span<const Real> temperature;
  std::span<const TemperatureScale> temperature_scale;
  std::span<const Real> dew_point;
  std::span<const TemperatureScale> dew_point_scale;
};
void calculate_relative_humidity_rows(const RelativeHumidityColumns& rows,
                                      std::span<Real> relative_humidity, std::span<Fault> faults,
                                      std::size_t* extended_rows = nullptr);

// The lanes alone, for a face that goes over the rows itself: for rows of a
// whole number of lanes (detail::LANE_ROWS), every row's humidity written,
// and the indices of those not certain in `uncertain` (room for one a row),
// their number returned. A row the lanes keep has no fault.
std::size_t relative_humidity_in_lanes(const RelativeHumidityColumns& rows,
                                       std::span<Real> relative_humidity, std::uint32_t* uncertain);

}  // namespace tarnwick
