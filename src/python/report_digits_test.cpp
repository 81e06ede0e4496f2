#include "python/report_digits.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <span>
#include <vector>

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

// Many values at once give each value's digits: every shape the fast
// form takes and one it does not, values on both sides of each field's
// plain forms, halves, zeros of both signs, infinities and NaN, in runs of
// every length.
TEST(ReportDigits, ManyRowsAreEachRowsDigits) {
  std::mt19937_64 random(23);
  std::uniform_real_distribution<double> magnitude(-8.0, 12.0);
  std::vector<Real> values;
  for (const float v : {0.0F, -0.0F, 0.125F, -0.125F, 0.005F, 2.5F, -0.001F, 999.995F, 1e15F,
                        INFINITY, -INFINITY, NAN, 3.4e38F}) {
    values.push_back(Real{v});
  }
  for (int n = 0; n < 4000; ++n) {
    values.push_back(
        Real{static_cast<float>(std::pow(10.0, magnitude(random)) * (random() % 2 ? 1 : -1))});
    values.push_back(Real{std::bit_cast<float>(static_cast<std::uint32_t>(random()))});
  }
  for (int positions = 0; positions <= 7; ++positions) {
    for (int decimals = 0; decimals <= 7; ++decimals) {
      for (const std::size_t length : {values.size(), std::size_t{3}, std::size_t{6}}) {
        const std::span<const Real> some = std::span(values).first(length);
        std::vector<double> out(length);
        report_digits_rows(some, positions, decimals, out.data());
        for (std::size_t i = 0; i < length; ++i) {
          ASSERT_EQ(std::bit_cast<std::uint64_t>(out[i]),
                    std::bit_cast<std::uint64_t>(report_digits(some[i], positions, decimals)))
              << std::hexfloat << some[i].value() << " in " << positions << "." << decimals;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tarnwick::python
