#include "calculations/relative_humidity_rows.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "calculations/relative_humidity.h"
#include "calculations/relative_humidity_block.h"
#include "formulas/moisture.h"
#include "formulas/units.h"

// After every other header: the baseline's copy of the steps.
#include "arith/lanes.h"
#include "calculations/relative_humidity_steps.h"

namespace tarnwick {
namespace detail {

void work_out_block(RelativeHumidityBlock& block, std::size_t count) { work_out(block, count); }

}  // namespace detail

namespace {

using detail::RelativeHumidityBlock;

bool has_avx2() {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
}

void put_reading(RelativeHumidityBlock& b, int k, std::size_t i,
                 const TemperatureReading& reading) {
  b.reading[k][i] = reading.value.value();
  b.fahrenheit[k][i] = reading.scale == TemperatureScale::FAHRENHEIT ? -1 : 0;
}

}  // namespace

void calculate_relative_humidity_rows(std::span<const RelativeHumidityInputs> rows,
                                      std::span<Real> relative_humidity, std::span<Fault> faults,
                                      std::size_t* extended_rows) {
  constexpr std::size_t BLOCK = RelativeHumidityBlock::ROWS;
  constexpr int TEMPERATURE = RelativeHumidityBlock::TEMPERATURE;
  constexpr int DEW_POINT = RelativeHumidityBlock::DEW_POINT;
  RelativeHumidityBlock block;
  std::size_t extended = 0;
  const bool avx2 = has_avx2();
  for (std::size_t start = 0; start < rows.size(); start += BLOCK) {
    const std::size_t count = std::min(BLOCK, rows.size() - start);
    for (std::size_t i = 0; i < count; ++i) {
      put_reading(block, TEMPERATURE, i, rows[start + i].temperature);
      put_reading(block, DEW_POINT, i, rows[start + i].dew_point);
    }
    for (std::size_t i = count; i < (count + lanes::WIDTH - 1) / lanes::WIDTH * lanes::WIDTH; ++i) {
      put_reading(block, TEMPERATURE, i, {Real{20.0F}, TemperatureScale::CELSIUS});
      put_reading(block, DEW_POINT, i, {Real{10.0F}, TemperatureScale::CELSIUS});
    }
    if (avx2) {
      detail::work_out_block_avx2(block, count);
    } else {
      detail::work_out_block(block, count);
    }
    for (std::size_t i = 0; i < count; ++i) {
      if (block.row_certain[i] != 0) {
        relative_humidity[start + i] = Real{block.relative_humidity[i]};
        faults[start + i] = Fault{};
      } else {
        const RelativeHumidityResults results = calculate_relative_humidity(rows[start + i]);
        relative_humidity[start + i] = results.fault ? Real{} : results.relative_humidity;
        faults[start + i] = results.fault;
        ++extended;
      }
    }
  }
  if (extended_rows != nullptr) *extended_rows = extended;
}

}  // namespace tarnwick
