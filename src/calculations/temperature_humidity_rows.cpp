/*
 * Fills the result arrays in two passes over each block: the lanes write every row and list the
 * uncertain ones, then the one-row calculation overwrites those. Rows past the last whole lane go
 * straight to the one-row calculation. Both ways must agree to the bit, so a change to the formula
 * has to be made in both.
 */
#include "calculations/temperature_humidity_rows.h"

#include <cstddef>
#include <cstdint>

#include "calculations/readings.h"
#include "calculations/rows_in_blocks.h"
#include "calculations/temperature_humidity.h"
#include "formulas/comfort.h"

// After every other header: the baseline's copy of the lanes.
#include "calculations/row_lanes.h"
#include "calculations/temperature_humidity_lanes.h"

namespace tarnwick {
namespace detail {

std::size_t temperature_humidity_lanes(const TemperatureHumidityColumns& rows,
                                       const TemperatureHumidityRowResults& results,
                                       std::uint32_t* uncertain) {
  return lanes::work_out<temperature_humidity_group>(rows, uncertain, results);
}

}  // namespace detail

// A group reads and writes WIDTH rows at once, so a caller sizing its blocks by LANE_ROWS would
// overrun its spans if the two differed.
static_assert(detail::LANE_ROWS == lanes::WIDTH);

std::size_t temperature_humidity_in_lanes(const TemperatureHumidityColumns& rows,
                                          const TemperatureHumidityRowResults& results,
                                          std::uint32_t* uncertain) {
  // The processor must be asked first: AVX2 instructions stop the program where it lacks them.
  return detail::has_avx2() ? detail::temperature_humidity_lanes_avx2(rows, results, uncertain)
                            : detail::temperature_humidity_lanes(rows, results, uncertain);
}

void calculate_temperature_humidity_rows(const TemperatureHumidityColumns& rows,
                                         const TemperatureHumidityRowResults& results,
                                         std::size_t* extended_rows) {
  const auto in_lanes = [&](std::size_t start, std::size_t count, std::uint32_t* uncertain) {
    // The lanes see only this block, so the row numbers they put in `uncertain` count from
    // `start`.
    const TemperatureHumidityColumns block{rows.temperature.subspan(start, count),
                                           rows.temperature_scale.subspan(start, count),
                                           rows.relative_humidity.subspan(start, count)};
    // Here `faults` must have the rows' full length, since it is cut into blocks and written by
    // one_row.
    const TemperatureHumidityRowResults out{results.index.subspan(start, count),
                                            results.faults.subspan(start, count),
                                            results.rejected.subspan(start, count)};
    return temperature_humidity_in_lanes(block, out, uncertain);
  };
  const auto one_row = [&](std::size_t i) {
    const TemperatureHumidityResults one = calculate_temperature_humidity(
        {{rows.temperature[i], rows.temperature_scale[i]}, rows.relative_humidity[i]});
    const bool calculated = !one.fault && one.rejected == Rejection::NONE;
    // A fault or rejection can stop the steps before INDEX, so 0 is stored, as the lanes do for a
    // rejected row: 80 F at 101 % gives 0.
    results.index[i] = calculated ? one.index : Real{};
    results.faults[i] = one.fault;
    results.rejected[i] = one.rejected;
  };
  // With lanes of four, ten rows leave two for one_row, which count as extended however certain
  // they are.
  const std::size_t extended =
      detail::rows_in_blocks(rows.temperature.size(), lanes::WIDTH, in_lanes, one_row);
  if (extended_rows != nullptr) *extended_rows = extended;
}

}  // namespace tarnwick
