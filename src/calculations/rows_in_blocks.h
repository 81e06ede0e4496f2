// How the many-rows calculations go over their rows: block by block, the
// whole lanes of each block worked out in lanes, and each row that the
// lanes leave uncertain (and each row past the last whole lane) given to
// the one-row calculation.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace tarnwick::detail {

// Rows a block holds: the indices of its uncertain rows fit on the stack.
inline constexpr std::size_t ROWS_IN_A_BLOCK = 4096;
// The rows the lanes take at once (lanes::WIDTH): the lanes alone work out
// a whole number of them.
inline constexpr std::size_t LANE_ROWS = 4;

inline bool has_avx2() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
#else
  constexpr bool avx2 = false;
#endif
  return avx2;
}

// `lanes(start, count, uncertain)` works out the `count` rows (a whole
// number of lanes) from `start`, writes every one of them, and returns how
// many it left uncertain, their indices from `start` in `uncertain`;
// `one_row(i)` writes row i as the one-row calculation does. Returns the
// number of rows written by `one_row`.
template <typename Lanes, typename OneRow>
std::size_t rows_in_blocks(std::size_t rows, std::size_t width, Lanes&& lanes, OneRow&& one_row) {
  std::uint32_t uncertain[ROWS_IN_A_BLOCK];
  std::size_t extended = 0;
  const std::size_t whole_lanes = rows / width * width;
  for (std::size_t start = 0; start < whole_lanes; start += ROWS_IN_A_BLOCK) {
    const std::size_t count = std::min(ROWS_IN_A_BLOCK, whole_lanes - start);
    const std::size_t found = lanes(start, count, uncertain);
    for (std::size_t k = 0; k < found; ++k) one_row(start + uncertain[k]);
    extended += found;
  }
  for (std::size_t i = whole_lanes; i < rows; ++i) one_row(i);
  return extended + (rows - whole_lanes);
}

}  // namespace tarnwick::detail
