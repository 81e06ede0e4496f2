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

#include "calculations/reference_rows.h"
#include "calculations/references.h"
#include "calculations/relative_humidity.h"
#include "calculations/relative_humidity_rows.h"
#include "calculations/temperature_humidity.h"
#include "calculations/temperature_humidity_rows.h"
#include "calculations/windchill.h"
#include "calculations/windchill_rows.h"

namespace tarnwick {
namespace {

// Sizes the observations and the output buffers and enters the item count, so the rates of the
// benchmarks here compare directly.
constexpr std::size_t ROWS = 1000000;
// Used both to fill the scale columns and in the one-row inputs, so the two ways of calculating
// get the same units.
constexpr auto F = TemperatureScale::FAHRENHEIT;

// Readings to a tenth, uniform in [low, high), as floats and as doubles.
struct Column {
  // Both vectors hold the same readings in the same order, one for the program's calculations and
  // one for the peers.
  std::vector<Real> reals;
  std::vector<double> doubles;
};
Column tenths(std::mt19937_64& random, int low, int high) {
  // Whole tenths with both ends included, hence the 1 taken off: 60 and 110 give 600 to 1099, or
  // 60.0 to 109.9.
  std::uniform_int_distribution<int> tenth(low * 10, high * 10 - 1);
  Column column;
  for (std::size_t i = 0; i < ROWS; ++i) {
    const auto value = static_cast<float>(tenth(random) / 10.0);
    column.reals.push_back(Real{value});
    // The float is widened rather than the tenth divided again, so the peers start from exactly
    // the value the program gets, including its rounding to float.
    column.doubles.push_back(value);
  }
  return column;
}

// Windchill weather: -40 to 50 F, winds of 0 to 60 mph.
struct WindchillObservations {
  Column temperature;
  Column wind;
  // Filled by the member's initializer, so a new object already has its units and only the
  // readings remain to be drawn.
  std::vector<TemperatureScale> temperature_scale = std::vector<TemperatureScale>(ROWS, F);
  std::vector<SpeedScale> wind_scale = std::vector<SpeedScale>(ROWS, SpeedScale::MPH);
};
const WindchillObservations& windchill_observations() {
  // Built once, on the first call, and then shared by reference. Callers fetch it before their
  // timed loop, so the million draws are not measured.
  static const WindchillObservations rows = [] {
    // One generator feeds both columns in turn; drawing the wind first would change both.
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
// Same scheme as windchill_observations, with its own seed. The humidity has no scale column,
// because the calculation takes it as a bare Real.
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

// Called after the timed loop, when the iteration count is final: 5 iterations report 5,000,000
// items.
void rows_processed(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ROWS));
}

void BM_WindchillRows(benchmark::State& state) {
  const WindchillObservations& in = windchill_observations();
  // The outputs are allocated once outside the loop, so the timing covers the calculation and not
  // the allocation.
  std::vector<Real> f(ROWS), c(ROWS);
  std::vector<Fault> faults(ROWS);
  std::vector<Rejection> rejected(ROWS);
  for (auto _ : state) {
    // Inputs go in as columns of readings and scales, and the outputs include a fault and a
    // rejection for each row besides the two temperatures.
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
      // Builds one row's inputs from the same columns and keeps only the two temperatures; the
      // many-rows call above also fills its fault and rejection columns.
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
      // For t = 0 and v = 20 the bracket is 16.59 + 0.81 = 17.40, and the chill comes to about
      // -38.5.
      const double chill =
          (std::sqrt(v[i]) * 3.71 + (5.81 - 0.25 * v[i])) * 0.0817 * (t[i] - 91.4) + 91.4;
      // The cap matters in light wind: at t = 0 and v = 0 the formula gives about 48, and fmin
      // brings it back to 0.
      f[i] = std::fmin(chill, t[i]);
      // Taken from the capped value, so both scales describe the same result.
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
    // Three input columns here, as the humidity carries no scale, and one result column beside the
    // faults and rejections.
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
      // The same readings as the many-rows benchmark, with only the index kept from each result.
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
      // For t = 80 and rh = 50 this is 80 - 0.275 * 22 = 73.95. At rh = 100 the factor is 0 and
      // the index equals the temperature.
      index[i] = t[i] - (0.55 - 0.55 * rh[i] / 100) * (t[i] - 58);
    }
    benchmark::DoNotOptimize(index.data());
  }
  rows_processed(state);
}
BENCHMARK(BM_TemperatureHumidityPeerInDoubles)->Unit(benchmark::kMillisecond);

// Today's references: the heat index over summer weather, the 2001
// windchill over winter weather, the Goff-Gratch humidity over dew points
// below the temperature.
void BM_HeatIndexReferenceRows(benchmark::State& state) {
  const HumidObservations& in = humid_observations();
  // Plain doubles, one reference for each row, with no fault or rejection columns.
  std::vector<double> values(ROWS);
  for (auto _ : state) {
    fill_temperature_humidity_reference_rows(
        {in.temperature.reals, in.temperature_scale, in.humidity.reals}, values);
    benchmark::DoNotOptimize(values.data());
  }
  rows_processed(state);
}
BENCHMARK(BM_HeatIndexReferenceRows)->Unit(benchmark::kMillisecond);

void BM_HeatIndexReferenceOneRowAtATime(benchmark::State& state) {
  const HumidObservations& in = humid_observations();
  std::vector<double> values(ROWS);
  for (auto _ : state) {
    // One object serves the whole pass, so its value must be read out before the next row's call
    // uses it again.
    ReferenceValues filled;
    for (std::size_t i = 0; i < ROWS; ++i) {
      fill_temperature_humidity_references({{in.temperature.reals[i], F}, in.humidity.reals[i]},
                                           filled);
      // The many-rows call gives decimals directly, so the one-row path includes this conversion
      // in its time.
      values[i] = reference_decimal(filled[0]);
    }
    benchmark::DoNotOptimize(values.data());
  }
  rows_processed(state);
}
BENCHMARK(BM_HeatIndexReferenceOneRowAtATime)->Unit(benchmark::kMillisecond);

// The peer: Rothfusz's regression alone, as numpy users write it.
void BM_HeatIndexPeerInDoubles(benchmark::State& state) {
  const HumidObservations& in = humid_observations();
  const double* t = in.temperature.doubles.data();
  const double* rh = in.humidity.doubles.data();
  std::vector<double> index(ROWS);
  for (auto _ : state) {
    for (std::size_t i = 0; i < ROWS; ++i) {
      const double T = t[i];
      const double R = rh[i];
      // The polynomial is applied to each row without a branch, cool ones near 60 F included. For
      // T = 90 and R = 50 it gives about 94.6.
      index[i] = -42.379 + 2.04901523 * T + 10.14333127 * R - .22475541 * T * R -
                 6.83783e-3 * T * T - 5.481717e-2 * R * R + 1.22874e-3 * T * T * R +
                 8.5282e-4 * T * R * R - 1.99e-6 * T * T * R * R;
    }
    benchmark::DoNotOptimize(index.data());
  }
  rows_processed(state);
}
BENCHMARK(BM_HeatIndexPeerInDoubles)->Unit(benchmark::kMillisecond);

void BM_WindchillReferenceRows(benchmark::State& state) {
  const WindchillObservations& in = windchill_observations();
  // Two references a row, hence twice the length.
  std::vector<double> values(2 * ROWS);
  for (auto _ : state) {
    fill_windchill_reference_rows(
        {in.temperature.reals, in.temperature_scale, in.wind.reals, in.wind_scale}, values);
    benchmark::DoNotOptimize(values.data());
  }
  rows_processed(state);
}
BENCHMARK(BM_WindchillReferenceRows)->Unit(benchmark::kMillisecond);

void BM_WindchillReferenceOneRowAtATime(benchmark::State& state) {
  const WindchillObservations& in = windchill_observations();
  std::vector<double> values(2 * ROWS);
  for (auto _ : state) {
    ReferenceValues filled;
    for (std::size_t i = 0; i < ROWS; ++i) {
      fill_windchill_references({{in.temperature.reals[i], F}, {in.wind.reals[i], SpeedScale::MPH}},
                                filled);
      values[i] = reference_decimal(filled[0]);
      // The second reference fills the back half of the buffer: row 3 puts its values at 3 and at
      // 1,000,003.
      values[ROWS + i] = reference_decimal(filled[1]);
    }
    benchmark::DoNotOptimize(values.data());
  }
  rows_processed(state);
}
BENCHMARK(BM_WindchillReferenceOneRowAtATime)->Unit(benchmark::kMillisecond);

// The peer: 35.74 + 0.6215 t - 35.75 v^0.16 + 0.4275 t v^0.16 where t <= 50
// and v >= 3, NaN elsewhere, and its C.
void BM_WindchillReferencePeerInDoubles(benchmark::State& state) {
  const WindchillObservations& in = windchill_observations();
  const double* t = in.temperature.doubles.data();
  const double* v = in.wind.doubles.data();
  std::vector<double> f(ROWS), c(ROWS);
  for (auto _ : state) {
    for (std::size_t i = 0; i < ROWS; ++i) {
      // Worked out once, since the formula uses the power in two terms and pow is its costliest
      // step.
      const double v16 = std::pow(v[i], 0.16);
      // For t = 0 and v = 20 the power is about 1.615 and the chill about -22.0.
      const double chill = 35.74 + 0.6215 * t[i] - 35.75 * v16 + 0.4275 * t[i] * v16;
      // The chill is computed first and then kept or dropped. These temperatures stop at 49.9, so
      // only winds below 3 mph give NaN, about one row in twenty.
      f[i] = t[i] <= 50 && v[i] >= 3 ? chill : std::nan("");
      // NaN passes through the arithmetic, so the Celsius column needs no test of its own.
      c[i] = (f[i] - 32) / 1.8;
    }
    benchmark::DoNotOptimize(f.data());
    benchmark::DoNotOptimize(c.data());
  }
  rows_processed(state);
}
BENCHMARK(BM_WindchillReferencePeerInDoubles)->Unit(benchmark::kMillisecond);

// Dew points below the temperature: the temperature uniform in [-20, 110)
// F, the dew point the temperature less [0, 40) F, each to a tenth.
struct MoistObservations {
  std::vector<Real> temperature;
  std::vector<Real> dew_point;
  // Celsius copies for the peer, whose formula takes Celsius. They are made with the observations,
  // so the peer's time leaves out the conversion.
  std::vector<double> temperature_c;
  std::vector<double> dew_point_c;
  // A single scale column serves both the temperature and the dew point.
  std::vector<TemperatureScale> scale = std::vector<TemperatureScale>(ROWS, F);
};
const MoistObservations& moist_observations() {
  static const MoistObservations rows = [] {
    std::mt19937_64 random(12);
    // Bounds in whole tenths, both included. The driest draw at the coldest temperature gives a
    // dew point of -20.0 - 39.9 = -59.9 F.
    std::uniform_int_distribution<int> temperature(-200, 1099);
    std::uniform_int_distribution<int> depression(0, 399);
    MoistObservations made;
    for (std::size_t i = 0; i < ROWS; ++i) {
      const int t = temperature(random);
      const auto f = static_cast<float>(t / 10.0);
      // Subtracting whole tenths is exact, so the dew point is rounded only when it is divided and
      // stored: 680 less 180 gives 50.0. A depression of 0 makes it equal to the temperature.
      const auto d = static_cast<float>((t - depression(random)) / 10.0);
      made.temperature.push_back(Real{f});
      made.dew_point.push_back(Real{d});
      // Starts from the rounded float, so the peer works on the same reading as the program: 68 F
      // becomes 20 C.
      made.temperature_c.push_back((f - 32) / 1.8);
      made.dew_point_c.push_back((d - 32) / 1.8);
    }
    return made;
  }();
  return rows;
}

void BM_RelativeHumidityReferenceRows(benchmark::State& state) {
  const MoistObservations& in = moist_observations();
  std::vector<double> values(ROWS);
  for (auto _ : state) {
    // The same scale column is passed twice, once for each reading.
    fill_relative_humidity_reference_rows({in.temperature, in.scale, in.dew_point, in.scale},
                                          values);
    benchmark::DoNotOptimize(values.data());
  }
  rows_processed(state);
}
BENCHMARK(BM_RelativeHumidityReferenceRows)->Unit(benchmark::kMillisecond);

void BM_RelativeHumidityReferenceOneRowAtATime(benchmark::State& state) {
  const MoistObservations& in = moist_observations();
  std::vector<double> values(ROWS);
  for (auto _ : state) {
    ReferenceValues filled;
    for (std::size_t i = 0; i < ROWS; ++i) {
      // Both readings are given in F, matching the scale column of the many-rows call, and the
      // first reference is the one kept.
      fill_relative_humidity_references({{in.temperature[i], F}, {in.dew_point[i], F}}, filled);
      values[i] = reference_decimal(filled[0]);
    }
    benchmark::DoNotOptimize(values.data());
  }
  rows_processed(state);
}
BENCHMARK(BM_RelativeHumidityReferenceOneRowAtATime)->Unit(benchmark::kMillisecond);

// The peer: Goff-Gratch in doubles, over Celsius.
double goff_gratch(double t) {
  // Temperature relative to 273.16 K. At 0.01 C the ratio is 1, the other terms vanish and the
  // result is 10^0.78614, about 6.11. The ratio must stay above 0 for the logarithm, and the
  // coldest dew point here, about -51 C, keeps it there.
  const double ratio = (t + 273.15) / 273.16;
  return std::pow(10.0, 10.79574 * (1 - 1 / ratio) - 5.02800 * std::log10(ratio) +
                            1.50475e-4 * (1 - std::pow(10.0, -8.2969 * (ratio - 1))) +
                            0.42873e-3 * (std::pow(10.0, 4.76955 * (1 - 1 / ratio)) - 1) + 0.78614);
}
void BM_RelativeHumidityReferencePeerInDoubles(benchmark::State& state) {
  const MoistObservations& in = moist_observations();
  std::vector<double> values(ROWS);
  for (auto _ : state) {
    for (std::size_t i = 0; i < ROWS; ++i) {
      // A quotient of two pressures, so their unit cancels. Both are computed afresh in each row,
      // which costs six calls of pow and two of log10.
      values[i] = 100 * goff_gratch(in.dew_point_c[i]) / goff_gratch(in.temperature_c[i]);
    }
    benchmark::DoNotOptimize(values.data());
  }
  rows_processed(state);
}
BENCHMARK(BM_RelativeHumidityReferencePeerInDoubles)->Unit(benchmark::kMillisecond);

// The Relative Humidity calculation itself over the same rows, for scale.
void BM_RelativeHumidityRows(benchmark::State& state) {
  const MoistObservations& in = moist_observations();
  std::vector<Real> humidity(ROWS);
  std::vector<Fault> faults(ROWS);
  for (auto _ : state) {
    // Reads the same observations as the reference benchmarks, so the times can be set side by
    // side. This call has a fault column but takes no rejection column, unlike the windchill one.
    calculate_relative_humidity_rows({in.temperature, in.scale, in.dew_point, in.scale}, humidity,
                                     faults);
    benchmark::DoNotOptimize(humidity.data());
  }
  rows_processed(state);
}
BENCHMARK(BM_RelativeHumidityRows)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarnwick
