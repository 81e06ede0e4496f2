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
  return work_out(rows, results, uncertain);
}

}  // namespace detail

void calculate_temperature_humidity_rows(const TemperatureHumidityColumns& rows,
                                         const TemperatureHumidityRowResults& results,
                                         std::size_t* extended_rows) {
  const bool avx2 = detail::has_avx2();
  const auto in_lanes = [&](std::size_t start, std::size_t count, std::uint32_t* uncertain) {
    const TemperatureHumidityColumns block{rows.temperature.subspan(start, count),
                                           rows.temperature_scale.subspan(start, count),
                                           rows.relative_humidity.subspan(start, count)};
    const TemperatureHumidityRowResults out{results.index.subspan(start, count),
                                            results.faults.subspan(start, count),
                                            results.rejected.subspan(start, count)};
    return avx2 ? detail::temperature_humidity_lanes_avx2(block, out, uncertain)
                : detail::temperature_humidity_lanes(block, out, uncertain);
  };
  const auto one_row = [&](std::size_t i) {
    const TemperatureHumidityResults one = calculate_temperature_humidity(
        {{rows.temperature[i], rows.temperature_scale[i]}, rows.relative_humidity[i]});
    const bool calculated = !one.fault && one.rejected == Rejection::NONE;
    results.index[i] = calculated ? one.index : Real{};
    results.faults[i] = one.fault;
    results.rejected[i] = one.rejected;
  };
  const std::size_t extended =
      detail::rows_in_blocks(rows.temperature.size(), lanes::WIDTH, in_lanes, one_row);
  if (extended_rows != nullptr) *extended_rows = extended;
}

}  // namespace tarnwick
