#include "python/readings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace tarnwick::python {
namespace {

// Two of the temperature's units: kelvin, a unit of the quantity, is not
// among them here.
constexpr std::array UNITS{Unit::FAHRENHEIT, Unit::CELSIUS};
// Places in UNITS counted from 1, since code 0 is kept for a value that names no unit. Reordering
// UNITS means changing these two as well.
constexpr std::uint8_t F = 1;
constexpr std::uint8_t C = 2;

std::uint8_t problem_code(ProblemKind p) {
  return static_cast<std::uint8_t>(PROBLEM_CODES + static_cast<std::uint8_t>(p));
}

TEST(PythonReadText, NumberThenUnit) {
  struct Case {
    const char* text;
    float value;
    std::uint8_t code;
  };
  const Case cases[] = {
      {"68F", 68.0F, F},
      {" 20 c ", 20.0F, C},
      {"-3.5E1 F", -35.0F, F},
      {"1D2C", 100.0F, C},
      {"0.1F", 0.1F, F},
      {"68", 68.0F, 0},  // the keyword's unit, if it has one
      {".5c", 0.5F, C},
      {"", 0.0F, problem_code(ProblemKind::MISSING)},
      {"  ", 0.0F, problem_code(ProblemKind::MISSING)},
      {"abc", 0.0F, problem_code(ProblemKind::NOT_A_NUMBER)},
      {"F", 0.0F, problem_code(ProblemKind::NOT_A_NUMBER)},
      {"1.2.3F", 0.0F, problem_code(ProblemKind::NOT_A_NUMBER)},
      {"68 F 2", 0.0F, problem_code(ProblemKind::UNKNOWN_UNIT)},
      {"68 -2", 0.0F, problem_code(ProblemKind::NOT_A_NUMBER)},
      {"2D", 0.0F, problem_code(ProblemKind::UNKNOWN_UNIT)},
      {"290K", 0.0F, problem_code(ProblemKind::UNKNOWN_UNIT)},
      {"1e39 C", 0.0F, problem_code(ProblemKind::OUT_OF_RANGE)},
      {"1e39 K", 0.0F, problem_code(ProblemKind::UNKNOWN_UNIT)},
      {"nan", 0.0F, problem_code(ProblemKind::NOT_A_NUMBER)},
      {"inf F", 0.0F, problem_code(ProblemKind::NOT_A_NUMBER)},
      {"0x10F", 0.0F, problem_code(ProblemKind::UNKNOWN_UNIT)},
  };
  for (const Case& c : cases) {
    const TextReading reading = read_text(c.text, Quantity::TEMPERATURE, UNITS);
    EXPECT_EQ(reading.code, c.code) << c.text;
    if (reading.code < PROBLEM_CODES) {
      EXPECT_EQ(reading.value.value(), c.value) << c.text;
    }
  }
}

// A unit by any of its names, as the command line takes it, and its code
// the place of that unit among the input's.
TEST(PythonReadText, EveryNameOfAUnit) {
  constexpr std::array speeds{Unit::MPH, Unit::KMH, Unit::KNOTS};
  constexpr std::array pressures{Unit::MB, Unit::INHG};
  constexpr std::array temperatures{Unit::FAHRENHEIT, Unit::CELSIUS, Unit::KELVIN};
  struct Case {
    const char* text;
    Quantity quantity;
    std::span<const Unit> units;
    std::uint8_t code;
  };
  const Case cases[] = {
      {"24 km/h", Quantity::WIND_SPEED, speeds, 2},
      {"24KMH", Quantity::WIND_SPEED, speeds, 2},
      {"12 Knots", Quantity::WIND_SPEED, speeds, 3},
      {"12kn", Quantity::WIND_SPEED, speeds, 3},
      {"10 mph", Quantity::WIND_SPEED, speeds, 1},
      {"29.92 inHg", Quantity::PRESSURE, pressures, 2},
      {"29.92in", Quantity::PRESSURE, pressures, 2},
      {"1013 hPa", Quantity::PRESSURE, pressures, 1},
      {"290K", Quantity::TEMPERATURE, temperatures, 3},
      {"24 km/h", Quantity::TEMPERATURE, temperatures, problem_code(ProblemKind::UNKNOWN_UNIT)},
      {"24 km", Quantity::WIND_SPEED, speeds, problem_code(ProblemKind::UNKNOWN_UNIT)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_text(c.text, c.quantity, c.units).code, c.code) << c.text;
  }
}

TEST(PythonReadRows, NumbersOfEachTypeBecomeTheNearestReal) {
  const double doubles[] = {68.0,
                            std::nan(""),
                            1e39,
                            -1e39,
                            std::numeric_limits<double>::infinity(),
                            0.1,
                            std::nextafter(3.4028235677973366e38, 0.0)};
  std::vector<Real> values(std::size(doubles));
  std::vector<std::uint8_t> units(std::size(doubles));
  std::vector<ProblemKind> problems(std::size(doubles));
  const InputColumn column{reinterpret_cast<const std::byte*>(doubles), sizeof(double),
                           NumberType::FLOAT64, F};
  read_rows(column, 0, values, units, problems);
  EXPECT_EQ(problems, (std::vector<ProblemKind>{
                          ProblemKind::NONE, ProblemKind::MISSING, ProblemKind::OUT_OF_RANGE,
                          ProblemKind::OUT_OF_RANGE, ProblemKind::OUT_OF_RANGE, ProblemKind::NONE,
                          ProblemKind::NONE}));
  EXPECT_EQ(values[0].value(), 68.0F);
  EXPECT_EQ(units[0], F);
  EXPECT_EQ(values[5].value(), 0.1F);
  // Just below the halfway point past the largest float: rounds down to it.
  EXPECT_EQ(values[6].value(), std::numeric_limits<float>::max());

  // An integer to its nearest float directly: by way of a double the first
  // would round to 2^53; the others are ties to even and the extremes.
  const std::int64_t big[] = {(std::int64_t{1} << 53) + (1 << 29) + 1,
                              -7,
                              (std::int64_t{1} << 53) + (1 << 29),
                              -((std::int64_t{1} << 53) + 3 * (1 << 29)),
                              std::numeric_limits<std::int64_t>::min(),
                              std::numeric_limits<std::int64_t>::max(),
                              16777217};
  std::vector<Real> two(std::size(big));
  std::vector<std::uint8_t> two_units(std::size(big));
  std::vector<ProblemKind> two_problems(std::size(big));
  read_rows({reinterpret_cast<const std::byte*>(big), sizeof(std::int64_t), NumberType::INT64, C},
            0, two, two_units, two_problems);
  EXPECT_EQ(two[0].value(), 0x1.000002p53F);
  EXPECT_EQ(two[1].value(), -7.0F);
  EXPECT_EQ(two[2].value(), 0x1p53F);
  EXPECT_EQ(two[3].value(), -0x1.000004p53F);
  EXPECT_EQ(two[4].value(), -0x1p63F);
  EXPECT_EQ(two[5].value(), 0x1p63F);
  EXPECT_EQ(two[6].value(), 16777216.0F);
  const std::uint64_t widest = std::numeric_limits<std::uint64_t>::max();
  read_rows({reinterpret_cast<const std::byte*>(&widest), 0, NumberType::UINT64, C}, 0, two,
            two_units, two_problems);
  EXPECT_EQ(two[0].value(), 0x1p64F);

  // One value for every row (a stride of 0), from a later row on.
  const float one = 20.5F;
  two.resize(2);
  two_units.resize(2);
  two_problems.resize(2);
  read_rows({reinterpret_cast<const std::byte*>(&one), 0, NumberType::FLOAT32, C}, 1000, two,
            two_units, two_problems);
  EXPECT_EQ(two[1].value(), 20.5F);
  EXPECT_EQ(two_problems[1], ProblemKind::NONE);
}

// float64 values in pairs as one at a time: the nearest float, a NaN
// missing, one beyond the floats out of range; at any stride, from any row,
// in runs of odd lengths.
TEST(PythonReadRows, ManyDoublesAreEachTheNearestReal) {
  std::mt19937_64 random(31);
  std::vector<double> doubles{0.0,
                              -0.0,
                              std::nan(""),
                              -std::nan(""),
                              1e39,
                              -1e39,
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              3.4028235677973366e38,
                              std::nextafter(3.4028235677973366e38, 0.0),
                              1e-46,
                              0.1};
  for (int n = 0; n < 3000; ++n) doubles.push_back(std::bit_cast<double>(random()));
  for (const std::size_t stride : {std::size_t{1}, std::size_t{3}, std::size_t{0}}) {
    for (const std::size_t first : {std::size_t{0}, std::size_t{1}}) {
      const std::size_t rows = stride == 0 ? 5 : (doubles.size() - first) / stride;
      std::vector<Real> values(rows);
      std::vector<std::uint8_t> units(rows);
      std::vector<ProblemKind> problems(rows);
      read_rows({reinterpret_cast<const std::byte*>(doubles.data()),
                 static_cast<std::ptrdiff_t>(stride * sizeof(double)), NumberType::FLOAT64, F},
                first, values, units, problems);
      for (std::size_t i = 0; i < rows; ++i) {
        const double x = doubles[(first + i) * stride];
        const auto nearest = static_cast<float>(x);
        const ProblemKind expected = std::isnan(x)            ? ProblemKind::MISSING
                                     : std::isfinite(nearest) ? ProblemKind::NONE
                                                              : ProblemKind::OUT_OF_RANGE;
        ASSERT_EQ(problems[i], expected) << std::hexfloat << x;
        if (expected == ProblemKind::NONE) {
          ASSERT_EQ(std::bit_cast<std::uint32_t>(values[i].value()),
                    std::bit_cast<std::uint32_t>(nearest))
              << std::hexfloat << x;
        }
      }
    }
  }
}

// Values that came as texts carry their own unit or problem; without a unit
// of its own or of its keyword a value has none.
TEST(PythonReadRows, CodesGiveEachValuesUnitOrProblem) {
  const double numbers[] = {68.0, 20.0, 0.0, 50.0, std::nan("")};
  const std::uint8_t codes[] = {0, C, problem_code(ProblemKind::NOT_A_NUMBER), 0, 0};
  std::vector<Real> values(5);
  std::vector<std::uint8_t> units(5);
  std::vector<ProblemKind> problems(5);
  InputColumn column{reinterpret_cast<const std::byte*>(numbers),
                     sizeof(double),
                     NumberType::FLOAT64,
                     F,
                     codes,
                     1};
  read_rows(column, 0, values, units, problems);
  EXPECT_EQ(problems, (std::vector<ProblemKind>{ProblemKind::NONE, ProblemKind::NONE,
                                                ProblemKind::NOT_A_NUMBER, ProblemKind::NONE,
                                                ProblemKind::MISSING}));
  EXPECT_EQ(units[0], F);
  EXPECT_EQ(units[1], C);
  column.unit = 0;
  read_rows(column, 0, values, units, problems);
  EXPECT_EQ(problems, (std::vector<ProblemKind>{ProblemKind::NO_UNIT, ProblemKind::NONE,
                                                ProblemKind::NOT_A_NUMBER, ProblemKind::NO_UNIT,
                                                ProblemKind::MISSING}));
}

// A number as a cell holding its shortest text, in its own type: a float32
// as the float it is, not as the double that it widens to.
TEST(PythonNumberText, TheShortestTextOfEachType) {
  const double doubles[] = {-2.03, -1e6,    1e39, 68.0, -std::numeric_limits<double>::infinity(),
                            0.1,   123456.7};
  const float floats[] = {-2.03F, 1e38F};
  const long double extended[] = {-2.03L};
  const std::int64_t integers[] = {-5, std::numeric_limits<std::int64_t>::min()};
  const std::uint8_t small[] = {250};
  struct Case {
    InputColumn column;
    std::size_t row;
    const char* text;
  };
  const auto numbers = [](const auto* first) { return reinterpret_cast<const std::byte*>(first); };
  const Case cases[] = {
      {{numbers(doubles), sizeof(double), NumberType::FLOAT64}, 0, "-2.03"},
      {{numbers(doubles), sizeof(double), NumberType::FLOAT64}, 1, "-1e+06"},
      {{numbers(doubles), sizeof(double), NumberType::FLOAT64}, 2, "1e+39"},
      {{numbers(doubles), sizeof(double), NumberType::FLOAT64}, 3, "68"},
      {{numbers(doubles), sizeof(double), NumberType::FLOAT64}, 4, "-inf"},
      {{numbers(doubles), sizeof(double), NumberType::FLOAT64}, 5, "0.1"},
      {{numbers(doubles), sizeof(double), NumberType::FLOAT64}, 6, "123456.7"},
      {{numbers(doubles), 0, NumberType::FLOAT64}, 1000, "-2.03"},  // one value for every row
      {{numbers(floats), sizeof(float), NumberType::FLOAT32}, 0, "-2.03"},
      {{numbers(floats), sizeof(float), NumberType::FLOAT32}, 1, "1e+38"},
      {{numbers(extended), sizeof(long double), NumberType::LONG_DOUBLE}, 0, "-2.03"},
      {{numbers(integers), sizeof(std::int64_t), NumberType::INT64}, 0, "-5"},
      {{numbers(integers), sizeof(std::int64_t), NumberType::INT64}, 1, "-9223372036854775808"},
      {{numbers(small), 1, NumberType::UINT8}, 0, "250"},
  };
  // valgrind works long double arithmetic at double's precision, and the
  // shortest text of an extended number depends on it.
  const char* preload = std::getenv("LD_PRELOAD");
  const bool valgrind = preload != nullptr && std::strstr(preload, "valgrind") != nullptr;
  for (const Case& c : cases) {
    if (valgrind && c.column.type == NumberType::LONG_DOUBLE) continue;
    EXPECT_EQ(number_text(c.column, c.row), c.text) << c.text;
  }
}

// Numbers that the codes make missing, as the batch filter finds their
// texts: the same number in another type or written otherwise, never a
// near one of the same Real, and a row whose mask is set whatever its
// number; rows in every place of the sixteen-row steps.
TEST(PythonMissingNumbers, CodesAndMasksMarkTheirRowsAlone) {
  MissingValues missing;
  missing.add_code("-9999.0");
  missing.add_code("1e39");
  missing.add_code("M");
  const MissingNumbers numbers(missing);
  ASSERT_FALSE(numbers.empty());
  std::vector<double> doubles(40, 68.0);
  std::vector<std::uint8_t> mask(40, 0);
  const std::vector<std::size_t> coded{0, 15, 16, 33, 39};
  for (const std::size_t i : coded) doubles[i] = -9999.0;
  doubles[7] = 1e39;
  doubles[20] = -9999.0001;  // the same Real as -9999, another number
  mask[3] = mask[16] = mask[31] = 1;
  const InputColumn column{reinterpret_cast<const std::byte*>(doubles.data()),
                           sizeof(double),
                           NumberType::FLOAT64,
                           F,
                           nullptr,
                           0,
                           mask.data(),
                           1};
  std::vector<Real> values(doubles.size());
  std::vector<std::uint8_t> units(doubles.size());
  std::vector<ProblemKind> problems(doubles.size());
  read_rows(column, 0, values, units, problems);
  numbers.mark(column, 0, values, problems);
  for (std::size_t i = 0; i < doubles.size(); ++i) {
    const bool is_missing =
        std::find(coded.begin(), coded.end(), i) != coded.end() || i == 7 || mask[i] != 0;
    EXPECT_EQ(problems[i], is_missing ? ProblemKind::MISSING : ProblemKind::NONE) << i;
  }
  // From the second row on, in another type.
  const std::vector<std::int16_t> shorts{-9999, 68, -9999, 5};
  const InputColumn other{reinterpret_cast<const std::byte*>(shorts.data()), sizeof(std::int16_t),
                          NumberType::INT16, F};
  std::vector<Real> three(3);
  std::vector<std::uint8_t> three_units(3);
  std::vector<ProblemKind> three_problems(3);
  read_rows(other, 1, three, three_units, three_problems);
  numbers.mark(other, 1, three, three_problems);
  EXPECT_EQ(three_problems,
            (std::vector{ProblemKind::NONE, ProblemKind::MISSING, ProblemKind::NONE}));
  MissingValues texts_only;
  texts_only.add_code("M");
  EXPECT_TRUE(MissingNumbers(texts_only).empty());
}

}  // namespace
}  // namespace tarnwick::python
