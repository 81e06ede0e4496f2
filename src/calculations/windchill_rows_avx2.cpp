// The many-rows Windchill in AVX2's four lanes. The headers with code of
// their own come first, for the baseline's instructions; only the lanes are
// compiled for AVX2.
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <cstddef>
#include <cstdint>

#include "calculations/readings.h"
#include "calculations/windchill_rows.h"
#include "formulas/comfort.h"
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
#include "calculations/row_lanes.h"
#include "calculations/windchill_lanes.h"

namespace tarnwick::detail {

std::size_t windchill_lanes_avx2(const WindchillColumns& rows, const WindchillRowResults& results,
                                 std::uint32_t* uncertain) {
  return lanes::work_out<windchill_group>(rows, uncertain, results);
}

}  // namespace tarnwick::detail

#if defined(__clang__) && (defined(__x86_64__) || defined(__i386__))
#pragma clang attribute pop
#endif
