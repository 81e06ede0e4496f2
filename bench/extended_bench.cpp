// The cost of the program's own exp, log and pow (correctly rounded, on
// integers) against the x87 library's expl, logl and powl, where there is
// one, on the arguments the formulas give them: the saturation vapour
// pressure's exponents, vapour pressures, and (T / T0)^(1 / kappa).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "arith/extended.h"

namespace tarnwick {
namespace {

// One iteration works through this many arguments, and the item count is multiplied by it, so the
// reported rate is per function call.
constexpr int COUNT = 1024;

std::vector<Extended> exponents() {
  std::mt19937 random(1);
  std::uniform_real_distribution<float> kelvin(230.0F, 330.0F);
  std::vector<Extended> x;
  // Worked out in Extended, so the arguments are not rounded to float. 230 K gives about -1.87 and
  // 330 K about 5.18.
  for (int i = 0; i < COUNT; ++i) x.push_back(Extended(21.4F) - Extended(5351.0F) / kelvin(random));
  return x;
}
std::vector<Extended> pressures() {
  std::mt19937 random(2);
  // Spans both signs of the logarithm, from about -2.3 at 0.1 to about 4.4 at 80.
  std::uniform_real_distribution<float> mb(0.1F, 80.0F);
  std::vector<Extended> x;
  for (int i = 0; i < COUNT; ++i) x.push_back(Extended(mb(random)));
  return x;
}
std::vector<Extended> ratios() {
  std::mt19937 random(3);
  // Bases on both sides of 1, so the powers fall below and above 1 too: about 0.17 at 0.6 and 1.4
  // at 1.1.
  std::uniform_real_distribution<float> ratio(0.6F, 1.1F);
  std::vector<Extended> x;
  for (int i = 0; i < COUNT; ++i) x.push_back(Extended(ratio(random)));
  return x;
}
// About 3.498, divided in Extended rather than in float.
const Extended INVERSE_KAPPA = Extended(1004.0F) / Extended(287.04F);

void BM_ProgramExp(benchmark::State& state) {
  const std::vector<Extended> x = exponents();
  for (auto _ : state) {
    // The unqualified call on an Extended picks the program's own function; the library's is
    // called through a builtin further down.
    for (const Extended v : x) benchmark::DoNotOptimize(exp(v));
  }
  state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_ProgramExp);

void BM_ProgramLog(benchmark::State& state) {
  const std::vector<Extended> x = pressures();
  for (auto _ : state) {
    for (const Extended v : x) benchmark::DoNotOptimize(log(v));
  }
  state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_ProgramLog);

void BM_ProgramPow(benchmark::State& state) {
  const std::vector<Extended> x = ratios();
  for (auto _ : state) {
    for (const Extended v : x) benchmark::DoNotOptimize(pow(v, INVERSE_KAPPA));
  }
  state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_ProgramPow);

#if !TARNWICK_SOFT_EXTENDED
// exponents() starts from a fixed seed, so this sees the same arguments as BM_ProgramExp. The
// conversion by x87() is inside the timed loop.
void BM_LibraryExp(benchmark::State& state) {
  const std::vector<Extended> x = exponents();
  for (auto _ : state) {
    for (const Extended v : x) benchmark::DoNotOptimize(__builtin_expl(v.x87()));
  }
  state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_LibraryExp);

void BM_LibraryLog(benchmark::State& state) {
  const std::vector<Extended> x = pressures();
  for (auto _ : state) {
    for (const Extended v : x) benchmark::DoNotOptimize(__builtin_logl(v.x87()));
  }
  state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_LibraryLog);

void BM_LibraryPow(benchmark::State& state) {
  const std::vector<Extended> x = ratios();
  // The exponent is converted once, outside the timing, while each base is converted at its call.
  const long double y = INVERSE_KAPPA.x87();
  for (auto _ : state) {
    for (const Extended v : x) benchmark::DoNotOptimize(__builtin_powl(v.x87(), y));
  }
  state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_LibraryPow);
#endif

}  // namespace
}  // namespace tarnwick
