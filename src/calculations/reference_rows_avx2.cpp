// Today's references for many rows in AVX2's four lanes. The headers with
// code of their own come first, for the baseline's instructions; only the
// lanes are compiled for AVX2.
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <cstddef>
#include <cstdint>
#include <span>

#include "calculations/readings.h"
#include "calculations/reference_rows.h"

// Elsewhere the same lanes in the baseline's instructions, never chosen.
#if defined(__x86_64__) || defined(__i386__)
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC target("avx2")
#endif
#define TARNWICK_LANES_AVX2
#endif
#include "calculations/reference_lanes.h"
#include "calculations/row_lanes.h"

namespace tarnwick::detail {

const ReferenceLanes REFERENCE_LANES_AVX2{relative_humidity_reference_lanes,
                                          windchill_reference_lanes, heat_index_reference_lanes,
                                          dew_point_reference_lanes};

}  // namespace tarnwick::detail

#if defined(__clang__) && (defined(__x86_64__) || defined(__i386__))
#pragma clang attribute pop
#endif
