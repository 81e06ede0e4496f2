#include "calculations/windchill_rows.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "calculations/windchill.h"

namespace tarnwick {
namespace {

constexpr auto F = TemperatureScale::FAHRENHEIT;
constexpr auto C = TemperatureScale::CELSIUS;
constexpr auto MPH = SpeedScale::MPH;
constexpr auto KMH = SpeedScale::KMH;

struct Rows {
  std::vector<Real> temperature;
  std::vector<TemperatureScale> temperature_scale;
  std::vector<Real> wind_speed;
  std::vector<SpeedScale> wind_speed_scale;

  void add(float t, TemperatureScale t_scale, float v, SpeedScale v_scale) {
    temperature.push_back(Real{t});
    temperature_scale.push_back(t_scale);
    wind_speed.push_back(Real{v});
    wind_speed_scale.push_back(v_scale);
  }
  std::size_t size() const { return temperature.size(); }
  std::string describe(std::size_t i) const {
    char text[128];
    std::snprintf(text, sizeof text, "%a %s, %a %s", static_cast<double>(temperature[i].value()),
                  temperature_scale[i] == F ? "F" : "C", static_cast<double>(wind_speed[i].value()),
                  wind_speed_scale[i] == MPH ? "mph" : "km/h");
    return text;
  }
};

std::uint32_t bits(Real r) { return std::bit_cast<std::uint32_t>(r.value()); }

// Every row as calculate_windchill gives it, to the bit, with the same
// fault and rejection; returns how many rows took the extended way.
std::size_t expect_rows_as_one_at_a_time(const Rows& rows) {
  const std::size_t n = rows.size();
  std::vector<Real> f(n), c(n);
  std::vector<Fault> faults(n);
  std::vector<Rejection> rejected(n);
  std::size_t extended = 0;
  calculate_windchill_rows(
      {rows.temperature, rows.temperature_scale, rows.wind_speed, rows.wind_speed_scale},
      {f, c, faults, rejected}, &extended);
  for (std::size_t i = 0; i < n; ++i) {
    const WindchillResults one =
        calculate_windchill({{rows.temperature[i], rows.temperature_scale[i]},
                             {rows.wind_speed[i], rows.wind_speed_scale[i]}});
    EXPECT_EQ(faults[i].text(), one.fault.text()) << rows.describe(i);
    EXPECT_EQ(rejected[i], one.rejected) << rows.describe(i);
    const bool calculated = !one.fault && one.rejected == Rejection::NONE;
    EXPECT_EQ(bits(f[i]), calculated ? bits(one.windchill) : 0U)
        << rows.describe(i) << ": " << f[i].value() << " against " << one.windchill.value();
    EXPECT_EQ(bits(c[i]), calculated ? bits(one.windchill_c) : 0U)
        << rows.describe(i) << ": " << c[i].value() << " against " << one.windchill_c.value();
    if (testing::Test::HasFailure()) break;
  }
  return extended;
}

// Rows on every scale, at every place a step changes its way, each four
// times over so that it fills whole lanes, and once more among the others.
TEST(WindchillRows, HandPickedRowsAsTheOneRowCalculation) {
  constexpr float BIG = 3e38F;
  constexpr float MAX = std::numeric_limits<float>::max();
  constexpr float INF = std::numeric_limits<float>::infinity();
  constexpr float NAN_ = std::numeric_limits<float>::quiet_NaN();
  struct Row {
    float t;
    TemperatureScale t_scale;
    float v;
    SpeedScale v_scale;
  };
  const Row table[] = {
      // Ordinary weather on each pair of scales.
      {0, F, 20, MPH},
      {14, F, 15, MPH},
      {-10, C, 24.14016F, KMH},
      {-25.5F, C, 12, MPH},
      {-40, F, 45, KMH},
      {50, F, 3, MPH},
      // Windchills whose exact value is so near a float's halfway point that
      // the same operations in double round the other way.
      {-3.00000644F, F, 8.09998512F, MPH},
      {32.8000565F, F, 77.6999435F, MPH},
      // No wind, on either scale (0 km/h is 0 mph exactly), and -0.
      {40, F, 0, MPH},
      {-40, C, 0, KMH},
      {20, F, -0.0F, MPH},
      {20, C, -0.0F, KMH},
      // At and above 91.4 F the windchill is the temperature. A windchill
      // whose Celsius is a float's halfway point (-27.1708355 F), and
      // Celsius readings whose Fahrenheit is one (46.7 C, 20.0000191 C and
      // 5 x 2^-19 C); tiny ones (32 F) and one too large for the exact way.
      {91.4F, F, 10, MPH},
      {100, F, 10, MPH},
      {8.00000095F, F, 20, MPH},
      {46.7F, C, 94.8F, MPH},
      {20.0000191F, C, 3, KMH},
      {5 * 0x1p-19F, C, 5, MPH},
      {-17.5F, C, 5, MPH},
      {1e-30F, C, 7, MPH},
      {-1e-7F, C, 7, MPH},
      {1e16F, C, 1, MPH},
      // Winds that the dialogue asks for again, with a temperature fault
      // first where there is one.
      {20, F, -1, MPH},
      {20, F, -0.5F, KMH},
      {20, C, -1e-45F, MPH},
      {BIG, C, -1, MPH},
      // Faults: a Celsius temperature too large for a Real in F; windchills
      // too large; readings with no value.
      {BIG, C, 5, MPH},
      {MAX, C, 0, KMH},
      {-BIG, F, 1e38F, MPH},
      {MAX, F, MAX, KMH},
      {INF, F, 5, MPH},
      {20, F, INF, MPH},
      {NAN_, C, 5, MPH},
      {20, F, NAN_, KMH},
      // Tiny and huge values, the subnormal ones included.
      {1e-45F, F, 1e-45F, MPH},
      {-1e-40F, F, 1e-45F, KMH},
      {1e-30F, F, 1e-20F, KMH},
      {1e30F, F, 1e-30F, MPH},
      {-1e20F, C, 1e15F, KMH},
      {32, F, 1e10F, MPH},
  };
  Rows rows;
  for (const Row& row : table) {
    for (int k = 0; k < 4; ++k) rows.add(row.t, row.t_scale, row.v, row.v_scale);
  }
  for (const Row& row : table) rows.add(row.t, row.t_scale, row.v, row.v_scale);
  expect_rows_as_one_at_a_time(rows);
}

// Weather as it comes: temperatures to a tenth on either scale, winds to a
// tenth on either scale, calm now and then.
TEST(WindchillRows, ObservationsNearlyAllInLanes) {
  std::mt19937_64 random(21);
  std::uniform_int_distribution<int> temperature(-500, 600);
  std::uniform_int_distribution<int> wind(0, 800);
  Rows rows;
  for (int n = 0; n < 200000; ++n) {
    rows.add(static_cast<float>(temperature(random) / 10.0), random() % 3 ? F : C,
             random() % 10 ? static_cast<float>(wind(random) / 10.0) : 0.0F,
             random() % 3 ? MPH : KMH);
  }
  const std::size_t extended = expect_rows_as_one_at_a_time(rows);
  EXPECT_LT(extended, rows.size() / 1000);
}

// Every float in ranges where the conversions' exact values are often a
// float's halfway point: windchills from -27.2 to -25.8 F, whose Celsius is
// one for one in eighteen, and Celsius readings from 20 C, whose Fahrenheit
// is one for one in twenty.
TEST(WindchillRows, EveryFloatOfRangesFullOfHalfwayPoints) {
  Rows rows;
  for (float t = 8.0F; t < 9.0F; t = std::nextafter(t, 10.0F)) rows.add(t, F, 20, MPH);
  for (float t = 20.0F; t < 20.5F; t = std::nextafter(t, 30.0F)) rows.add(t, C, 10, KMH);
  const std::size_t extended = expect_rows_as_one_at_a_time(rows);
  EXPECT_LT(extended, rows.size() / 1000);
}

TEST(WindchillRows, NoRowsAndFewerThanALane) {
  Rows rows;
  expect_rows_as_one_at_a_time(rows);
  rows.add(0, F, 20, MPH);
  rows.add(3e38F, C, 5, MPH);
  rows.add(20, F, -1, MPH);
  expect_rows_as_one_at_a_time(rows);
}

// The tests above check the instructions this processor is given; the
// others must give the same rows and the same certainty, lane for lane.
TEST(WindchillRows, SameLanesWithEitherInstructions) {
#if defined(__x86_64__) || defined(__i386__)
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 here to compare with";
#else
  GTEST_SKIP() << "no AVX2 here to compare with";
#endif
  std::mt19937_64 random(22);
  std::uniform_real_distribution<double> exponent(-140.0, 128.0);
  std::uniform_real_distribution<float> usual(-100.0F, 150.0F);
  const auto any = [&] {
    const auto wide = static_cast<float>(std::exp2(exponent(random)) * (random() % 2 ? 1 : -1));
    return random() % 2 || !std::isfinite(wide) ? usual(random) : wide;
  };
  constexpr std::size_t N = 4096;
  Rows rows;
  for (std::size_t i = 0; i < N; ++i) {
    rows.add(any(), random() % 2 ? F : C, any(), random() % 2 ? MPH : KMH);
  }
  const WindchillColumns in{rows.temperature, rows.temperature_scale, rows.wind_speed,
                            rows.wind_speed_scale};
  std::vector<Real> f[2] = {std::vector<Real>(N), std::vector<Real>(N)};
  std::vector<Real> c[2] = {std::vector<Real>(N), std::vector<Real>(N)};
  std::vector<Fault> faults[2] = {std::vector<Fault>(N), std::vector<Fault>(N)};
  std::vector<Rejection> rejected[2] = {std::vector<Rejection>(N), std::vector<Rejection>(N)};
  std::vector<std::uint32_t> uncertain[2] = {std::vector<std::uint32_t>(N),
                                             std::vector<std::uint32_t>(N)};
  const std::size_t found[2] = {
      detail::windchill_lanes(in, {f[0], c[0], faults[0], rejected[0]}, uncertain[0].data()),
      detail::windchill_lanes_avx2(in, {f[1], c[1], faults[1], rejected[1]}, uncertain[1].data())};
  ASSERT_EQ(found[0], found[1]);
  ASSERT_GT(found[0], 0U);  // some of each
  ASSERT_LT(found[0], N / 2);
  for (std::size_t k = 0; k < found[0]; ++k) ASSERT_EQ(uncertain[0][k], uncertain[1][k]);
  for (std::size_t i = 0; i < N; ++i) {
    ASSERT_EQ(bits(f[0][i]), bits(f[1][i])) << rows.describe(i);
    ASSERT_EQ(bits(c[0][i]), bits(c[1][i])) << rows.describe(i);
    ASSERT_EQ(rejected[0][i], rejected[1][i]) << rows.describe(i);
  }
}

}  // namespace
}  // namespace tarnwick
