// Costs of the console's hot paths: one report line, one answer parsed, one
// whole prompt answered on the memory backend.
#include <benchmark/benchmark.h>

#include "console/console.h"
#include "platform/memory_backend.h"
#include "text/answer.h"
#include "text/format.h"

namespace tarnwick {
namespace {

void BM_WriteFormattedLine(benchmark::State& state) {
  const Real values[] = {Real{68.0F}, Real{20.0F}};
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        format_report_line("Temperature        ####.## F        ###.## C", values));
  }
}
BENCHMARK(BM_WriteFormattedLine);

void BM_WriteFormattedExponentialForm(benchmark::State& state) {
  const Real values[] = {Real{12345678.0F}};
  for (auto _ : state) benchmark::DoNotOptimize(format_report_line("###.##", values));
}
BENCHMARK(BM_WriteFormattedExponentialForm);

void BM_ParseAnswer(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(parse_answer(" 1013.25 "));
}
BENCHMARK(BM_ParseAnswer);

void BM_PromptNumber(benchmark::State& state) {
  MemoryBackend keys;
  Console console(keys);
  for (auto _ : state) {
    keys.type("29.92\n");
    benchmark::DoNotOptimize(console.prompt_number("Station Pressure Value"));
  }
}
BENCHMARK(BM_PromptNumber);

}  // namespace
}  // namespace tarnwick
