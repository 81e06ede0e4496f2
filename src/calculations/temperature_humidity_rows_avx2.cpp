// The many-rows Temperature Humidity in AVX2's four lanes. The headers with code of
// their own come first, for the baseline's instructions; only the lanes are
// compiled for AVX2.
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <cstddef>
#include <cstdint>

#include "calculations/readings.h"
#include "calculations/temperature_humidity_rows.h"
#include "formulas/comfort.h"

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
#include "calculations/temperature_humidity_lanes.h"

namespace tarnwick::detail {

std::size_t temperature_humidity_lanes_avx2(const TemperatureHumidityColumns& rows,
                                            const TemperatureHumidityRowResults& results,
                                            std::uint32_t* uncertain) {
  return lanes::work_out<temperature_humidity_group>(rows, uncertain, results);
}

}  // namespace tarnwick::detail

#if defined(__clang__) && (defined(__x86_64__) || defined(__i386__))
#pragma clang attribute pop
#endif
