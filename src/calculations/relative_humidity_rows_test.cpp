#include "calculations/relative_humidity_rows.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "calculations/relative_humidity.h"
#include "calculations/relative_humidity_block.h"

namespace tarnwick {
namespace {

constexpr auto F = TemperatureScale::FAHRENHEIT;
constexpr auto C = TemperatureScale::CELSIUS;

std::string describe(const RelativeHumidityInputs& row) {
  char text[128];
  std::snprintf(
      text, sizeof text, "%a %s, %a %s", static_cast<double>(row.temperature.value.value()),
      row.temperature.scale == F ? "F" : "C", static_cast<double>(row.dew_point.value.value()),
      row.dew_point.scale == F ? "F" : "C");
  return text;
}

// Every row as calculate_relative_humidity gives it, to the bit, with the same
// fault; returns how many rows took the extended way.
std::size_t expect_rows_as_one_at_a_time(const std::vector<RelativeHumidityInputs>& rows) {
  std::vector<Real> humidity(rows.size());
  std::vector<Fault> faults(rows.size());
  std::size_t extended = 0;
  calculate_relative_humidity_rows(rows, humidity, faults, &extended);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const RelativeHumidityResults one = calculate_relative_humidity(rows[i]);
    EXPECT_EQ(faults[i].text(), one.fault.text()) << describe(rows[i]);
    if (!one.fault) {
      EXPECT_EQ(std::bit_cast<std::uint32_t>(humidity[i].value()),
                std::bit_cast<std::uint32_t>(one.relative_humidity.value()))
          << describe(rows[i]) << ": " << humidity[i].value() << " against "
          << one.relative_humidity.value();
    }
    if (testing::Test::HasFailure()) break;
  }
  return extended;
}

// Observations as they come: temperatures to a tenth of a degree on either
// scale, each reading on its own, and dew points from far below to above.
TEST(RelativeHumidityRows, ObservationsAsTheOneRowCalculation) {
  std::mt19937_64 random(11);
  std::uniform_int_distribution<int> tenths(-600, 1300);
  std::uniform_int_distribution<int> depression(-50, 600);
  std::vector<RelativeHumidityInputs> rows;
  for (int n = 0; n < 200000; ++n) {
    const int t = tenths(random);
    const int d = t - depression(random);
    rows.push_back({{Real{static_cast<float>(t / 10.0)}, random() % 3 ? F : C},
                    {Real{static_cast<float>(d / 10.0)}, random() % 3 ? F : C}});
  }
  const std::size_t extended = expect_rows_as_one_at_a_time(rows);
  // Nearly all of them without the extended arithmetic, or this proves little.
  EXPECT_LT(extended, rows.size() / 1000);
}

// Every float from 60 F to 68 F, as the temperature and as the dew point: the
// exact Celsius of many of them is a float's halfway point, or near one.
TEST(RelativeHumidityRows, EveryFloatOfARangeOfFahrenheit) {
  std::vector<RelativeHumidityInputs> rows;
  std::mt19937_64 random(12);
  std::uniform_real_distribution<float> other(-30.0F, 110.0F);
  for (float f = 60.0F; f < 68.0F; f = std::nextafter(f, 100.0F)) {
    if (rows.size() % 2 == 0) {
      rows.push_back({{Real{f}, F}, {Real{other(random)}, F}});
    } else {
      rows.push_back({{Real{other(random)}, F}, {Real{f}, F}});
    }
  }
  expect_rows_as_one_at_a_time(rows);
}

// Readings of any size, faults, and the values at which the steps change
// their way: 0, 32 F, the smallest readings whose Celsius is exact in
// double, the kelvin at which the exponent leaves the double range; and
// readings with no value, whose kelvin overflows while the exponent
// 21.4 - 5351 / T looks ordinary.
TEST(RelativeHumidityRows, AnySizeFaultsAndEdges) {
  std::vector<RelativeHumidityInputs> rows;
  std::mt19937_64 random(13);
  std::uniform_real_distribution<double> exponent(-140.0, 128.0);
  const auto any = [&] {
    const auto v = static_cast<float>(std::exp2(exponent(random)) * (random() % 2 ? 1 : -1));
    return Real{std::isfinite(v) ? v : 1.0F};
  };
  for (int n = 0; n < 20000; ++n) {
    rows.push_back({{any(), random() % 2 ? F : C}, {any(), random() % 2 ? F : C}});
  }
  const float edges[] = {0.0F,
                         -0.0F,
                         32.0F,
                         -273.15F,
                         -459.67F,
                         -459.66998F,
                         -360.0F,
                         -352.0F,
                         -205.0F,
                         205.6F,
                         96.4F,
                         100.0F,
                         0x1p-21F,
                         -0x1p-21F,
                         0x1.fffffep-22F,
                         0x1p-24F,
                         1e-30F,
                         1e-45F,
                         3e38F,
                         -3e38F,
                         std::numeric_limits<float>::max(),
                         1e6F,
                         -1e6F,
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN()};
  for (const float t : edges) {
    for (const float d : edges) {
      for (const auto& scales : {std::pair{F, F}, std::pair{C, C}, std::pair{F, C}}) {
        rows.push_back({{Real{t}, scales.first}, {Real{d}, scales.second}});
      }
    }
    // Kelvin just either side of the exponent's limits and of zero.
    for (float k = -80.0F; k < -78.0F; k += 0.125F) {
      rows.push_back({{Real{k - 273.15F}, C}, {Real{t}, C}});
      rows.push_back({{Real{t}, C}, {Real{k - 273.15F}, C}});
    }
  }
  expect_rows_as_one_at_a_time(rows);
}

// The tests above check the instructions this processor is given; the
// others must give the same bits and the same certainty, lane for lane.
TEST(RelativeHumidityRows, SameLanesWithEitherInstructions) {
#if defined(__x86_64__) || defined(__i386__)
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 here to compare with";
#else
  GTEST_SKIP() << "no AVX2 here to compare with";
#endif
  using detail::RelativeHumidityBlock;
  std::mt19937_64 random(14);
  std::uniform_real_distribution<double> exponent(-30.0, 12.0);
  std::uniform_real_distribution<float> usual(-100.0F, 250.0F);
  for (int block = 0; block < 400; ++block) {
    RelativeHumidityBlock baseline;
    for (int k = 0; k < 2; ++k) {
      for (std::size_t i = 0; i < RelativeHumidityBlock::ROWS; ++i) {
        baseline.reading[k][i] =
            random() % 2
                ? usual(random)
                : static_cast<float>(std::exp2(exponent(random)) * (random() % 2 ? 1 : -1));
        baseline.fahrenheit[k][i] = random() % 2 ? -1 : 0;
      }
    }
    RelativeHumidityBlock avx2 = baseline;
    detail::work_out_block(baseline, RelativeHumidityBlock::ROWS);
    detail::work_out_block_avx2(avx2, RelativeHumidityBlock::ROWS);
    for (std::size_t i = 0; i < RelativeHumidityBlock::ROWS; ++i) {
      ASSERT_EQ(baseline.row_certain[i], avx2.row_certain[i]) << i;
      if (baseline.row_certain[i] != 0) {
        ASSERT_EQ(std::bit_cast<std::uint32_t>(baseline.relative_humidity[i]),
                  std::bit_cast<std::uint32_t>(avx2.relative_humidity[i]));
      }
    }
  }
}

TEST(RelativeHumidityRows, NoRowsAndFewerThanALane) {
  expect_rows_as_one_at_a_time({});
  expect_rows_as_one_at_a_time({{{Real{68.0F}, F}, {Real{50.0F}, F}}});
  expect_rows_as_one_at_a_time(
      {{{Real{20.0F}, C}, {Real{10.0F}, C}}, {{Real{-273.15F}, C}, {Real{0.0F}, C}}});
}

}  // namespace
}  // namespace tarnwick
