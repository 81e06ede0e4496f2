// The calculations alone, as a face without a console calls them: the one-call
// form and the report's lines as data, with no formatting and no screen.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "calculations/air_properties.h"
#include "calculations/air_stability.h"
#include "calculations/relative_humidity.h"
#include "calculations/relative_humidity_rows.h"

namespace tarnwick {
namespace {

constexpr auto F = TemperatureScale::FAHRENHEIT;

void BM_RelativeHumidityCalculation(benchmark::State& state) {
  const RelativeHumidityInputs in{{Real{68.0F}, F}, {Real{50.0F}, F}};
  for (auto _ : state) {
    const RelativeHumidityResults results = calculate_relative_humidity(in);
    benchmark::DoNotOptimize(results.relative_humidity);
  }
}
BENCHMARK(BM_RelativeHumidityCalculation);

void BM_RelativeHumidityReport(benchmark::State& state) {
  const RelativeHumidityResults results =
      calculate_relative_humidity({{Real{68.0F}, F}, {Real{50.0F}, F}});
  for (auto _ : state) {
    const Report report = relative_humidity_report(results);
    benchmark::DoNotOptimize(report.lines().data());
  }
}
BENCHMARK(BM_RelativeHumidityReport);

void BM_AirPropertiesCalculation(benchmark::State& state) {
  const AirPropertiesInputs in{{Real{0.0F}, ElevationScale::FEET},
                               {Real{68.0F}, F},
                               {Real{70.0F}, F},
                               {Real{10.0F}, SpeedScale::MPH},
                               {Real{29.92F}, PressureScale::INHG},
                               {Real{50.0F}, HumidityScale::PERCENT}};
  for (auto _ : state) {
    const AirPropertiesResults results = calculate_air_properties(in);
    benchmark::DoNotOptimize(results.vapor_density);
  }
}
BENCHMARK(BM_AirPropertiesCalculation);

// The crafted row of impossible air whose wet bulb used all 2^23 passes of
// the iteration: elevation -6184841.5 m, outdoor 2026138368 C, indoor 68 F,
// calm, 1013 mb, relative humidity -13029757419520.
void BM_AirPropertiesCraftedRow(benchmark::State& state) {
  const AirPropertiesInputs in{{Real{-6184841.5F}, ElevationScale::METRES},
                               {Real{2026138368.0F}, TemperatureScale::CELSIUS},
                               {Real{68.0F}, F},
                               {Real{0.0F}, SpeedScale::MPH},
                               {Real{1013.0F}, PressureScale::MB},
                               {Real{-13029757419520.0F}, HumidityScale::PERCENT}};
  for (auto _ : state) {
    const AirPropertiesResults results = calculate_air_properties(in);
    benchmark::DoNotOptimize(results.wet_bulb_k);
  }
}
BENCHMARK(BM_AirPropertiesCraftedRow)->Unit(benchmark::kMillisecond);

void BM_AirStabilityCalculation(benchmark::State& state) {
  const AirStabilityInputs in{{Real{200.0F}, ElevationScale::METRES},
                              {Real{80.0F}, F},
                              {Real{60.0F}, F},
                              {Real{59.0F}, F},
                              {Real{50.0F}, F},
                              {Real{41.0F}, F},
                              {Real{28.4F}, F},
                              {Real{5.0F}, F},
                              {Real{1013.25F}, PressureScale::MB}};
  for (auto _ : state) {
    const AirStabilityResults results = calculate_air_stability(in);
    benchmark::DoNotOptimize(results.k_index);
  }
}
BENCHMARK(BM_AirStabilityCalculation);

// A fault comes back as a value: the cost of the exception inside.
void BM_RelativeHumidityFault(benchmark::State& state) {
  const RelativeHumidityInputs in{{Real{-273.15F}, TemperatureScale::CELSIUS}, {Real{0.0F}, F}};
  for (auto _ : state) {
    const RelativeHumidityResults results = calculate_relative_humidity(in);
    benchmark::DoNotOptimize(results.fault.message);
  }
}
BENCHMARK(BM_RelativeHumidityFault);

// Observations as they come (the temperature uniform in [-20, 110) F, the
// dew point the temperature less [0, 40) F, each to a tenth), one row at a
// time and all at once; a figure per row.
std::vector<RelativeHumidityInputs> observations() {
  std::mt19937_64 random(12);
  std::uniform_int_distribution<int> temperature(-200, 1099);
  std::uniform_int_distribution<int> depression(0, 399);
  std::vector<RelativeHumidityInputs> rows(4096);
  for (RelativeHumidityInputs& row : rows) {
    const int t = temperature(random);
    row = {{Real{static_cast<float>(t / 10.0)}, F},
           {Real{static_cast<float>((t - depression(random)) / 10.0)}, F}};
  }
  return rows;
}

void BM_RelativeHumidityOneRowAtATime(benchmark::State& state) {
  const std::vector<RelativeHumidityInputs> rows = observations();
  for (auto _ : state) {
    for (const RelativeHumidityInputs& row : rows) {
      benchmark::DoNotOptimize(calculate_relative_humidity(row).relative_humidity);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rows.size()));
}
BENCHMARK(BM_RelativeHumidityOneRowAtATime);

void BM_RelativeHumidityRows(benchmark::State& state) {
  const std::vector<RelativeHumidityInputs> rows = observations();
  std::vector<Real> humidity(rows.size());
  std::vector<Fault> faults(rows.size());
  for (auto _ : state) {
    calculate_relative_humidity_rows(rows, humidity, faults);
    benchmark::DoNotOptimize(humidity.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rows.size()));
}
BENCHMARK(BM_RelativeHumidityRows);

}  // namespace
}  // namespace tarnwick
