// The many-rows calculations over 1,000,000 observations each, beside the
// one-row calculation over the same rows and beside the peer: the same
// formula in double precision over arrays of doubles, as numpy works it
// out (here in one loop, which is faster than numpy's pass per operation).
// Each benchmark gives its time for all the rows, and rows a second.
//
//   taskset -c 5 build/default/rows_bench --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true   (one line)
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "calculations/temperature_humidity.h"
#include "calculations/temperature_humidity_rows.h"
#include "calculations/windchill.h"
#include "calculations/windchill_rows.h"

namespace tarnwick {
namespace {

constexpr std::size_t ROWS = 1000000;
constexpr auto F = TemperatureScale::FAHRENHEIT;

// Readings to a tenth, uniform in [low, high), as floats and as doubles.
struct Column {
  std::vector<Real> reals;
  std::vector<double> doubles;
};
Column tenths(std::mt19937_64& random, int low, int high) {
  std::uniform_int_distribution<int> tenth(low * 10, high * 10 - 1);
  Column column;
  for (std::size_t i = 0; i < ROWS; ++i) {
    const auto value = static_cast<float>(tenth(random) / 10.0);
    column.reals.push_back(Real{value});
    column.doubles.push_back(value);
  }
  return column;
}

// Windchill weather: -40 to 50 F, winds of 0 to 60 mph.
struct WindchillObservations {
  Column temperature;
  Column wind;
  std::vector<TemperatureScale> temperature_scale = std::vector<TemperatureScale>(ROWS, F);
  std::vector<SpeedScale> wind_scale = std::vector<SpeedScale>(ROWS, SpeedScale::MPH);
};
const WindchillObservations& windchill_observations() {
  static const WindchillObservations rows = [] {
    std::mt19937_64 random(12);
    WindchillObservations made;
    made.temperature = tenths(random, -40, 50);
    made.wind = tenths(random, 0, 60);
    return made;
  }();
  return rows;
}

// Summer weather: 60 to 110 F, relative humidities of 0 to 100 %.
struct HumidObservations {
  Column temperature;
  Column humidity;
  std::vector<TemperatureScale> temperature_scale = std::vector<TemperatureScale>(ROWS, F);
};
const HumidObservations& humid_observations() {
  static const HumidObservations rows = [] {
    std::mt19937_64 random(13);
    HumidObservations made;
    made.temperature = tenths(random, 60, 110);
    made.humidity = tenths(random, 0, 100);
    return made;
  }();
  return rows;
}

void rows_processed(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ROWS));
}

void BM_WindchillRows(benchmark::State& state) {
  const WindchillObservations& in = windchill_observations();
  std::vector<Real> f(ROWS), c(ROWS);
  std::vector<Fault> faults(ROWS);
  std::vector<Rejection> rejected(ROWS);
  for (auto _ : state) {
    calculate_windchill_rows(
        {in.temperature.reals, in.temperature_scale, in.wind.reals, in.wind_scale},
        {f, c, faults, rejected});
    benchmark::DoNotOptimize(f.data());
    benchmark::DoNotOptimize(c.data());
  }
  rows_processed(state);
}
BENCHMARK(BM_WindchillRows)->Unit(benchmark::kMillisecond);

void BM_WindchillOneRowAtATime(benchmark::State& state) {
  const WindchillObservations& in = windchill_observations();
  std::vector<Real> f(ROWS), c(ROWS);
  for (auto _ : state) {
    for (std::size_t i = 0; i < ROWS; ++i) {
      const WindchillResults one =
          calculate_windchill({{in.temperature.reals[i], F}, {in.wind.reals[i], SpeedScale::MPH}});
      f[i] = one.windchill;
      c[i] = one.windchill_c;
    }
    benchmark::DoNotOptimize(f.data());
    benchmark::DoNotOptimize(c.data());
  }
  rows_processed(state);
}
BENCHMARK(BM_WindchillOneRowAtATime)->Unit(benchmark::kMillisecond);

// The peer: chill = (sqrt(v) 3.71 + (5.81 - 0.25 v)) 0.0817 (t - 91.4) + 91.4,
// at most t, and (chill - 32) 5 / 9.
void BM_WindchillPeerInDoubles(benchmark::State& state) {
  const WindchillObservations& in = windchill_observations();
  const double* t = in.temperature.doubles.data();
  const double* v = in.wind.doubles.data();
  std::vector<double> f(ROWS), c(ROWS);
  for (auto _ : state) {
    for (std::size_t i = 0; i < ROWS; ++i) {
      const double chill =
          (std::sqrt(v[i]) * 3.71 + (5.81 - 0.25 * v[i])) * 0.0817 * (t[i] - 91.4) + 91.4;
      f[i] = std::fmin(chill, t[i]);
      c[i] = (f[i] - 32) * 5 / 9;
    }
    benchmark::DoNotOptimize(f.data());
    benchmark::DoNotOptimize(c.data());
  }
  rows_processed(state);
}
BENCHMARK(BM_WindchillPeerInDoubles)->Unit(benchmark::kMillisecond);

void BM_TemperatureHumidityRows(benchmark::State& state) {
  const HumidObservations& in = humid_observations();
  std::vector<Real> index(ROWS);
  std::vector<Fault> faults(ROWS);
  std::vector<Rejection> rejected(ROWS);
  for (auto _ : state) {
    calculate_temperature_humidity_rows(
        {in.temperature.reals, in.temperature_scale, in.humidity.reals}, {index, faults, rejected});
    benchmark::DoNotOptimize(index.data());
  }
  rows_processed(state);
}
BENCHMARK(BM_TemperatureHumidityRows)->Unit(benchmark::kMillisecond);

void BM_TemperatureHumidityOneRowAtATime(benchmark::State& state) {
  const HumidObservations& in = humid_observations();
  std::vector<Real> index(ROWS);
  for (auto _ : state) {
    for (std::size_t i = 0; i < ROWS; ++i) {
      index[i] =
          calculate_temperature_humidity({{in.temperature.reals[i], F}, in.humidity.reals[i]})
              .index;
    }
    benchmark::DoNotOptimize(index.data());
  }
  rows_processed(state);
}
BENCHMARK(BM_TemperatureHumidityOneRowAtATime)->Unit(benchmark::kMillisecond);

// The peer: t - (0.55 - 0.55 rh / 100) (t - 58).
void BM_TemperatureHumidityPeerInDoubles(benchmark::State& state) {
  const HumidObservations& in = humid_observations();
  const double* t = in.temperature.doubles.data();
  const double* rh = in.humidity.doubles.data();
  std::vector<double> index(ROWS);
  for (auto _ : state) {
    for (std::size_t i = 0; i < ROWS; ++i) {
      index[i] = t[i] - (0.55 - 0.55 * rh[i] / 100) * (t[i] - 58);
    }
    benchmark::DoNotOptimize(index.data());
  }
  rows_processed(state);
}
BENCHMARK(BM_TemperatureHumidityPeerInDoubles)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarnwick
