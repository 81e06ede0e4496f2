// The batch filter's pieces: reading a number, writing a cell, reading CSV
// records, a block of rows through the engine.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "catalog/calculators.h"
#include "catalog/engine.h"
#include "catalog/missing_values.h"
#include "csv/csv_reader.h"
#include "memory_file.h"
#include "text/answer.h"
#include "text/format.h"

namespace tarnwick {
namespace {

void BM_ParseAnswer(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(parse_answer("68.5"));
}
BENCHMARK(BM_ParseAnswer);

void BM_ParseAnswerByConversion(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(detail::parse_answer_by_conversion("68.5"));
}
BENCHMARK(BM_ParseAnswerByConversion);

void BM_FormatField(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(format_field(Real{51.9F}, 3));
}
BENCHMARK(BM_FormatField);

void BM_FormatCell(benchmark::State& state) {
  char cell[FIELD_TEXT_CAPACITY];
  for (auto _ : state) {
    benchmark::DoNotOptimize(write_field_text(Real{51.9F}, 3, 2, cell));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FormatCell);

// 100,000 rows of two readings, read again and again from a memory file.
void BM_ReadRecords(benchmark::State& state) {
  std::string text = "temperature_f,dew_point_f\n";
  for (int i = 0; i < 100000; ++i) {
    char row[32];
    std::snprintf(row, sizeof row, "%.1f,%.1f\n", -20 + (i % 1300) / 10.0, -60 + (i % 1700) / 10.0);
    text += row;
  }
  const int fd = tarnwick::testing_support::memory_file(text, "rows");
  if (fd < 0) state.SkipWithError("write");
  std::size_t records = 0;
  for (auto _ : state) {
    lseek(fd, 0, SEEK_SET);
    CsvReader reader(fd, ',');
    while (reader.next() == CsvReader::Result::RECORD) {
      benchmark::DoNotOptimize(reader.field(1));
      ++records;
    }
  }
  close(fd);
  state.SetItemsProcessed(static_cast<std::int64_t>(records));
}
BENCHMARK(BM_ReadRecords);

// A block of rows through the Relative Humidity engine, as the batch
// filter gives it, readings already read: the same temperature in every
// row (its saturation step kept), and a new temperature in each (computed
// afresh). Items are rows.
void relative_humidity_rows(benchmark::State& state, bool new_temperatures) {
  const CalculatorSpec& rh = *find_calculator("rh");
  const auto engine = make_engine(rh);
  constexpr std::size_t ROWS = 256;
  std::vector<Real> temperatures(ROWS, Real{68.0F});
  const std::vector<Real> dew_points(ROWS, Real{50.0F});
  const std::vector<Unit> units(ROWS, Unit::FAHRENHEIT);
  const std::vector<ProblemKind> statuses(ROWS, ProblemKind::NONE);
  const ReadingColumn columns[] = {{temperatures, units, statuses}, {dew_points, units, statuses}};
  std::vector<RowProblem> problems(ROWS);
  std::vector<Real> values(rh.results.size() * ROWS);
  float t = 20.0F;
  for (auto _ : state) {
    if (new_temperatures) {
      for (Real& temperature : temperatures) {
        t = std::nextafter(t, 100.0F);
        temperature = Real{t};
      }
    }
    engine->calculate({ROWS, columns}, {problems, values});
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * ROWS));
}
void BM_RelativeHumidityRowKeptTemperature(benchmark::State& state) {
  relative_humidity_rows(state, false);
}
BENCHMARK(BM_RelativeHumidityRowKeptTemperature);
void BM_RelativeHumidityRowNewTemperature(benchmark::State& state) {
  relative_humidity_rows(state, true);
}
BENCHMARK(BM_RelativeHumidityRowNewTemperature);

// The --na-values codes of bench/many_codes.py: five that the cells hold
// (three numbers, one written otherwise, and a text code), the rest
// numbers that none holds.
MissingValues missing_value_codes(int count) {
  MissingValues codes;
  for (const char* held : {"55.5", "-3.0", "100.2", "7.10", "M"}) codes.add_code(held);
  for (int i = 0; i + 5 < count; ++i) {
    char code[32];
    std::snprintf(code, sizeof code, i % 2 == 0 ? "%.0f" : "%.2f",
                  i % 2 == 0 ? -10000.0 - i : 200 + i / 100.0);
    codes.add_code(code);
  }
  return codes;
}

// A temperature cell through the batch filter's path, its text and then its
// reading, with 10 codes and with 10,000: each cell of 1,300 in turn.
void BM_MissingValueCodes(benchmark::State& state) {
  const MissingValues codes = missing_value_codes(static_cast<int>(state.range(0)));
  std::vector<std::string> cells;
  for (int i = 0; i < 1300; ++i) {
    char cell[16];
    std::snprintf(cell, sizeof cell, "%.1f", -20 + i / 10.0);
    cells.emplace_back(cell);
  }
  std::size_t k = 0;
  for (auto _ : state) {
    const std::string& cell = cells[k];
    k = k + 1 == cells.size() ? 0 : k + 1;
    bool missing = codes.matches_text(cell);
    if (!missing) {
      const Reading reading = read_value(cell, Quantity::TEMPERATURE, Unit::FAHRENHEIT);
      missing = codes.matches_number(cell, reading);
    }
    benchmark::DoNotOptimize(missing);
  }
}
BENCHMARK(BM_MissingValueCodes)->Arg(10)->Arg(10000);

// Taking the codes, per code: the options and the row plan each take them.
void BM_MissingValueCodesTaken(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(missing_value_codes(static_cast<int>(state.range(0))));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MissingValueCodesTaken)->Arg(10)->Arg(10000);

}  // namespace
}  // namespace tarnwick
