// The batch filter's pieces: reading a number, writing a cell, reading CSV
// records, one row's calculation.
#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "calculators/calculators.h"
#include "cli/csv_reader.h"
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
  const int fd = memfd_create("rows", 0);
  if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
    state.SkipWithError("write");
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

// One row's calculation through the batch filter's face, readings already
// read: the same temperature each time (its saturation step kept), and a new
// temperature each time (computed afresh).
void relative_humidity_rows(benchmark::State& state, bool new_temperatures) {
  const auto face = find_calculator("rh")->make_calculation();
  Reading readings[2] = {{ProblemKind::NONE, Real{68.0F}, Unit::FAHRENHEIT},
                         {ProblemKind::NONE, Real{50.0F}, Unit::FAHRENHEIT}};
  Outcome outcome;
  float t = 20.0F;
  for (auto _ : state) {
    if (new_temperatures) {
      t = std::nextafter(t, 100.0F);
      readings[0].value = Real{t};
    }
    face->calculate(readings, outcome);
    benchmark::DoNotOptimize(outcome.values[0]);
  }
}
void BM_RelativeHumidityRowKeptTemperature(benchmark::State& state) {
  relative_humidity_rows(state, false);
}
BENCHMARK(BM_RelativeHumidityRowKeptTemperature);
void BM_RelativeHumidityRowNewTemperature(benchmark::State& state) {
  relative_humidity_rows(state, true);
}
BENCHMARK(BM_RelativeHumidityRowNewTemperature);

}  // namespace
}  // namespace tarnwick
