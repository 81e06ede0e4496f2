// Each calculator's engine over 1,000,000 rows of readings from columns,
// as the faces give them (every reading read), beside the one-row engine
// over the same rows: without references and with them (as decimals).
// Each benchmark gives its time for all the rows, and rows a second.
//
//   taskset -c 5 build/default/engine_bench --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true   (one line)
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "catalog/calculators.h"
#include "catalog/engine.h"
#include "catalog/row_problem.h"

namespace tarnwick {
namespace {

// Sets the length of the columns and result buffers, the row count given to the engine and the
// item count, so these must change together through this constant.
constexpr std::size_t ROWS = 1000000;

// A column of readings to a tenth, uniform in [low, high), on one unit.
struct Column {
  // The three vectors run side by side: row i's reading is value[i] on unit[i], with status[i]
  // telling whether it was read. Keep them at ROWS elements each.
  std::vector<Real> value;
  std::vector<Unit> unit;
  std::vector<ProblemKind> status;
};
Column tenths(std::mt19937_64& random, double low, double high, Unit unit) {
  // The distribution includes both ends, so the upper one is a tenth short of high: -20 and 110
  // give -200 to 1099, that is -20.0 to 109.9.
  std::uniform_int_distribution<int> tenth(static_cast<int>(low * 10),
                                           static_cast<int>(high * 10) - 1);
  // Units and statuses are the same in each row and start at full length; the values start empty
  // and are appended below.
  Column column{
      {}, std::vector<Unit>(ROWS, unit), std::vector<ProblemKind>(ROWS, ProblemKind::NONE)};
  for (std::size_t i = 0; i < ROWS; ++i) {
    column.value.push_back(Real{static_cast<float>(tenth(random) / 10.0)});
  }
  return column;
}
// Stands for an input the user left out: the values are default ones, and the MISSING status marks
// them as not given.
Column not_given() {
  return {std::vector<Real>(ROWS), std::vector<Unit>(ROWS, Unit::NONE),
          std::vector<ProblemKind>(ROWS, ProblemKind::MISSING)};
}

// Each calculator's weather, input by input.
std::vector<Column> observations(CalculatorId id) {
  // The fixed seed repeats the same weather on each call. Braced lists are evaluated left to
  // right, so reordering the columns below also changes the numbers each one draws.
  std::mt19937_64 random(12);
  constexpr auto F = Unit::FAHRENHEIT;
  constexpr auto C = Unit::CELSIUS;
  switch (id) {
    case CalculatorId::RELATIVE_HUMIDITY: {
      // The dew point below the temperature by 0 to 40 F.
      std::vector<Column> columns{tenths(random, -20, 110, F), tenths(random, 0, 40, F)};
      for (std::size_t i = 0; i < ROWS; ++i) {
        // The second column was drawn as a depression and is overwritten here with the dew point:
        // 68.0 less 18.0 gives 50.0.
        columns[1].value[i] = Real{columns[0].value[i].value() - columns[1].value[i].value()};
      }
      return columns;
    }
    case CalculatorId::WINDCHILL:
      return {tenths(random, -40, 50, F), tenths(random, 0, 60, Unit::MPH)};
    case CalculatorId::TEMPERATURE_HUMIDITY:
      return {tenths(random, 60, 110, F), tenths(random, 0, 100, Unit::PERCENT)};
    case CalculatorId::AIR_PROPERTIES:
      return {tenths(random, 0, 2000, Unit::METRES),
              tenths(random, -20, 40, C),
              tenths(random, 15, 25, C),
              tenths(random, 0, 30, Unit::MPH),
              tenths(random, 950, 1030, Unit::MB),
              tenths(random, 5, 100, Unit::PERCENT),
              not_given()};
    case CalculatorId::AIR_STABILITY:
      return {tenths(random, 0, 1000, Unit::METRES),
              tenths(random, 10, 35, C),
              tenths(random, 0, 10, C),
              tenths(random, 0, 20, C),
              tenths(random, -10, 0, C),
              tenths(random, -10, 10, C),
              tenths(random, -20, -10, C),
              tenths(random, -30, -5, C),
              tenths(random, 990, 1030, Unit::MB)};
  }
  // Reached only when id matches none of the cases above.
  return {};
}

// `id`'s engine (one_row: the one-row engine) over its observations.
void run_engine(benchmark::State& state, CalculatorId id, bool one_row, bool references) {
  const CalculatorSpec& table_entry = calculator(id);
  // Kept between calls, because the library may call a benchmark several times and four benchmarks
  // share one calculator's data. Only the latest calculator's columns are held, and the reuse
  // assumes one thread.
  static std::vector<Column> columns;
  static CalculatorId made = id;
  // The test for empty is needed on the first call, when made was just set to this same id.
  if (columns.empty() || made != id) {
    columns = observations(id);
    made = id;
  }
  std::vector<ReadingColumn> inputs;
  for (const Column& c : columns) inputs.push_back({c.value, c.unit, c.status});
  std::vector<RowProblem> problems(ROWS);
  std::vector<Real> values(ROWS * table_entry.results.size());
  std::vector<std::uint8_t> counts(ROWS), reached(ROWS), notice(ROWS);
  // Stays empty without references, so the run then hands over no room for them.
  std::vector<double> decimals(references ? ROWS * table_entry.references.size() : 0);
  BlockResults out{problems, values, counts, reached};
  if (table_entry.supersaturated_column) out.supersaturated = notice;
  out.reference_decimals = decimals;
  // Made once before the timed loop, so the engine's construction is not measured and the same
  // engine serves each iteration.
  const std::unique_ptr<Engine> engine =
      one_row ? make_one_row_engine(table_entry) : make_engine(table_entry);
  for (auto _ : state) {
    engine->calculate({ROWS, inputs, {}, references}, out);
    benchmark::DoNotOptimize(values.data());
    benchmark::DoNotOptimize(decimals.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ROWS));
}

// These names stand for run_engine's last two arguments, one_row and references, so the
// registrations below read without bare true and false.
constexpr bool ONE_ROW = true;
constexpr bool ENGINE = false;
constexpr bool WITH_REFERENCES = true;
constexpr bool WITHOUT = false;

// Registers four variants of one calculator in a row, which lets them share the columns run_engine
// keeps. The last registration has no semicolon, since the line that uses the macro supplies it.
#define ENGINE_BENCHMARKS(NAME, ID)                                                              \
  BENCHMARK_CAPTURE(run_engine, NAME##_Engine, ID, ENGINE, WITHOUT)                              \
      ->Unit(benchmark::kMillisecond);                                                           \
  BENCHMARK_CAPTURE(run_engine, NAME##_OneRowEngine, ID, ONE_ROW, WITHOUT)                       \
      ->Unit(benchmark::kMillisecond);                                                           \
  BENCHMARK_CAPTURE(run_engine, NAME##_EngineWithReferences, ID, ENGINE, WITH_REFERENCES)        \
      ->Unit(benchmark::kMillisecond);                                                           \
  BENCHMARK_CAPTURE(run_engine, NAME##_OneRowEngineWithReferences, ID, ONE_ROW, WITH_REFERENCES) \
      ->Unit(benchmark::kMillisecond)

ENGINE_BENCHMARKS(RelativeHumidity, CalculatorId::RELATIVE_HUMIDITY);
ENGINE_BENCHMARKS(Windchill, CalculatorId::WINDCHILL);
ENGINE_BENCHMARKS(TemperatureHumidity, CalculatorId::TEMPERATURE_HUMIDITY);
ENGINE_BENCHMARKS(AirProperties, CalculatorId::AIR_PROPERTIES);
ENGINE_BENCHMARKS(AirStability, CalculatorId::AIR_STABILITY);

}  // namespace
}  // namespace tarnwick
