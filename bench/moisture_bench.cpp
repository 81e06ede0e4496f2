// Costs of the wet-bulb solver: an ordinary run of the iteration, cold air,
// where the iteration hands over to the bracketing search, and impossible
// air, where it creeps or bounces for up to 2^23 passes one by one.
#include <benchmark/benchmark.h>

#include "formulas/moisture.h"
#include "formulas/units.h"

namespace tarnwick {
namespace {

void BM_SolveWetBulb(benchmark::State& state) {
  const Real p{1013.25F};
  const Real t = Real{static_cast<float>(state.range(0))} + KELVIN_OFFSET;
  const Real w = (Real{50.0F} * mixing_ratio(saturation_vapor_pressure(t), p)) / 100;
  const Real e = vapor_pressure_from_mixing_ratio(w, p);
  const Real t_d = dew_point_kelvin(e);
  for (auto _ : state) benchmark::DoNotOptimize(solve_wet_bulb(t, t_d, e, p));
}
BENCHMARK(BM_SolveWetBulb)->Arg(20)->Arg(-40)->Arg(-60);

// The solver's air (T, T_d, e, p) from Air Properties rows of impossible air.
struct ImpossibleAir {
  Real t;
  Real t_d;
  Real e;
  Real p;
};

const ImpossibleAir IMPOSSIBLE_AIR[] = {
    // Elevation -6184841.5 m, outdoor 2026138368 C, relative humidity
    // -13029757419520: a creep that runs out of all 2^23 passes.
    {Real{2.02613862e9F}, Real{-464.781921F}, Real{1.96744265e14F}, Real{1.96744114e14F}},
    // A creep one float a pass towards the pole, stopping after 257,100 passes.
    {Real{242.235672F}, Real{223770.891F}, Real{1.92095206e9F}, Real{1.92086592e9F}},
    // A bounce across the pole, a cycle after 131,073 passes.
    {Real{1130.97192F}, Real{-131.556259F}, Real{9.09205852e26F}, Real{3.03070524e26F}},
    // A creep in slivers, stopping after 1,981,518 passes.
    {Real{2.02307699e9F}, Real{-464.84314F}, Real{1.96446251e14F}, Real{1.964461e14F}},
};

void BM_SolveWetBulbImpossibleAir(benchmark::State& state) {
  const ImpossibleAir& air = IMPOSSIBLE_AIR[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(solve_wet_bulb(air.t, air.t_d, air.e, air.p));
}
BENCHMARK(BM_SolveWetBulbImpossibleAir)
    ->ArgName("row")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarnwick
