// Checks each calculator's engine against the one-row calculation over
// random rows of readings: each row must have the problem that a
// ProblemCollector finds in the face's order and then the row's own
// calculation, the same values (to the bit) and count, step and notice,
// and the same references (the decimal, or the text of the value).
//
//   engine_sweep CALCULATOR ROWS [THREADS]
//
// CALCULATOR is a calculator's name or alias (relative-humidity, rh, ...).
// The rows come in chunks, each with its own seed: half of them with every
// reading read (the engines' common block), the others with a reading's
// problem now and then (and for Air Properties every count of its
// alternatives); readings to a tenth from observations, in wide ranges, of
// any size or bits, infinite and NaN, on every unit a face gives the
// calculation. Each chunk goes to the engine in blocks of random sizes,
// with references as decimals, as values or none, and the inputs in a
// random order for the problems. Prints the rows checked, those with
// results, and the mismatches (the first 20). Run on demand, not in CI.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "calculations/references.h"
#include "catalog/calculators.h"
#include "catalog/engine.h"
#include "catalog/row_problem.h"

namespace tarnwick {
namespace {

std::atomic<std::uint64_t> mismatches{0};

template <typename... Values>
void mismatch(const char* format, Values... values) {
  if (mismatches.fetch_add(1) < 20) std::printf(format, values...);
}

float tenth(std::mt19937_64& random, int low, int high) {
  return static_cast<float>(std::uniform_int_distribution<int>(low * 10, high * 10)(random) / 10.0);
}

// A reading: to a tenth in `low` to `high`, anywhere in a wide range, of
// any size, of any bits, and now and then the edges.
float random_reading(std::mt19937_64& random, int low, int high) {
  static constexpr float EDGES[] = {0.0F,
                                    -0.0F,
                                    std::numeric_limits<float>::max(),
                                    -std::numeric_limits<float>::max(),
                                    std::numeric_limits<float>::denorm_min(),
                                    std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity(),
                                    std::numeric_limits<float>::quiet_NaN(),
                                    3e38F,
                                    1e-30F};
  switch (random() % 24) {
    case 0:
      return std::uniform_real_distribution<float>(-1000.0F, 1000.0F)(random);
    case 1:
      return static_cast<float>(
          std::exp2(std::uniform_real_distribution<double>(-150, 128)(random)) *
          (random() % 2 ? 1 : -1));
    case 2:
      return std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    case 3:
      return EDGES[random() % std::size(EDGES)];
    case 4:
      // A float next to a tenth, where the tenths' rounding meets another's.
      return std::bit_cast<float>(std::bit_cast<std::uint32_t>(tenth(random, low, high)) +
                                  static_cast<std::uint32_t>(random() % 5) - 2U);
    default:
      return tenth(random, low, high);
  }
}

// A reading of `quantity` with one of the units a face gives the
// calculation (after any conversion), from observations on that unit.
void random_reading(std::mt19937_64& random, Quantity quantity, Real& value, Unit& unit) {
  const bool first = random() % 2 == 0;
  switch (quantity) {
    case Quantity::TEMPERATURE:
      unit = first ? Unit::FAHRENHEIT : Unit::CELSIUS;
      value = Real{first ? random_reading(random, -60, 130) : random_reading(random, -50, 55)};
      break;
    case Quantity::WIND_SPEED:
      unit = first ? Unit::MPH : Unit::KMH;
      value = Real{random_reading(random, -5, first ? 100 : 160)};
      break;
    case Quantity::PRESSURE:
      unit = random() % 5 != 0 ? Unit::MB : Unit::INHG;
      value = Real{unit == Unit::MB ? random_reading(random, 850, 1080)
                                    : random_reading(random, 25, 32)};
      break;
    case Quantity::ELEVATION:
      unit = first ? Unit::METRES : Unit::FEET;
      value = Real{random_reading(random, -100, first ? 5000 : 16000)};
      break;
    case Quantity::HUMIDITY:
      unit = Unit::PERCENT;
      value = Real{random_reading(random, -5, 105)};
      break;
  }
}

struct Rows {
  std::size_t count = 0;
  std::vector<std::vector<Real>> value;
  std::vector<std::vector<Unit>> unit;
  std::vector<std::vector<ProblemKind>> status;
};

Rows random_rows(const CalculatorSpec& calculator, std::size_t count, std::mt19937_64& random) {
  const std::size_t inputs = calculator.inputs.size();
  Rows rows;
  rows.count = count;
  rows.value.assign(inputs, std::vector<Real>(count));
  rows.unit.assign(inputs, std::vector<Unit>(count));
  rows.status.assign(inputs, std::vector<ProblemKind>(count, ProblemKind::NONE));
  const bool every_read = random() % 2 == 0;
  static constexpr ProblemKind PROBLEMS[] = {ProblemKind::MISSING, ProblemKind::NOT_A_NUMBER,
                                             ProblemKind::UNKNOWN_UNIT, ProblemKind::NO_UNIT,
                                             ProblemKind::OUT_OF_RANGE};
  for (std::size_t k = 0; k < inputs; ++k) {
    const InputSpec& input = calculator.inputs[k];
    const bool first_alternative =
        input.alternative && k + 1 < inputs && calculator.inputs[k + 1].alternative;
    for (std::size_t i = 0; i < count; ++i) {
      random_reading(random, input.quantity, rows.value[k][i], rows.unit[k][i]);
      const auto q = static_cast<unsigned>(random() % 100);
      if (input.alternative) {
        // One of the two, or (with problems) now and then both or neither.
        const bool given = first_alternative ? q < 50 : rows.status[k - 1][i] != ProblemKind::NONE;
        if (!given) rows.status[k][i] = ProblemKind::MISSING;
        if (!every_read && q % 50 == 7) {
          rows.status[k][i] =
              rows.status[k][i] == ProblemKind::NONE ? ProblemKind::MISSING : ProblemKind::NONE;
        }
      } else if (!every_read && q < 3) {
        rows.status[k][i] = PROBLEMS[random() % std::size(PROBLEMS)];
      }
    }
  }
  return rows;
}

bool same_bits(Real a, Real b) {
  return std::bit_cast<std::uint32_t>(a.value()) == std::bit_cast<std::uint32_t>(b.value());
}

// One chunk of rows through the engine, and each row against the one-row
// calculation. Returns the rows with results.
std::uint64_t check_chunk(const CalculatorSpec& calculator, Engine& engine,
                          Calculation& calculation, std::size_t count, std::mt19937_64& random) {
  const Rows rows = random_rows(calculator, count, random);
  const std::size_t inputs = calculator.inputs.size();
  const std::size_t fields = calculator.results.size();
  const std::size_t references = calculator.references.size();
  std::vector<std::size_t> order(inputs);
  for (std::size_t k = 0; k < inputs; ++k) order[k] = k;
  std::shuffle(order.begin(), order.end(), random);
  const auto form =
      static_cast<unsigned>(random() % 3);  // references as decimals, as values, or none
  const bool want_references = form != 2;
  const bool decimals = form == 0;

  std::vector<RowProblem> problems(count);
  std::vector<Real> values(count * fields);
  std::vector<std::uint8_t> counts(count), reached(count), notice(count);
  std::vector<double> reference_decimals(count * references);
  std::vector<ReferenceValue> reference_values(count * references);
  for (std::size_t start = 0; start < count;) {
    const std::size_t sizes[] = {1, 3, 4, 5, 17, 1000, 4096, 4099, count};
    const std::size_t n = std::min(sizes[random() % std::size(sizes)], count - start);
    std::vector<ReadingColumn> block;
    for (std::size_t k = 0; k < inputs; ++k) {
      block.push_back({std::span(rows.value[k]).subspan(start, n),
                       std::span(rows.unit[k]).subspan(start, n),
                       std::span(rows.status[k]).subspan(start, n)});
    }
    std::vector<Real> block_values(n * fields);
    std::vector<double> block_decimals(n * references);
    std::vector<ReferenceValue> block_references(n * references);
    BlockResults out{std::span(problems).subspan(start, n), block_values,
                     std::span(counts).subspan(start, n), std::span(reached).subspan(start, n)};
    if (calculator.supersaturated_column) out.supersaturated = std::span(notice).subspan(start, n);
    if (want_references && decimals) out.reference_decimals = block_decimals;
    if (want_references && !decimals) out.reference_values = block_references;
    engine.calculate({n, block, order, want_references}, out);
    for (std::size_t r = 0; r < fields; ++r) {
      std::copy_n(&block_values[r * n], n, &values[r * count + start]);
    }
    for (std::size_t c = 0; c < references; ++c) {
      std::copy_n(&block_decimals[c * n], n, &reference_decimals[c * count + start]);
      std::copy_n(&block_references[c * n], n, &reference_values[c * count + start]);
    }
    start += n;
  }

  std::uint64_t with_results = 0;
  ProblemCollector collector(calculator);
  std::vector<Reading> readings(inputs);
  for (std::size_t i = 0; i < count; ++i) {
    collector.start();
    bool read = true;
    for (std::size_t n = 0; n < inputs && read; ++n) {
      read = collector.reading(order[n], rows.status[order[n]][i]);
    }
    if (read) read = collector.readings_end();
    Outcome outcome;
    outcome.want_references = want_references;
    if (read) {
      for (std::size_t k = 0; k < inputs; ++k) {
        readings[k] = {rows.status[k][i], rows.value[k][i], rows.unit[k][i], rows.value[k][i]};
      }
      calculation.calculate(readings, outcome);
      collector.calculation_end(outcome);
    }
    const RowProblem& want = collector.problem();
    const RowProblem& got = problems[i];
    const auto row_text = [&] {
      std::string text;
      for (std::size_t k = 0; k < inputs; ++k) {
        char cell[64];
        std::snprintf(cell, sizeof cell, " %a/%d/%d", static_cast<double>(rows.value[k][i].value()),
                      static_cast<int>(rows.unit[k][i]), static_cast<int>(rows.status[k][i]));
        text += cell;
      }
      return text;
    };
    if (got.kind != want.kind || got.input != want.input || got.alternatives != want.alternatives ||
        got.fault.message != want.fault.message || got.fault.site != want.fault.site) {
      mismatch("%s:%s: problem %d/%d, one row %d/%d\n", std::string(calculator.name).c_str(),
               row_text().c_str(), static_cast<int>(got.kind), got.input,
               static_cast<int>(want.kind), want.input);
      continue;
    }
    const std::size_t want_count = read ? outcome.count : 0;
    const std::uint8_t want_reached = read ? outcome.reached : 0;
    const bool want_notice = read && outcome.supersaturated;
    bool same = counts[i] == want_count && reached[i] == want_reached &&
                (!calculator.supersaturated_column || (notice[i] != 0) == want_notice);
    for (std::size_t r = 0; r < fields; ++r) {
      same = same && same_bits(values[r * count + i], r < want_count ? outcome.values[r] : Real{});
    }
    for (std::size_t c = 0; c < references && want_references; ++c) {
      const ReferenceValue wanted = read ? outcome.references[c] : ReferenceValue{};
      if (decimals) {
        const double a = reference_decimals[c * count + i];
        const double b = reference_decimal(wanted);
        same = same && (std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) ||
                        (std::isnan(a) && std::isnan(b)));
      } else {
        same = same && reference_text(reference_values[c * count + i]) == reference_text(wanted);
      }
    }
    if (!same) {
      mismatch("%s:%s: values, count, step, notice or references differ\n",
               std::string(calculator.name).c_str(), row_text().c_str());
    }
    with_results += got.kind == ProblemKind::NONE ? 1 : 0;
  }
  return with_results;
}

int usage() {
  std::fprintf(stderr, "usage: engine_sweep CALCULATOR ROWS [THREADS]\n");
  return 2;
}

}  // namespace
}  // namespace tarnwick

int main(int argc, char** argv) {
  using namespace tarnwick;
  if (argc < 3) return usage();
  const CalculatorSpec* calculator = find_calculator(argv[1]);
  if (calculator == nullptr) return usage();
  const std::uint64_t rows = std::strtoull(argv[2], nullptr, 10);
  const unsigned threads = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 1;
  if (rows == 0 || threads == 0) return usage();

  constexpr std::uint64_t CHUNK = 1U << 14;
  std::atomic<std::uint64_t> next{0};
  std::atomic<std::uint64_t> checked{0};
  std::atomic<std::uint64_t> with_results{0};
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < threads; ++w) {
    workers.emplace_back([&] {
      const std::unique_ptr<Engine> engine = make_engine(*calculator);
      const std::unique_ptr<Calculation> calculation = calculator->make_calculation();
      for (;;) {
        const std::uint64_t begin = next.fetch_add(CHUNK);
        if (begin >= rows) return;
        std::mt19937_64 random(begin + 1);
        const auto count = static_cast<std::size_t>(std::min(CHUNK, rows - begin));
        with_results += check_chunk(*calculator, *engine, *calculation, count, random);
        checked += count;
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  std::printf(
      "%s: %llu random rows checked through the engine, %llu of them with results, "
      "%llu mismatches\n",
      std::string(calculator->name).c_str(), static_cast<unsigned long long>(checked),
      static_cast<unsigned long long>(with_results),
      static_cast<unsigned long long>(mismatches.load()));
  return mismatches == 0 ? 0 : 1;
}
