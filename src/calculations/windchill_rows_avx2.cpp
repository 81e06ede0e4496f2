// The many-rows Windchill in AVX2's four lanes. The headers with code of
// their own come first, for the baseline's instructions; only the lanes are
// compiled for AVX2.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "calculations/readings.h"
#include "calculations/windchill_rows.h"
#include "formulas/comfort.h"
#include "formulas/units.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC target("avx2")
#endif

#define TARNWICK_LANES_AVX2
#include "calculations/row_lanes.h"
#include "calculations/windchill_lanes.h"

namespace tarnwick::detail {

std::size_t windchill_lanes_avx2(const WindchillColumns& rows, const WindchillRowResults& results,
                                 std::uint32_t* uncertain) {
  return lanes::work_out<windchill_group>(rows, uncertain, results);
}

}  // namespace tarnwick::detail

#if defined(__clang__)
#pragma clang attribute pop
#endif
