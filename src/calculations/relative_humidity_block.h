// A block of Relative Humidity rows as the many-rows calculation works them
// out in lanes: each reading, and what each step leaves for the next.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarnwick::detail {

struct RelativeHumidityBlock {
  // Rows worked out together, few enough to stay in the first-level cache.
  static constexpr std::size_t ROWS = 256;
  static constexpr int TEMPERATURE = 0;
  static constexpr int DEW_POINT = 1;

  alignas(64) float reading[2][ROWS];
  alignas(64) std::int32_t fahrenheit[2][ROWS];  // -1 where the reading is in F
  alignas(64) double exponent[2][ROWS];          // 21.4 - 5351 / T, not stored
  alignas(64) double quotient[2][ROWS];          // 5351 / T, for the exponent's error
  alignas(64) double mixing_ratio[2][ROWS];      // stored: each the double of a float
  alignas(64) std::int64_t certain[2][ROWS];     // -1 where every value stored so far is certain
  alignas(64) float relative_humidity[ROWS];
  alignas(64) std::int64_t row_certain[ROWS];  // -1 where the whole row is
};

// The steps over the first `count` rows of a block, rounded up to whole
// lanes (the rows past `count` must hold readings too): with the baseline's
// instructions, and with AVX2's where the processor has them.
void work_out_block(RelativeHumidityBlock& block, std::size_t count);
void work_out_block_avx2(RelativeHumidityBlock& block, std::size_t count);

}  // namespace tarnwick::detail
