// The many-rows Relative Humidity steps in AVX2's four lanes. The headers
// with code of their own come first, for the baseline's instructions; only
// the lanes and the steps are compiled for AVX2.
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <cstddef>
#include <cstdint>

#include "calculations/relative_humidity.h"
#include "calculations/relative_humidity_block.h"
#include "formulas/moisture.h"
#include "formulas/units.h"

// Elsewhere the same lanes in the baseline's instructions, never chosen.
#if defined(__x86_64__) || defined(__i386__)
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC target("avx2")
#endif
#define TARNWICK_LANES_AVX2
#endif
#include "arith/lanes.h"
#include "calculations/relative_humidity_steps.h"
#include "calculations/row_lanes.h"

namespace tarnwick::detail {

void work_out_block_avx2(RelativeHumidityBlock& block, std::size_t count) {
  work_out(block, count);
}

}  // namespace tarnwick::detail

#if defined(__clang__) && (defined(__x86_64__) || defined(__i386__))
#pragma clang attribute pop
#endif
