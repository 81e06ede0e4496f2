// One whole calculator run on the memory console, from its first menu line to
// the end-of-run answer: the dialogue, the formulas and the report together.
// Each run answers the calculator's worked example and then N for the menu.
#include <benchmark/benchmark.h>

#include <string_view>

#include "console/console.h"
#include "dialogues/dialogues.h"
#include "platform/memory_backend.h"

namespace tarnwick {
namespace {

// The memory console without its log of ended rows, which would grow with
// every iteration.
class UnloggedBackend : public MemoryBackend {
 public:
  void line_ended(const Screen& screen, int row) override {
    (void)screen;
    (void)row;
  }
};

void run_calculator(benchmark::State& state, void (*calculator)(Console&), std::string_view keys) {
  UnloggedBackend backend;
  backend.set_pauses(false);
  Console console(backend);
  console.set_colors(15, 1, 1);
  for (auto _ : state) {
    backend.type(keys);
    calculator(console);
    benchmark::DoNotOptimize(console.screen().cells.data());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_RelativeHumidityRun(benchmark::State& state) {
  run_calculator(state, run_relative_humidity, "1\n68\n50\nn");
}
BENCHMARK(BM_RelativeHumidityRun);

void BM_AirPropertiesRun(benchmark::State& state) {
  run_calculator(state, run_air_properties, "1\n0\n1\n68\n70\n1\n10\n1\n29.92\n1\n50\nn");
}
BENCHMARK(BM_AirPropertiesRun);

void BM_AirStabilityRun(benchmark::State& state) {
  run_calculator(state, run_air_stability, "2\n200\n1\n80\n60\n59\n50\n41\n28.4\n5\n2\n1013.25\nn");
}
BENCHMARK(BM_AirStabilityRun);

void BM_WindchillRun(benchmark::State& state) {
  run_calculator(state, run_windchill, "1\n0\n1\n20\nn");
}
BENCHMARK(BM_WindchillRun);

void BM_TemperatureHumidityRun(benchmark::State& state) {
  run_calculator(state, run_temperature_humidity, "1\n80\n50\nn");
}
BENCHMARK(BM_TemperatureHumidityRun);

}  // namespace
}  // namespace tarnwick
