/*
 * Works out relative humidity for many rows by copying them, a block at a time, into a
 * RelativeHumidityBlock laid out for lanes. Both public overloads supply two callables to one
 * shared loop: one fills a block, the other rebuilds a single row. The loop runs the lane steps
 * over the block, in AVX2 or baseline instructions, then reads back a certainty mask for each row.
 * Certain rows are stored directly, and the others go through calculate_relative_humidity, which
 * decides their value and fault.
 */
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
#include "calculations/row_lanes.h"

namespace tarnwick {
namespace detail {

// Gives the internal-linkage work_out an external name, compiled here for the baseline's
// instructions, so the test can compare it with the AVX2 one.
void work_out_block(RelativeHumidityBlock& block, std::size_t count) { work_out(block, count); }

}  // namespace detail

namespace {

using detail::RelativeHumidityBlock;

bool has_avx2() {
#if defined(__x86_64__) || defined(__i386__)
  // Static, so the processor is asked on the first call only.
  static const bool avx2 = __builtin_cpu_supports("avx2");
#else
  constexpr bool avx2 = false;
#endif
  return avx2;
}

// The rows in blocks: `put(block, start, count)` fills a block's readings
// from the rows at `start`, `row(i)` gives row i for the one-row
// calculation.
template <typename Put, typename Row>
void calculate_in_blocks(std::size_t rows, Put&& put, Row&& row, std::span<Real> relative_humidity,
                         std::span<Fault> faults, std::size_t* extended_rows) {
  constexpr std::size_t BLOCK = RelativeHumidityBlock::ROWS;
  RelativeHumidityBlock block;
  std::size_t extended = 0;
  const bool avx2 = has_avx2();
  for (std::size_t start = 0; start < rows; start += BLOCK) {
    const std::size_t count = std::min(BLOCK, rows - start);
    put(block, start, count);
    // Whole lanes: the rows past the last hold readings too.
    for (std::size_t i = count; i < (count + lanes::WIDTH - 1) / lanes::WIDTH * lanes::WIDTH; ++i) {
      // work_out rounds count up to whole lanes: with 5 rows and lanes of 4 it reads slots 5, 6
      // and 7 too. They get an ordinary 20 C, and their results are never copied out.
      for (int k = 0; k < 2; ++k) {
        block.reading[k][i] = 20.0F;
        block.fahrenheit[k][i] = 0;
      }
    }
    if (avx2) {
      detail::work_out_block_avx2(block, count);
    } else {
      detail::work_out_block(block, count);
    }
    for (std::size_t i = 0; i < count; ++i) {
      if (block.row_certain[i] != 0) {
        relative_humidity[start + i] = Real{block.relative_humidity[i]};
        // A certain row has a finite kelvin and exponents within 80 of zero, so it cannot fault;
        // storing an empty Fault overwrites whatever the caller's span held.
        faults[start + i] = Fault{};
      } else {
        const RelativeHumidityResults results = calculate_relative_humidity(row(start + i));
        relative_humidity[start + i] = results.fault ? Real{} : results.relative_humidity;
        faults[start + i] = results.fault;
        // Counts each row that took this way, whether or not it ended in a fault.
        ++extended;
      }
    }
  }
  // Written once after the loop, so no rows gives 0.
  if (extended_rows != nullptr) *extended_rows = extended;
}

std::int32_t fahrenheit_lanes(TemperatureScale scale) {
  // The value is a lane mask: kelvin_step complements it and selects by it, so true needs every
  // bit set. With 1, the complement would be nonzero as well.
  return scale == TemperatureScale::FAHRENHEIT ? -1 : 0;
}

}  // namespace

void calculate_relative_humidity_rows(std::span<const RelativeHumidityInputs> rows,
                                      std::span<Real> relative_humidity, std::span<Fault> faults,
                                      std::size_t* extended_rows) {
  const auto put = [&](RelativeHumidityBlock& b, std::size_t start, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      const RelativeHumidityInputs& row = rows[start + i];
      b.reading[RelativeHumidityBlock::TEMPERATURE][i] = row.temperature.value.value();
      b.fahrenheit[RelativeHumidityBlock::TEMPERATURE][i] = fahrenheit_lanes(row.temperature.scale);
      b.reading[RelativeHumidityBlock::DEW_POINT][i] = row.dew_point.value.value();
      b.fahrenheit[RelativeHumidityBlock::DEW_POINT][i] = fahrenheit_lanes(row.dew_point.scale);
    }
  };
  // Called only for rows the lanes leave uncertain.
  const auto row = [&](std::size_t i) { return rows[i]; };
  calculate_in_blocks(rows.size(), put, row, relative_humidity, faults, extended_rows);
}

void calculate_relative_humidity_rows(const RelativeHumidityColumns& rows,
                                      std::span<Real> relative_humidity, std::span<Fault> faults,
                                      std::size_t* extended_rows) {
  const auto put_reading = [](float* values, std::int32_t* fahrenheit,
                              std::span<const Real> readings,
                              std::span<const TemperatureScale> scales) {
    // The subspans passed in are already cut to the block's count, so their size bounds the loop.
    for (std::size_t i = 0; i < readings.size(); ++i) {
      values[i] = readings[i].value();
      fahrenheit[i] = fahrenheit_lanes(scales[i]);
    }
  };
  const auto put = [&](RelativeHumidityBlock& b, std::size_t start, std::size_t count) {
    constexpr int T = RelativeHumidityBlock::TEMPERATURE;
    constexpr int D = RelativeHumidityBlock::DEW_POINT;
    put_reading(b.reading[T], b.fahrenheit[T], rows.temperature.subspan(start, count),
                rows.temperature_scale.subspan(start, count));
    put_reading(b.reading[D], b.fahrenheit[D], rows.dew_point.subspan(start, count),
                rows.dew_point_scale.subspan(start, count));
  };
  const auto row = [&](std::size_t i) {
    return RelativeHumidityInputs{{rows.temperature[i], rows.temperature_scale[i]},
                                  {rows.dew_point[i], rows.dew_point_scale[i]}};
  };
  // The temperature column alone sets the number of rows; the other columns and both outputs are
  // indexed up to it and must be as long.
  calculate_in_blocks(rows.temperature.size(), put, row, relative_humidity, faults, extended_rows);
}

}  // namespace tarnwick
