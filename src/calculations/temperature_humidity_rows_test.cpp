#include "calculations/temperature_humidity_rows.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "calculations/temperature_humidity.h"

namespace tarnwick {
namespace {

constexpr auto F = TemperatureScale::FAHRENHEIT;
constexpr auto C = TemperatureScale::CELSIUS;

struct Rows {
  std::vector<Real> temperature;
  std::vector<TemperatureScale> temperature_scale;
  std::vector<Real> relative_humidity;

  void add(float t, TemperatureScale scale, float rh) {
    temperature.push_back(Real{t});
    temperature_scale.push_back(scale);
    relative_humidity.push_back(Real{rh});
  }
  std::size_t size() const { return temperature.size(); }
  std::string describe(std::size_t i) const {
    char text[128];
    std::snprintf(text, sizeof text, "%a %s, %a %%", static_cast<double>(temperature[i].value()),
                  temperature_scale[i] == F ? "F" : "C",
                  static_cast<double>(relative_humidity[i].value()));
    return text;
  }
};

std::uint32_t bits(Real r) { return std::bit_cast<std::uint32_t>(r.value()); }

// Every row as calculate_temperature_humidity gives it, to the bit, with
// the same fault and rejection; returns how many rows took the extended way.
std::size_t expect_rows_as_one_at_a_time(const Rows& rows) {
  const std::size_t n = rows.size();
  std::vector<Real> index(n);
  std::vector<Fault> faults(n);
  std::vector<Rejection> rejected(n);
  std::size_t extended = 0;
  calculate_temperature_humidity_rows(
      {rows.temperature, rows.temperature_scale, rows.relative_humidity}, {index, faults, rejected},
      &extended);
  for (std::size_t i = 0; i < n; ++i) {
    const TemperatureHumidityResults one = calculate_temperature_humidity(
        {{rows.temperature[i], rows.temperature_scale[i]}, rows.relative_humidity[i]});
    EXPECT_EQ(faults[i].text(), one.fault.text()) << rows.describe(i);
    EXPECT_EQ(rejected[i], one.rejected) << rows.describe(i);
    const bool calculated = !one.fault && one.rejected == Rejection::NONE;
    EXPECT_EQ(bits(index[i]), calculated ? bits(one.index) : 0U)
        << rows.describe(i) << ": " << index[i].value() << " against " << one.index.value();
    if (testing::Test::HasFailure()) break;
  }
  return extended;
}

// Rows on both scales, at every place a step changes its way, each four
// times over so that it fills whole lanes, and once more among the others.
TEST(TemperatureHumidityRows, HandPickedRowsAsTheOneRowCalculation) {
  constexpr float BIG = 3e38F;
  constexpr float MAX = std::numeric_limits<float>::max();
  constexpr float INF = std::numeric_limits<float>::infinity();
  constexpr float NAN_ = std::numeric_limits<float>::quiet_NaN();
  struct Row {
    float t;
    TemperatureScale scale;
    float rh;
  };
  const Row table[] = {
      // Ordinary weather on either scale.
      {90, F, 70},
      {75.5F, F, 33.3F},
      {30, C, 55},
      {-5.5F, C, 80.1F},
      // Indexes whose exact value is so near a float's halfway point that the
      // same operations in double round the other way (11.2, 0.3125, -1.75).
      {-2, F, 60},
      {-4.5F, F, 86},
      {-4.5F, F, 92},
      // The humidities at the ends of the range taken, and -0; at 100 % the
      // index is the temperature, at 58 F it is 58 whatever the humidity.
      {80, F, 0},
      {80, F, 100},
      {80, F, -0.0F},
      {58, F, 42},
      {14.4444447F, C, 42},
      // Celsius readings whose Fahrenheit is a float's halfway point, tiny
      // ones (32 F) and some too large for the exact way.
      {5 * 0x1p-19F, C, 50},
      {20.0000191F, C, 50},
      {-17.5F, C, 1},
      {1e-30F, C, 10},
      {1e16F, C, 10},
      {-3e30F, C, 99},
      // Humidities the dialogue asks for again, with a temperature fault
      // first where there is one.
      {80, F, -1e-45F},
      {80, F, 100.00001F},
      {80, C, -50},
      {80, F, MAX},
      {BIG, C, 150},
      {80, F, -INF},
      // Faults: a Celsius temperature too large for a Real in F; readings
      // with no value; an index too large.
      {BIG, C, 50},
      {MAX, C, 0},
      {INF, F, 50},
      {-INF, F, 100},
      {NAN_, F, 50},
      {80, F, NAN_},
      {MAX, F, 0},
      {-MAX, F, 1e-30F},
      // Tiny and huge values, the subnormal ones included.
      {1e-45F, F, 1e-45F},
      {-1e-40F, F, 100},
      {1e-30F, F, 1e-20F},
      {1e30F, F, 99.9F},
      {-1e20F, F, 3},
      {57.9999962F, F, 99.99999F},
  };
  Rows rows;
  for (const Row& row : table) {
    for (int k = 0; k < 4; ++k) rows.add(row.t, row.scale, row.rh);
  }
  for (const Row& row : table) rows.add(row.t, row.scale, row.rh);
  expect_rows_as_one_at_a_time(rows);
}

// Weather as it comes: temperatures to a tenth on either scale, humidities
// to a tenth and now and then out of range.
TEST(TemperatureHumidityRows, ObservationsNearlyAllInLanes) {
  std::mt19937_64 random(31);
  std::uniform_int_distribution<int> temperature(-200, 1200);
  std::uniform_int_distribution<int> humidity(-20, 1010);
  Rows rows;
  for (int n = 0; n < 200000; ++n) {
    rows.add(static_cast<float>(temperature(random) / 10.0), random() % 3 ? F : C,
             static_cast<float>(humidity(random) / 10.0));
  }
  const std::size_t extended = expect_rows_as_one_at_a_time(rows);
  EXPECT_LT(extended, rows.size() / 1000);
}

// Every float of a range of Celsius readings, whose Fahrenheit is a float's
// halfway point for one in twenty, and every float of the humidity at a
// temperature where each matters.
TEST(TemperatureHumidityRows, EveryFloatOfRanges) {
  Rows rows;
  for (float t = 20.0F; t < 21.0F; t = std::nextafter(t, 30.0F)) rows.add(t, C, 64.5F);
  for (float rh = 40.0F; rh < 41.0F; rh = std::nextafter(rh, 50.0F)) rows.add(97.3F, F, rh);
  const std::size_t extended = expect_rows_as_one_at_a_time(rows);
  EXPECT_LT(extended, rows.size() / 1000);
}

TEST(TemperatureHumidityRows, NoRowsAndFewerThanALane) {
  Rows rows;
  expect_rows_as_one_at_a_time(rows);
  rows.add(90, F, 70);
  rows.add(3e38F, C, 50);
  rows.add(90, F, 101);
  expect_rows_as_one_at_a_time(rows);
}

// The tests above check the instructions this processor is given; the
// others must give the same rows and the same certainty, lane for lane.
TEST(TemperatureHumidityRows, SameLanesWithEitherInstructions) {
#if defined(__x86_64__) || defined(__i386__)
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 here to compare with";
#else
  GTEST_SKIP() << "no AVX2 here to compare with";
#endif
  std::mt19937_64 random(32);
  std::uniform_real_distribution<double> exponent(-140.0, 128.0);
  std::uniform_real_distribution<float> usual(-30.0F, 130.0F);
  const auto any = [&] {
    const auto wide = static_cast<float>(std::exp2(exponent(random)) * (random() % 2 ? 1 : -1));
    return random() % 2 || !std::isfinite(wide) ? usual(random) : wide;
  };
  constexpr std::size_t N = 4096;
  Rows rows;
  for (std::size_t i = 0; i < N; ++i) rows.add(any(), random() % 2 ? F : C, any());
  const TemperatureHumidityColumns in{rows.temperature, rows.temperature_scale,
                                      rows.relative_humidity};
  std::vector<Real> index[2] = {std::vector<Real>(N), std::vector<Real>(N)};
  std::vector<Fault> faults[2] = {std::vector<Fault>(N), std::vector<Fault>(N)};
  std::vector<Rejection> rejected[2] = {std::vector<Rejection>(N), std::vector<Rejection>(N)};
  std::vector<std::uint32_t> uncertain[2] = {std::vector<std::uint32_t>(N),
                                             std::vector<std::uint32_t>(N)};
  const std::size_t found[2] = {detail::temperature_humidity_lanes(
                                    in, {index[0], faults[0], rejected[0]}, uncertain[0].data()),
                                detail::temperature_humidity_lanes_avx2(
                                    in, {index[1], faults[1], rejected[1]}, uncertain[1].data())};
  ASSERT_EQ(found[0], found[1]);
  ASSERT_GT(found[0], 0U);  // some of each
  ASSERT_LT(found[0], N / 2);
  for (std::size_t k = 0; k < found[0]; ++k) ASSERT_EQ(uncertain[0][k], uncertain[1][k]);
  for (std::size_t i = 0; i < N; ++i) {
    ASSERT_EQ(bits(index[0][i]), bits(index[1][i])) << rows.describe(i);
    ASSERT_EQ(rejected[0][i], rejected[1][i]) << rows.describe(i);
  }
}

}  // namespace
}  // namespace tarnwick
