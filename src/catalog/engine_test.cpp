#include "catalog/engine.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "catalog/row_problem.h"

namespace tarnwick {
namespace {

// Rows of readings for a calculator: mostly ordinary, some far outside
// every range (faults, rejections), some with a reading's problem, and
// for Air Properties every count of its alternatives. Where `every_read`,
// no reading has a problem and every row gives one alternative, and some
// readings are infinite.
struct Rows {
  std::size_t count = 0;
  std::vector<std::vector<Real>> value;
  std::vector<std::vector<Unit>> unit;
  std::vector<std::vector<ProblemKind>> status;

  std::vector<ReadingColumn> columns() const {
    std::vector<ReadingColumn> all;
    for (std::size_t k = 0; k < value.size(); ++k) all.push_back({value[k], unit[k], status[k]});
    return all;
  }
  Reading reading(std::size_t k, std::size_t i) const {
    return {status[k][i], value[k][i], unit[k][i], value[k][i]};
  }
};

Rows random_rows(const CalculatorSpec& calculator, std::size_t count, unsigned seed,
                 bool every_read = false) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> ordinary(-40.0F, 120.0F);
  std::uniform_real_distribution<float> wide(-1e6F, 1e6F);
  std::uniform_int_distribution<int> pick(0, 99);
  Rows rows;
  rows.count = count;
  const std::size_t inputs = calculator.inputs.size();
  rows.value.assign(inputs, std::vector<Real>(count));
  rows.unit.assign(inputs, std::vector<Unit>(count));
  rows.status.assign(inputs, std::vector<ProblemKind>(count, ProblemKind::NONE));
  for (std::size_t k = 0; k < inputs; ++k) {
    const InputSpec& input = calculator.inputs[k];
    for (std::size_t i = 0; i < count; ++i) {
      const int p = pick(random);
      float v = p < 90 ? ordinary(random) : p < 97 ? wide(random) : p < 98 ? 3e38F : -0.0F;
      if (every_read && p == 97) v = pick(random) < 50 ? INFINITY : -INFINITY;
      Unit unit = Unit::NONE;
      switch (input.quantity) {
        case Quantity::TEMPERATURE:
          unit = pick(random) < 50 ? Unit::FAHRENHEIT : Unit::CELSIUS;
          break;
        case Quantity::WIND_SPEED:
          unit = pick(random) < 50 ? Unit::MPH : Unit::KMH;
          if (p < 90) v = std::fabs(v) / 2 - 5;
          break;
        case Quantity::PRESSURE:
          unit = pick(random) < 80 ? Unit::MB : Unit::INHG;
          if (p < 90) v = unit == Unit::MB ? 900 + 2 * v : 28 + v / 30;
          break;
        case Quantity::ELEVATION:
          unit = pick(random) < 50 ? Unit::METRES : Unit::FEET;
          if (p < 90) v = 20 * v;
          break;
        case Quantity::HUMIDITY:
          unit = Unit::PERCENT;
          if (p < 90) v = v * 0.8F - 10;
          break;
      }
      rows.value[k][i] = Real{v};
      rows.unit[k][i] = unit;
      const int q = pick(random);
      if (every_read) {
        const bool first = k + 1 < inputs && calculator.inputs[k + 1].alternative;
        if (input.alternative && (first ? q < 55 : rows.status[k - 1][i] == ProblemKind::NONE)) {
          rows.status[k][i] = ProblemKind::MISSING;
        }
      } else if (input.alternative) {
        // Mostly one of the two, sometimes both or neither.
        const bool first = k + 1 < inputs && calculator.inputs[k + 1].alternative;
        const bool given = first ? q < 55 : rows.status[k - 1][i] != ProblemKind::NONE || q < 5;
        if (!given) rows.status[k][i] = ProblemKind::MISSING;
        if (q >= 97) rows.status[k][i] = ProblemKind::NOT_A_NUMBER;
      } else if (q >= 98) {
        rows.status[k][i] = q == 98 ? ProblemKind::MISSING : ProblemKind::NOT_A_NUMBER;
      }
    }
  }
  return rows;
}

// Row i as a face once found it: its readings' problem by a collector in
// `order`, then the calculation of that row alone.
struct Expected {
  RowProblem problem;
  Outcome outcome;
  bool read = false;
};
Expected one_row(const CalculatorSpec& calculator, const Rows& rows, std::size_t i,
                 std::span<const std::size_t> order, bool references) {
  Expected expected;
  ProblemCollector collector(calculator);
  collector.start();
  bool read = true;
  for (std::size_t n = 0; n < order.size() && read; ++n) {
    read = collector.reading(order[n], rows.status[order[n]][i]);
  }
  if (read) read = collector.readings_end();
  expected.read = read;
  if (read) {
    std::vector<Reading> readings;
    for (std::size_t k = 0; k < calculator.inputs.size(); ++k)
      readings.push_back(rows.reading(k, i));
    expected.outcome.want_references = references;
    calculator.make_calculation()->calculate(readings, expected.outcome);
    collector.calculation_end(expected.outcome);
  }
  expected.problem = collector.problem();
  return expected;
}

bool same_bits(Real a, Real b) {
  return std::bit_cast<std::uint32_t>(a.value()) == std::bit_cast<std::uint32_t>(b.value());
}

// Every row of `rows`, in blocks of `sizes` (the last as large as the rest),
// is the row calculated alone: its problem (in the face's order), its
// values and their count, its step, its notice and its references.
void expect_each_row_alone(const CalculatorSpec& calculator, const Rows& rows,
                           std::span<const std::size_t> sizes) {
  {
    SCOPED_TRACE(std::string(calculator.name));
    const std::size_t inputs = calculator.inputs.size();
    const std::size_t fields = calculator.results.size();
    const std::size_t references = calculator.references.size();
    const std::vector<ReadingColumn> columns = rows.columns();
    // The inputs backwards: a face's columns need not follow them.
    std::vector<std::size_t> order;
    for (std::size_t k = inputs; k-- > 0;) order.push_back(k);
    const std::unique_ptr<Engine> engine = make_engine(calculator);
    for (const bool decimals : {true, false}) {
      std::vector<RowProblem> problems(rows.count);
      std::vector<Real> values(rows.count * fields);
      std::vector<std::uint8_t> counts(rows.count), reached(rows.count), notice(rows.count);
      std::vector<double> reference_decimals(rows.count * references);
      std::vector<ReferenceValue> reference_values(rows.count * references);
      std::size_t start = 0;
      for (const std::size_t size : sizes) {
        const std::size_t n = std::min(size, rows.count - start);
        std::vector<ReadingColumn> block;
        for (const ReadingColumn& c : columns) {
          block.push_back(
              {c.value.subspan(start, n), c.unit.subspan(start, n), c.status.subspan(start, n)});
        }
        std::vector<Real> block_values(n * fields);
        std::vector<double> block_decimals(n * references);
        std::vector<ReferenceValue> block_references(n * references);
        BlockResults out{std::span(problems).subspan(start, n), block_values,
                         std::span(counts).subspan(start, n), std::span(reached).subspan(start, n)};
        if (calculator.supersaturated_column)
          out.supersaturated = std::span(notice).subspan(start, n);
        if (decimals) {
          out.reference_decimals = block_decimals;
        } else {
          out.reference_values = block_references;
        }
        engine->calculate({n, block, order, true}, out);
        for (std::size_t r = 0; r < fields; ++r) {
          for (std::size_t i = 0; i < n; ++i)
            values[r * rows.count + start + i] = block_values[r * n + i];
        }
        for (std::size_t c = 0; c < references; ++c) {
          for (std::size_t i = 0; i < n; ++i) {
            reference_decimals[c * rows.count + start + i] = block_decimals[c * n + i];
            reference_values[c * rows.count + start + i] = block_references[c * n + i];
          }
        }
        start += n;
      }
      ASSERT_EQ(start, rows.count);
      std::size_t with_results = 0;
      for (std::size_t i = 0; i < rows.count; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        const Expected expected = one_row(calculator, rows, i, order, true);
        ASSERT_EQ(problems[i].kind, expected.problem.kind);
        ASSERT_EQ(problems[i].input, expected.problem.input);
        ASSERT_EQ(problems[i].alternatives, expected.problem.alternatives);
        ASSERT_EQ(problems[i].fault.message, expected.problem.fault.message);
        ASSERT_EQ(problems[i].fault.site, expected.problem.fault.site);
        const std::size_t count = expected.read ? expected.outcome.count : 0;
        ASSERT_EQ(counts[i], count);
        ASSERT_EQ(reached[i], expected.read ? expected.outcome.reached : 0);
        if (calculator.supersaturated_column) {
          ASSERT_EQ(notice[i] != 0, expected.read && expected.outcome.supersaturated);
        }
        for (std::size_t r = 0; r < fields; ++r) {
          ASSERT_TRUE(same_bits(values[r * rows.count + i],
                                r < count ? expected.outcome.values[r] : Real{}))
              << "field " << r;
        }
        for (std::size_t c = 0; c < references; ++c) {
          const ReferenceValue want =
              expected.read ? expected.outcome.references[c] : ReferenceValue{};
          if (decimals) {
            const double got = reference_decimals[c * rows.count + i];
            const double exact = reference_decimal(want);
            ASSERT_TRUE(got == exact || (std::isnan(got) && std::isnan(exact)))
                << "reference " << c;
          } else {
            ASSERT_EQ(reference_text(reference_values[c * rows.count + i]), reference_text(want))
                << "reference " << c;
          }
        }
        with_results += problems[i].kind == ProblemKind::NONE ? 1 : 0;
      }
      // The rows are not all of one kind.
      EXPECT_GT(with_results, rows.count / 4);
      EXPECT_LT(with_results, rows.count);
    }
  }
}

TEST(Engine, EachRowIsTheRowCalculatedAlone) {
  // Blocks of 1, 7, 1000 and the rest.
  const std::size_t sizes[] = {1, 7, 1000, 3000};
  for (const CalculatorSpec& calculator : all_calculators()) {
    expect_each_row_alone(calculator, random_rows(calculator, 3000, 7), sizes);
  }
}

// The same where every reading of a block reads, as in most blocks of
// real data: blocks larger than the lanes take at once, a whole number of
// lanes and not, rows that the lanes cannot settle (readings far out and
// infinite).
TEST(Engine, BlocksWhereEveryReadingReadsAreTheRowsAlone) {
  const std::size_t sizes[] = {4096, 4097, 5, 10003};
  for (const CalculatorSpec& calculator : all_calculators()) {
    expect_each_row_alone(calculator, random_rows(calculator, 10003, 11, true), sizes);
  }
}

// A block of one as the one-shot face takes it: the values and layout of
// the report, the rejection named, the fault kept.
TEST(Engine, ARowAloneGivesWhatItsReportNeeds) {
  const CalculatorSpec& windchill = calculator(CalculatorId::WINDCHILL);
  const std::unique_ptr<Engine> engine = make_engine(windchill);
  const std::array<Reading, 2> calm{
      Reading{ProblemKind::NONE, Real{10.0F}, Unit::FAHRENHEIT, Real{10.0F}},
      Reading{ProblemKind::NONE, Real{20.0F}, Unit::MPH, Real{20.0F}}};
  RowProblem problem;
  Outcome outcome = calculate_row(*engine, windchill, calm, true, problem);
  EXPECT_EQ(problem.kind, ProblemKind::NONE);
  EXPECT_TRUE(outcome.has_results());
  EXPECT_EQ(outcome.count, windchill.results.size());
  EXPECT_EQ(outcome.layout.size(), windchill.layout.size());
  EXPECT_TRUE(outcome.references[0].has_value());

  std::array<Reading, 2> backwards = calm;
  backwards[1].value = Real{-2.0F};
  outcome = calculate_row(*engine, windchill, backwards, false, problem);
  EXPECT_EQ(problem.kind, ProblemKind::OUT_OF_RANGE);
  EXPECT_EQ(problem.input, 1);
  EXPECT_EQ(outcome.rejected, 1);
  EXPECT_EQ(outcome.rejection, Rejection::WIND_SPEED);
  EXPECT_FALSE(outcome.has_results());
}

}  // namespace
}  // namespace tarnwick
