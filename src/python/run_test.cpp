/*
 * Runs the threaded row calculation and its row-sharing helper on generated data and compares what
 * comes back. One helper passes two temperature columns through relative humidity twice, as report
 * digits and as stored floats, and gathers both with each row's problem as text. The first test
 * holds the one-thread outcome against other thread counts, then samples it against the single-row
 * calculation. The other two call the sharing helper directly, counting visits to each row, with
 * and without a stop.
 */
#include "python/run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "calculations/relative_humidity.h"
#include "python/functions.h"
#include "python/report_digits.h"

namespace tarnwick::python {
namespace {

// Units in a column count from one: 1 picks the input's first unit, while 0 would mean that none
// was given.
constexpr std::uint8_t F = 1;

// One entry a row in each vector, so outcomes from different thread counts compare index by index.
struct Outcome {
  std::vector<double> digits;
  std::vector<float> stored;
  std::vector<std::string> status;  // each row's problem kind, input and fault text
};

Outcome run(const std::vector<double>& t, const std::vector<double>& d, unsigned threads) {
  const FunctionSpec& rh = *find_function("relative_humidity");
  const InputColumn columns[] = {
      {reinterpret_cast<const std::byte*>(t.data()), sizeof(double), NumberType::FLOAT64, F},
      {reinterpret_cast<const std::byte*>(d.data()), sizeof(double), NumberType::FLOAT64, F}};
  Outcome out{std::vector<double>(t.size()), std::vector<float>(t.size()), {}};
  std::vector<ProblemKind> problem(t.size());
  std::vector<std::uint16_t> which(t.size());
  // Both passes write the same problem arrays, so the statuses are gathered after the REPORT pass,
  // before the STORED one overwrites them.
  for (const Digits digits : {Digits::REPORT, Digits::STORED}) {
    RowProblems problems{problem.data(), which.data(), {}};
    void* result = digits == Digits::REPORT ? static_cast<void*>(out.digits.data())
                                            : static_cast<void*>(out.stored.data());
    calculate_rows(rh, columns, t.size(), digits, {&result, 1}, problems, threads);
    if (digits == Digits::STORED) continue;
    for (std::size_t row = 0; row < t.size(); ++row) {
      // A fault is kept as its text alone, since its index depends on which thread met a fault
      // first. Other problems keep their name and `which`, as in "missing 0".
      out.status.push_back(problem[row] == ProblemKind::FAULT
                               ? problems.faults.at(which[row]).text()
                               : std::string(problem[row] == ProblemKind::NONE
                                                 ? "none"
                                                 : problem_kind_name(problem[row])) +
                                     " " + std::to_string(which[row]));
    }
  }
  return out;
}

// Rows with problems and faults of two kinds, in an order that gives each
// thread its faults in another order: the same outcome from any number of
// threads, the same as one row at a time.
TEST(PythonRun, AnyNumberOfThreadsGivesTheOneRowResults) {
  std::mt19937_64 random(9);
  std::uniform_real_distribution<double> temperature(-40.0, 130.0);
  // At 16384 rows to a thread, 150000 rows allow up to 9 threads, so requests for 2 and 5 are met
  // in full.
  const std::size_t rows = 150000;
  std::vector<double> t(rows);
  std::vector<double> d(rows);
  for (std::size_t i = 0; i < rows; ++i) {
    t[i] = temperature(random);
    d[i] = t[i] - 20;
  }
  for (std::size_t i = 0; i < rows; i += 7919) t[i] = std::nan("");
  // Finite as a double but beyond the largest float, about 3.4e38, so reading it as a Real fails.
  for (std::size_t i = 5; i < rows; i += 10007) d[i] = 1e39;
  for (std::size_t i = 3; i < rows / 2; i += 3001) t[i] = -600.0;      // Overflow
  for (std::size_t i = rows / 2; i < rows; i += 2999) t[i] = -459.67;  // Division by zero
  for (std::size_t i = rows - 1; i > rows / 2; i -= 3011) t[i] = -600.0;

  const Outcome one = run(t, d, 1);
  for (const unsigned threads : {0U, 2U, 5U}) {
    const Outcome many = run(t, d, threads);
    ASSERT_EQ(many.status, one.status) << threads << " threads";
    for (std::size_t row = 0; row < rows; ++row) {
      // Bits are compared because NaN, which fills the rows with problems, never equals itself.
      ASSERT_EQ(std::bit_cast<std::uint64_t>(many.digits[row]),
                std::bit_cast<std::uint64_t>(one.digits[row]));
      ASSERT_EQ(std::bit_cast<std::uint32_t>(many.stored[row]),
                std::bit_cast<std::uint32_t>(one.stored[row]));
    }
  }
  for (std::size_t row = 0; row < rows; row += 97) {
    const RelativeHumidityResults r = calculate_relative_humidity(
        {{Real{static_cast<float>(t[row])}, TemperatureScale::FAHRENHEIT},
         {Real{static_cast<float>(d[row])}, TemperatureScale::FAHRENHEIT}});
    if (std::isnan(t[row])) {
      EXPECT_EQ(one.status[row], "missing 0");  // the temperature
    } else if (d[row] > 1e38) {
      EXPECT_EQ(one.status[row], "out of range 1");  // the dew point
    } else if (r.fault) {
      EXPECT_EQ(one.status[row], r.fault.text());
    } else {
      EXPECT_EQ(one.status[row], "none 0");
      EXPECT_EQ(one.stored[row], r.relative_humidity.value());
      EXPECT_EQ(one.digits[row], report_digits(r.relative_humidity, 3, 2));
      continue;
    }
    // Only rows with a problem get this far; the others left by the `continue`.
    EXPECT_TRUE(std::isnan(one.digits[row]) && std::isnan(one.stored[row])) << row;
  }
  EXPECT_EQ(one.status[3], std::string(OVERFLOW_MESSAGE) + " in saturation vapour pressure");
  EXPECT_EQ(one.status[rows / 2],
            std::string(DIVISION_BY_ZERO_MESSAGE) + " in saturation vapour pressure");
}

TEST(PythonRun, ShareRowsCoversEachRowOnce) {
  // With at least 10 rows to a thread, 99 rows allow 9 threads and 100 allow 10; 0 rows still
  // count as one thread.
  for (const std::size_t rows : {0UL, 1UL, 99UL, 100UL, 12345UL}) {
    for (const unsigned threads : {0U, 1U, 3U, 64U}) {
      std::vector<int> seen(rows);
      const std::size_t shares =
          share_rows(rows, threads, 10, [&](std::size_t, std::size_t begin, std::size_t end) {
            // Plain ints do here: no two pieces share a row, and the workers are joined before the
            // counts are read.
            for (std::size_t row = begin; row < end; ++row) ++seen[row];
          });
      EXPECT_GE(shares, 1U);
      EXPECT_LE(shares, std::max<std::size_t>(1, rows / 10));
      EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<long>(rows));
    }
  }
}

// A caller that says stop between its pieces: no piece begun after it,
// every thread ended on return, the pieces worked the first ones, each
// once. One that never says stop gets every row.
TEST(PythonRun, ShareRowsStopsWhenInterruptedWithEveryThreadEnded) {
  for (const bool stop : {true, false}) {
    for (const unsigned threads : {1U, 4U}) {
      // At 100 rows and 1 ms or more a piece, 20000 rows take some 50 ms even on four threads,
      // past the 10 ms CHECK_INTERVAL, so `interrupted` is asked at least once.
      const std::size_t rows = stop ? 1000000 : 20000;
      std::vector<std::atomic<int>> seen(rows);
      std::atomic<int> working{0};
      // Needs no atomic, as only the calling thread asks.
      int asked = 0;
      const std::size_t shares = share_rows(
          rows, threads, 10,
          [&](std::size_t, std::size_t begin, std::size_t end) {
            ++working;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            for (std::size_t row = begin; row < end; ++row) ++seen[row];
            --working;
          },
          100, [&] { return ++asked, stop; });
      EXPECT_EQ(working.load(), 0);
      EXPECT_GE(asked, 1);
      // Pieces come off one rising counter and a piece taken is always finished, so the rows
      // worked form an unbroken run from row 0. A row seen twice ends this count early and then
      // fails the zero check below.
      std::size_t worked = 0;
      while (worked < rows && seen[worked] == 1) ++worked;
      for (std::size_t row = worked; row < rows; ++row) ASSERT_EQ(seen[row], 0) << row;
      if (stop) {
        EXPECT_EQ(shares, 0U);
        EXPECT_LT(worked, rows);
        EXPECT_EQ(asked, 1);
      } else {
        EXPECT_EQ(shares, threads);
        EXPECT_EQ(worked, rows);
      }
    }
  }
}

}  // namespace
}  // namespace tarnwick::python
