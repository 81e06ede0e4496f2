// Temperature Humidity for many rows at once, for the faces that take
// arrays of readings: for every row the same Real, the same fault and the
// same rejected reading as calculate_temperature_humidity gives it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "arith/fault.h"
#include "arith/real.h"
#include "calculations/readings.h"
#include "calculations/steps.h"

namespace tarnwick {

// The rows reading by reading: each row's temperature with its scale, and
// its relative humidity (%). The spans are of one length.
struct TemperatureHumidityColumns {
  std::span<const Real> temperature;
  std::span<const TemperatureScale> temperature_scale;
  std::span<const Real> relative_humidity;
};

// Each row's index (the report's field), its fault, and the reading its
// dialogue would ask for again (Rejection::RELATIVE_HUMIDITY outside 0 to
// 100); a row with a fault or a rejected reading has an index of 0. The
// spans are of the rows' length.
struct TemperatureHumidityRowResults {
  std::span<Real> index;
  std::span<Fault> faults;
  std::span<Rejection> rejected;
};

// Most rows are worked out in double precision, several at a time, and
// each stored value is kept only where its error bound leaves its float
// rounding certain and no fault possible; every other row (and the last
// few, past the last whole lane) is calculated as
// calculate_temperature_humidity does it. `extended_rows`, where given,
// counts those.
void calculate_temperature_humidity_rows(const TemperatureHumidityColumns& rows,
                                         const TemperatureHumidityRowResults& results,
                                         std::size_t* extended_rows = nullptr);

// The lanes alone, for a face that goes over the rows itself: for rows of a
// whole number of lanes (detail::LANE_ROWS), every row's index and
// rejection written, and the indices of those not certain in `uncertain`
// (room for one a row), their number returned. A row the lanes keep has no
// fault: `results.faults` may be empty, and is written where it is not.
std::size_t temperature_humidity_in_lanes(const TemperatureHumidityColumns& rows,
                                          const TemperatureHumidityRowResults& results,
                                          std::uint32_t* uncertain);

namespace detail {
// temperature_humidity_in_lanes with the baseline's instructions, and with
// AVX2's where the processor has them.
std::size_t temperature_humidity_lanes(const TemperatureHumidityColumns& rows,
                                       const TemperatureHumidityRowResults& results,
                                       std::uint32_t* uncertain);
std::size_t temperature_humidity_lanes_avx2(const TemperatureHumidityColumns& rows,
                                            const TemperatureHumidityRowResults& results,
                                            std::uint32_t* uncertain);
}  // namespace detail

}  // namespace tarnwick
