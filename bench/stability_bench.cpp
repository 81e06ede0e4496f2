// Cost of one Air Stability calculation: Newton's method alone, and the
// search and bisection that take over when it finds nothing. The readings
// are on the scales the thermodynamics take them in, so converting them
// costs nothing.
#include <benchmark/benchmark.h>

#include "calculations/air_stability.h"

namespace tarnwick {
namespace {

constexpr auto F = TemperatureScale::FAHRENHEIT;
constexpr auto C = TemperatureScale::CELSIUS;

AirStabilityInputs readings(float surface_f, float dew_point_f, float sea_level_mb) {
  return {{Real{0.0F}, ElevationScale::METRES},
          {Real{surface_f}, F},
          {Real{dew_point_f}, F},
          {Real{15.0F}, C},
          {Real{10.0F}, C},
          {Real{5.0F}, C},
          {Real{-2.0F}, C},
          {Real{-15.0F}, C},
          {Real{sea_level_mb}, PressureScale::MB}};
}

void run(benchmark::State& state, const AirStabilityInputs& in) {
  for (auto _ : state) benchmark::DoNotOptimize(calculate_air_stability(in));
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
