#include "python/report_digits.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>

#include "python/text.h"

namespace tarnwick::python {
namespace {

// The number the batch cell writes, read back.
double cell_number(Real value, int positions, int decimals) {
  char text[FIELD_TEXT_CAPACITY + 1];
  text[write_field_text(value, positions, decimals, text)] = '\0';
  return std::strtod(text, nullptr);
}

void expect_cell_number(float v, int positions, int decimals) {
  const double expected = cell_number(Real{v}, positions, decimals);
  const double digits = report_digits(Real{v}, positions, decimals);
  ASSERT_EQ(std::bit_cast<std::uint64_t>(digits), std::bit_cast<std::uint64_t>(expected))
      << std::hexfloat << v << " in " << positions << "." << decimals << ": " << std::defaultfloat
      << digits << " against " << expected;
}

TEST(ReportDigits, TheCellsNumber) {
  EXPECT_EQ(report_digits(Real{51.9F}, 3, 2), 51.9);
  EXPECT_EQ(report_digits(Real{2898.45F}, 3, 2), 2898.45);
  EXPECT_EQ(report_digits(Real{0.125F}, 3, 2), 0.13);  // half away from zero
  EXPECT_EQ(report_digits(Real{-0.125F}, 3, 2), -0.13);
  EXPECT_TRUE(std::signbit(report_digits(Real{-0.001F}, 3, 2)));  // "-0.00"
  EXPECT_FALSE(std::signbit(report_digits(Real{-0.0F}, 3, 2)));   // "0.00"
  EXPECT_EQ(report_digits(Real{1.5e9F}, 3, 2), 1.50e9);           // "1.50E+09"
}

// Random floats of every size, both signs, each field shape the reports use
// and a few more (each with decimals, as every report field has), and the
// values where the plain forms give way to the exponential one.
TEST(ReportDigits, SameAsTheCellForAnyValue) {
  std::mt19937_64 random(17);
  std::uniform_int_distribution<std::uint32_t> any_bits(0, 0xff7fffffU);
  std::uniform_real_distribution<double> magnitude(-8.0, 12.0);
  for (int n = 0; n < 50000; ++n) {
    const int positions = 1 + static_cast<int>(random() % 6);
    const int decimals = 1 + static_cast<int>(random() % 3);
    const auto scaled =
        static_cast<float>(std::pow(10.0, magnitude(random)) * (random() % 2 ? 1 : -1));
    expect_cell_number(scaled, positions, decimals);
    expect_cell_number(std::bit_cast<float>(any_bits(random) | (random() % 2 ? 0x80000000U : 0)),
                       positions, decimals);
  }
  for (int positions = 1; positions <= 6; ++positions) {
    const double edge = std::pow(10.0, positions + 3);
    for (double x = edge - 0.01; x < edge + 0.02; x += 0.001) {
      expect_cell_number(static_cast<float>(x), positions, 2);
      expect_cell_number(static_cast<float>(-x), positions, 2);
    }
    float f = static_cast<float>(edge * 10);
    for (int step = 0; step < 1000; ++step, f = std::nextafter(f, 0.0F)) {
      expect_cell_number(f, positions, 2);
      expect_cell_number(-f, positions, 2);
    }
  }
}

}  // namespace
}  // namespace tarnwick::python
