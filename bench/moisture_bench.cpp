// Costs of the wet-bulb solver: an ordinary run of the iteration, and cold
// air, where the iteration hands over to the bracketing search.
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

}  // namespace
}  // namespace tarnwick
