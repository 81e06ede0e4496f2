#include "calculations/reference_rows.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "calculations/references.h"

// After every other header: the lanes themselves, for their bounds.
#include "calculations/reference_lanes.h"

namespace tarnwick {
namespace {

constexpr auto F = TemperatureScale::FAHRENHEIT;
constexpr auto C = TemperatureScale::CELSIUS;
constexpr auto MPH = SpeedScale::MPH;
constexpr auto KMH = SpeedScale::KMH;
constexpr float BIG = 3e38F;
constexpr float INF = std::numeric_limits<float>::infinity();
constexpr float NAN_ = std::numeric_limits<float>::quiet_NaN();

// The same double, or both NaN (an empty reference).
bool same(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) ||
         (std::isnan(a) && std::isnan(b));
}

// Rows of two readings, each with a scale: a temperature and a second
// reading (a dew point, a wind speed or a humidity).
template <typename SecondScale>
struct Rows {
  std::vector<Real> first;
  std::vector<TemperatureScale> first_scale;
  std::vector<Real> second;
  std::vector<SecondScale> second_scale;

  void add(float a, TemperatureScale a_scale, float b, SecondScale b_scale) {
    first.push_back(Real{a});
    first_scale.push_back(a_scale);
    second.push_back(Real{b});
    second_scale.push_back(b_scale);
  }
  std::size_t size() const { return first.size(); }
  std::string describe(std::size_t i) const {
    char text[96];
    std::snprintf(text, sizeof text, "%a (%d), %a (%d)", static_cast<double>(first[i].value()),
                  static_cast<int>(first_scale[i]), static_cast<double>(second[i].value()),
                  static_cast<int>(second_scale[i]));
    return text;
  }
  // Each row four times over, so that it fills whole lanes, and once more
  // among the others.
  template <typename Row>
  static Rows of(std::initializer_list<Row> table) {
    Rows rows;
    for (const Row& row : table) {
      for (int k = 0; k < 4; ++k) rows.add(row.a, row.a_scale, row.b, row.b_scale);
    }
    for (const Row& row : table) rows.add(row.a, row.a_scale, row.b, row.b_scale);
    return rows;
  }
};

template <typename Inputs>
std::vector<double> one_row_at_a_time(const CalculatorReferences<Inputs>& references,
                                      const std::vector<Inputs>& inputs) {
  const std::size_t n = inputs.size();
  std::vector<double> values(references.columns.size() * n);
  for (std::size_t i = 0; i < n; ++i) {
    ReferenceValues filled;
    filled.fill(std::nullopt);
    references.fill(inputs[i], filled);
    for (std::size_t c = 0; c < references.columns.size(); ++c) {
      values[c * n + i] = reference_decimal(filled[c]);
    }
  }
  return values;
}

template <typename Row>
void expect_same_values(const Row& rows, const std::vector<double>& many,
                        const std::vector<double>& one) {
  ASSERT_EQ(many.size(), one.size());
  for (std::size_t k = 0; k < many.size(); ++k) {
    ASSERT_TRUE(same(many[k], one[k]))
        << rows.describe(k % rows.size()) << " column " << k / rows.size() << ": " << many[k]
        << " against " << one[k];
  }
}

using TemperatureRows = Rows<TemperatureScale>;
using WindRows = Rows<SpeedScale>;
using HumidityRows = Rows<TemperatureScale>;  // the second scale unused

std::size_t expect_relative_humidity(const TemperatureRows& rows) {
  std::vector<double> values(rows.size());
  std::size_t extended = 0;
  fill_relative_humidity_reference_rows(
      {rows.first, rows.first_scale, rows.second, rows.second_scale}, values, &extended);
  std::vector<RelativeHumidityInputs> inputs;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    inputs.push_back(
        {{rows.first[i], rows.first_scale[i]}, {rows.second[i], rows.second_scale[i]}});
  }
  expect_same_values(rows, values, one_row_at_a_time(RELATIVE_HUMIDITY_REFERENCES, inputs));
  return extended;
}

std::size_t expect_windchill(const WindRows& rows) {
  std::vector<double> values(2 * rows.size());
  std::size_t extended = 0;
  fill_windchill_reference_rows({rows.first, rows.first_scale, rows.second, rows.second_scale},
                                values, &extended);
  std::vector<WindchillInputs> inputs;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    inputs.push_back(
        {{rows.first[i], rows.first_scale[i]}, {rows.second[i], rows.second_scale[i]}});
  }
  expect_same_values(rows, values, one_row_at_a_time(WINDCHILL_REFERENCES, inputs));
  return extended;
}

std::size_t expect_heat_index(const HumidityRows& rows) {
  std::vector<double> values(rows.size());
  std::size_t extended = 0;
  fill_temperature_humidity_reference_rows({rows.first, rows.first_scale, rows.second}, values,
                                           &extended);
  std::vector<TemperatureHumidityInputs> inputs;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    inputs.push_back({{rows.first[i], rows.first_scale[i]}, rows.second[i]});
  }
  expect_same_values(rows, values, one_row_at_a_time(TEMPERATURE_HUMIDITY_REFERENCES, inputs));
  return extended;
}

// Air Properties' readings for its dew point: a temperature, a humidity
// reading (a relative humidity or a wet bulb), a station pressure.
struct DewPointRow {
  float t;
  TemperatureScale t_scale;
  float h;
  HumidityScale h_scale;
  float p = 1013.25F;
  PressureScale p_scale = PressureScale::MB;
};
struct DewPointRows {
  std::vector<Real> t, h, p;
  std::vector<TemperatureScale> t_scale;
  std::vector<HumidityScale> h_scale;
  std::vector<PressureScale> p_scale;

  void add(const DewPointRow& row) {
    t.push_back(Real{row.t});
    t_scale.push_back(row.t_scale);
    h.push_back(Real{row.h});
    h_scale.push_back(row.h_scale);
    p.push_back(Real{row.p});
    p_scale.push_back(row.p_scale);
  }
  std::size_t size() const { return t.size(); }
  DewPointColumns columns() const { return {t, t_scale, h, h_scale, p, p_scale}; }
  std::string describe(std::size_t i) const {
    char text[128];
    std::snprintf(text, sizeof text, "%a (%d), %a (%d), %a (%d)", static_cast<double>(t[i].value()),
                  static_cast<int>(t_scale[i]), static_cast<double>(h[i].value()),
                  static_cast<int>(h_scale[i]), static_cast<double>(p[i].value()),
                  static_cast<int>(p_scale[i]));
    return text;
  }
  // Each row four times over, so that it fills whole lanes, and once more
  // among the others.
  static DewPointRows of(std::initializer_list<DewPointRow> table) {
    DewPointRows rows;
    for (const DewPointRow& row : table) {
      for (int k = 0; k < 4; ++k) rows.add(row);
    }
    for (const DewPointRow& row : table) rows.add(row);
    return rows;
  }
};

std::size_t expect_dew_point(const DewPointRows& rows) {
  std::vector<double> values(rows.size());
  std::size_t extended = 0;
  fill_dew_point_reference_rows(rows.columns(), values, &extended);
  std::vector<AirPropertiesInputs> inputs(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    inputs[i].outdoor_temperature = {rows.t[i], rows.t_scale[i]};
    inputs[i].humidity = {rows.h[i], rows.h_scale[i]};
    inputs[i].station_pressure = {rows.p[i], rows.p_scale[i]};
  }
  const std::vector<double> all = one_row_at_a_time(AIR_PROPERTIES_REFERENCES, inputs);
  expect_same_values(
      rows, values,
      std::vector<double>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(rows.size())));
  return extended;
}

struct TwoTemperatures {
  float a;
  TemperatureScale a_scale;
  float b;
  TemperatureScale b_scale;
};
struct TemperatureAndWind {
  float a;
  TemperatureScale a_scale;
  float b;
  SpeedScale b_scale;
};

TEST(ReferenceRows, RelativeHumidityOfHandPickedRows) {
  expect_relative_humidity(TemperatureRows::of<TwoTemperatures>({
      // Ordinary air on each pair of scales; saturated; supersaturated.
      {68, F, 50, F},
      {20, C, 10, C},
      {-10, C, 10, F},
      {95, F, 30, C},
      {15, C, 15, C},
      {40, F, 40, F},
      {10, C, 20, C},
      // Air near the ends of the range the lanes take (100 K and 1000 K),
      // beyond them, and without a value (below 0 K).
      {-173.1F, C, -173.1F, C},
      {-174, C, -150, C},
      {726.8F, C, 20, C},
      {730, C, 700, C},
      {-273.15F, C, 0, C},
      {-300, C, 0, C},
      {-460, F, 0, F},
      // Readings with no value, and huge and tiny ones.
      {INF, F, 50, F},
      {68, F, NAN_, C},
      {BIG, C, 0, C},
      {1e-40F, C, -1e-40F, F},
  }));
}

TEST(ReferenceRows, WindchillOfHandPickedRows) {
  expect_windchill(WindRows::of<TemperatureAndWind>({
      // Ordinary weather on each pair of scales.
      {0, F, 20, MPH},
      {14, F, 15, MPH},
      {-10, C, 24.14016F, KMH},
      {-25.5F, C, 12, MPH},
      {-40, F, 45, KMH},
      // At the edges of the index's range and just beyond: 50 F (10 C,
      // which the long double gives as 50 exactly), 3 mph (4.828032 km/h).
      {50, F, 3, MPH},
      {10, C, 10, MPH},
      {10.0000010F, C, 10, MPH},
      {9.99999905F, C, 10, MPH},
      {50.0000038F, F, 10, MPH},
      {20, F, 2.99999976F, MPH},
      {20, F, 4.828032F, KMH},
      {20, F, 4.82803154F, KMH},
      // Calm, a wind the calculation asks for again, a wind with no value.
      {20, F, 0, MPH},
      {20, F, -5, KMH},
      {20, F, NAN_, MPH},
      {NAN_, C, 10, MPH},
      // Huge and tiny readings.
      {-BIG, F, 10, MPH},
      {-1e10F, C, 1e30F, KMH},
      {-1e-40F, F, BIG, MPH},
      {INF, F, 10, MPH},
      {-INF, F, 10, MPH},
  }));
}

TEST(ReferenceRows, HeatIndexOfHandPickedRows) {
  struct Row {
    float a;
    TemperatureScale a_scale;
    float b;
    TemperatureScale b_scale = F;
  };
  expect_heat_index(HumidityRows::of<Row>({
      // Steadman's form, whose exact value is a half hundredth for these:
      // 69.755, 68.965, 79.185 and 75.415; the long double is a little off
      // either way, and so is a double.
      {70, F, 65},
      {68, F, 95},
      {79, F, 55},
      {76, F, 45},
      {20, C, 50},
      // Either side of the mean of 80 F, the regression, and its
      // adjustments for dry and humid air, at and beyond their edges.
      {79.5F, F, 70},
      {80, F, 40},
      {95, F, 50},
      {30, C, 70},
      {80, F, 10},
      {95, F, 5},
      {112, F, 12.9F},
      {112.000008F, F, 12.9F},
      {78, F, 0},
      {96, F, 13},
      {82, F, 90},
      {87, F, 85.0000076F},
      {87.0000076F, F, 95},
      {85, F, 85},
      {30.5555553F, C, 95},
      {44.4444427F, C, 5},
      {26.6666679F, C, 5},
      // Humidities the calculation asks for again (the references take
      // them as they are), readings with no value, huge and tiny ones.
      {90, F, 150},
      {90, F, -20},
      {NAN_, F, 50},
      {90, F, INF},
      {BIG, C, 50},
      {1e20F, F, 1e20F},
      {-1e-40F, C, 1e-40F},
  }));
}

TEST(ReferenceRows, DewPointOfHandPickedRows) {
  constexpr auto PERCENT = HumidityScale::PERCENT;
  constexpr auto WET_F = HumidityScale::WET_BULB_F;
  constexpr auto WET_C = HumidityScale::WET_BULB_C;
  constexpr auto INHG = PressureScale::INHG;
  expect_dew_point(DewPointRows::of({
      // Ordinary air from a relative humidity and from a wet bulb, on each
      // scale; saturated and supersaturated air.
      {68, F, 50, PERCENT},
      {20, C, 65, PERCENT},
      {-30, C, 80, PERCENT},
      {95, F, 60, WET_F},
      {30, C, 21, WET_C, 29.92F, INHG},
      {10, C, 4, WET_C, 850},
      {15, C, 100, PERCENT},
      {15, C, 120, PERCENT},
      {15, C, 17, WET_C},
      // Vapor pressures at and past the ends of the span, 150 K and 400 K,
      // and none at all.
      {-120, C, 100, PERCENT},
      {-123.15F, C, 100, PERCENT},
      {126.85F, C, 100, PERCENT},
      {20, C, 1e4F, PERCENT},
      {20, C, 1e-6F, PERCENT},
      {20, C, 0, PERCENT},
      {20, C, -5, PERCENT},
      {30, C, -20, WET_C},
      {30, C, 10, WET_C, -1000},
      // Readings with no value, huge and tiny ones.
      {INF, F, 50, PERCENT},
      {68, F, NAN_, PERCENT},
      {68, F, 60, WET_F, INF},
      {BIG, C, 50, PERCENT},
      {20, C, BIG, WET_C},
      {1e-40F, C, 1e-40F, PERCENT},
  }));
}

// The dew point's search holds the one-row fill's root within
// DEW_POINT_SEARCH_ERROR of the exact one where Goff-Gratch's bound is
// below 2^-40 of it, at every temperature of the span searched.
TEST(ReferenceRows, GoffGratchBoundWithinTheDewPointSearch) {
  double largest = 0;
  for (double t = 150; t <= 400; t += 4 * 0x1p-10) {
    const lanes::Doubles four{t, t + 0x1p-10, t + 2 * 0x1p-10, t + 3 * 0x1p-10};
    const lanes::Bounded e_s =
        detail::goff_gratch_of_ratio(lanes::exact(four) / lanes::Decimal{273.16});
    for (int k = 0; k < lanes::WIDTH; ++k) largest = std::max(largest, e_s.error[k] / e_s.value[k]);
  }
  EXPECT_LT(largest, 0x1p-40);
}

// Weather as it comes, to a tenth on either scale: nearly every row in
// lanes (the heat index leaves Steadman's half hundredths, about one row
// in a few hundred, to the long double).
TEST(ReferenceRows, ObservationsNearlyAllInLanes) {
  std::mt19937_64 random(41);
  std::uniform_int_distribution<int> temperature(-300, 1200);
  std::uniform_int_distribution<int> second(0, 1000);
  const auto scale = [&] { return random() % 3 ? F : C; };
  TemperatureRows moist;
  WindRows windy;
  HumidityRows humid;
  for (int n = 0; n < 100000; ++n) {
    const int t = temperature(random);
    const int dew_point = t - second(random) / 2;  // in tenths, as t
    moist.add(static_cast<float>(t / 10.0), scale(), static_cast<float>(dew_point / 10.0), scale());
    windy.add(static_cast<float>((t - 700) / 10.0), scale(),
              static_cast<float>(second(random) / 10.0), random() % 3 ? MPH : KMH);
    humid.add(static_cast<float>(t / 10.0), scale(), static_cast<float>(second(random) / 10.0), F);
  }
  EXPECT_LT(expect_relative_humidity(moist), moist.size() / 1000);
  EXPECT_LT(expect_windchill(windy), windy.size() / 1000);
  EXPECT_LT(expect_heat_index(humid), humid.size() / 100);

  DewPointRows dewy;
  std::uniform_int_distribution<int> humidity(10, 1000);
  std::uniform_int_distribution<int> pressure(9000, 10400);
  for (int n = 0; n < 20000; ++n) {
    const int t = temperature(random) / 3;
    const bool wet = random() % 4 == 0;
    const int h = wet ? t - humidity(random) / 10 : humidity(random);
    dewy.add({static_cast<float>(t / 10.0), C, static_cast<float>(h / 10.0),
              wet ? HumidityScale::WET_BULB_C : HumidityScale::PERCENT,
              static_cast<float>(pressure(random) / 10.0)});
  }
  EXPECT_LT(expect_dew_point(dewy), dewy.size() / 1000);
}

// The tests above check the instructions this processor is given; the
// others must give the same values and the same certainty, lane for lane.
TEST(ReferenceRows, SameLanesWithEitherInstructions) {
#if defined(__x86_64__) || defined(__i386__)
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 here to compare with";
#else
  GTEST_SKIP() << "no AVX2 here to compare with";
#endif
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> exponent(-140.0, 128.0);
  std::uniform_real_distribution<float> usual(-100.0F, 150.0F);
  const auto any = [&] {
    const auto wide = static_cast<float>(std::exp2(exponent(random)) * (random() % 2 ? 1 : -1));
    return random() % 2 || !std::isfinite(wide) ? usual(random) : wide;
  };
  constexpr std::size_t N = 4096;
  TemperatureRows two;
  WindRows windy;
  for (std::size_t i = 0; i < N; ++i) {
    two.add(any(), random() % 2 ? F : C, any(), random() % 2 ? F : C);
    windy.add(two.first[i].value(), two.first_scale[i], two.second[i].value(),
              random() % 2 ? MPH : KMH);
  }
  const auto compare = [&](const auto& run) {
    std::vector<double> values[2] = {std::vector<double>(2 * N), std::vector<double>(2 * N)};
    std::vector<std::uint32_t> uncertain[2] = {std::vector<std::uint32_t>(N),
                                               std::vector<std::uint32_t>(N)};
    const std::size_t found[2] = {
        run(detail::REFERENCE_LANES, values[0], uncertain[0].data()),
        run(detail::REFERENCE_LANES_AVX2, values[1], uncertain[1].data())};
    ASSERT_EQ(found[0], found[1]);
    ASSERT_GT(found[0], 0U);  // some of each
    ASSERT_LT(found[0], N);
    for (std::size_t k = 0; k < found[0]; ++k) ASSERT_EQ(uncertain[0][k], uncertain[1][k]);
    std::vector<bool> certain(N, true);
    for (std::size_t k = 0; k < found[0]; ++k) certain[uncertain[0][k]] = false;
    for (std::size_t k = 0; k < 2 * N; ++k) {
      if (certain[k % N]) {
        ASSERT_TRUE(same(values[0][k], values[1][k])) << two.describe(k % N);
      }
    }
  };
  compare(
      [&](const detail::ReferenceLanes& lanes, std::span<double> values, std::uint32_t* uncertain) {
        return lanes.relative_humidity({two.first, two.first_scale, two.second, two.second_scale},
                                       values.first(N), uncertain);
      });
  compare(
      [&](const detail::ReferenceLanes& lanes, std::span<double> values, std::uint32_t* uncertain) {
        return lanes.windchill({windy.first, windy.first_scale, windy.second, windy.second_scale},
                               values.first(N), values.subspan(N, N), uncertain);
      });
  compare([&](const detail::ReferenceLanes& lanes, std::span<double> values,
              std::uint32_t* uncertain) {
    return lanes.heat_index({two.first, two.first_scale, two.second}, values.first(N), uncertain);
  });
  DewPointRows dewy;
  for (std::size_t i = 0; i < N; ++i) {
    const float h = random() % 2 ? usual(random) / 1.5F : any();
    dewy.add({two.first[i].value() / 2, two.first_scale[i], h,
              static_cast<HumidityScale>(random() % 3), 1013.25F + usual(random)});
  }
  compare(
      [&](const detail::ReferenceLanes& lanes, std::span<double> values, std::uint32_t* uncertain) {
        return lanes.dew_point(dewy.columns(), values.first(N), uncertain);
      });
}

}  // namespace
}  // namespace tarnwick
