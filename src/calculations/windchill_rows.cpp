/*
 * Works out the windchill of many rows, in lanes first and one at a time where the lanes are not
 * certain. calculate_windchill_rows cuts the columns into blocks for windchill_in_lanes, which
 * runs the AVX2 or the baseline copy as the processor allows. The rows left uncertain go through
 * calculate_windchill, whose results replace whatever the lanes wrote.
 */
#include "calculations/windchill_rows.h"

#include <cstddef>
#include <cstdint>

#include "calculations/readings.h"
#include "calculations/rows_in_blocks.h"
#include "calculations/windchill.h"
#include "formulas/comfort.h"
#include "formulas/units.h"

// After every other header: the baseline's copy of the lanes.
#include "calculations/row_lanes.h"
#include "calculations/windchill_lanes.h"

namespace tarnwick {
namespace detail {

std::size_t windchill_lanes(const WindchillColumns& rows, const WindchillRowResults& results,
                            std::uint32_t* uncertain) {
  return lanes::work_out<windchill_group>(rows, uncertain, results);
}

}  // namespace detail

// Callers of windchill_in_lanes size their blocks by LANE_ROWS, while windchill_group loads
// lanes::WIDTH rows.
static_assert(detail::LANE_ROWS == lanes::WIDTH);

std::size_t windchill_in_lanes(const WindchillColumns& rows, const WindchillRowResults& results,
                               std::uint32_t* uncertain) {
  return detail::has_avx2() ? detail::windchill_lanes_avx2(rows, results, uncertain)
                            : detail::windchill_lanes(rows, results, uncertain);
}

void calculate_windchill_rows(const WindchillColumns& rows, const WindchillRowResults& results,
                              std::size_t* extended_rows) {
  const auto in_lanes = [&](std::size_t start, std::size_t count, std::uint32_t* uncertain) {
    // All columns are cut alike, so the block's row 0 is row `start`, and the indices put in
    // `uncertain` count from there.
    const WindchillColumns block{
        rows.temperature.subspan(start, count), rows.temperature_scale.subspan(start, count),
        rows.wind_speed.subspan(start, count), rows.wind_speed_scale.subspan(start, count)};
    const WindchillRowResults out{
        results.windchill.subspan(start, count), results.windchill_c.subspan(start, count),
        results.faults.subspan(start, count), results.rejected.subspan(start, count)};
    return windchill_in_lanes(block, out, uncertain);
  };
  const auto one_row = [&](std::size_t i) {
    const WindchillResults one =
        calculate_windchill({{rows.temperature[i], rows.temperature_scale[i]},
                             {rows.wind_speed[i], rows.wind_speed_scale[i]}});
    // Both fields become 0 even where only the Celsius conversion faulted, so no row keeps half a
    // result.
    const bool calculated = !one.fault && one.rejected == Rejection::NONE;
    results.windchill[i] = calculated ? one.windchill : Real{};
    results.windchill_c[i] = calculated ? one.windchill_c : Real{};
    results.faults[i] = one.fault;
    results.rejected[i] = one.rejected;
  };
  const std::size_t extended =
      detail::rows_in_blocks(rows.temperature.size(), lanes::WIDTH, in_lanes, one_row);
  if (extended_rows != nullptr) *extended_rows = extended;
}

}  // namespace tarnwick
