// Cost of one Air Stability computation: Newton's method alone, and the
// search and bisection that take over when it finds nothing.
#include <benchmark/benchmark.h>

#include "formulas/stability_thermodynamics.h"

namespace tarnwick {
namespace {

StabilityInputs readings(float surface_f, float dew_point_f, float sea_level_mb) {
  return StabilityInputs{Real{surface_f}, Real{dew_point_f},  Real{15.0F},
                         Real{10.0F},     Real{5.0F},         Real{-2.0F},
                         Real{-15.0F},    Real{sea_level_mb}, Real{0.0F}};
}

void run(benchmark::State& state, const StabilityInputs& in) {
  for (auto _ : state) benchmark::DoNotOptimize(compute_stability(in));
}

// Both solvers converge on their fifth pass.
void BM_StabilityNewton(benchmark::State& state) { run(state, readings(80, 60, 1013.25F)); }
BENCHMARK(BM_StabilityNewton);

// Ten Newton passes, then a search down from the dew point (-60 C).
void BM_StabilityLclFallback(benchmark::State& state) { run(state, readings(32, -76, 1013)); }
BENCHMARK(BM_StabilityLclFallback);

// A Newton pass faults; the search starts at once.
void BM_StabilityLclFallbackAfterFault(benchmark::State& state) {
  run(state, readings(23, -76, 1013));
}
BENCHMARK(BM_StabilityLclFallbackAfterFault);

// The parcel search, from an LCL far above 500 mb.
void BM_StabilityParcelFallback(benchmark::State& state) { run(state, readings(140, 20, 300)); }
BENCHMARK(BM_StabilityParcelFallback);

}  // namespace
}  // namespace tarnwick
