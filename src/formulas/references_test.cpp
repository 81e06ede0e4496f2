#include "formulas/references.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <string>
#include <vector>

namespace tarnwick {
namespace {

// EXPECT_NEAR at extended precision.
::testing::AssertionResult close_to(Extended actual, Extended expected, Extended tolerance) {
  if (abs(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << std::setprecision(21) << actual.to_double() << " is not within "
         << tolerance.to_double() << " of " << expected.to_double();
}
#define EXPECT_CLOSE(actual, expected, tolerance) \
  EXPECT_TRUE(close_to((actual), (expected), (tolerance)))

// Saturation vapor pressure over water as the Smithsonian Meteorological
// Tables print it (their Goff-Gratch is the 1946 form referred to the steam
// point, which lies within 0.02 % of the 1957 form at these temperatures).
TEST(ReferenceFormulas, GoffGratchAgreesWithTheSaturationTable) {
  struct Row {
    int celsius;
    Extended hpa;
  };
  for (const Row row :
       {Row{-30, 0.5088_ext}, Row{-20, 1.2540_ext}, Row{-10, 2.8627_ext}, Row{0, 6.1078_ext},
        Row{10, 12.272_ext}, Row{20, 23.373_ext}, Row{30, 42.430_ext}, Row{40, 73.777_ext}}) {
    SCOPED_TRACE(row.celsius);
    EXPECT_CLOSE(goff_gratch_vapor_pressure(row.celsius + ZERO_CELSIUS_K), row.hpa,
                 2.5e-4_ext * row.hpa);
  }
  // At the triple point every term but the constant vanishes: 10^0.78614.
  EXPECT_CLOSE(goff_gratch_vapor_pressure(273.16_ext), 6.11139_ext, 1e-5_ext);
}

TEST(ReferenceFormulas, DewPointInvertsTheSaturationVaporPressure) {
  for (const Extended t : {-40.0_ext, -5.5_ext, 0.0_ext, 21.25_ext, 45.0_ext}) {
    SCOPED_TRACE(std::to_string(t.to_double()));
    const std::optional<Extended> t_d =
        goff_gratch_dew_point(goff_gratch_vapor_pressure(t + ZERO_CELSIUS_K));
    ASSERT_TRUE(t_d.has_value());
    EXPECT_CLOSE(*t_d - ZERO_CELSIUS_K, t, 1e-9_ext);
    EXPECT_CLOSE(wmo_relative_humidity(t, t), 100, 1e-12_ext);
  }
  // 20 C at 50 %: a dew point of 9.3 C, as every dew-point table has it.
  ASSERT_TRUE(wmo_dew_point(20, 50).has_value());
  EXPECT_CLOSE(*wmo_dew_point(20, 50), 9.3_ext, 0.05_ext);
  EXPECT_CLOSE(wmo_relative_humidity(20, *wmo_dew_point(20, 50)), 50, 1e-9_ext);
  // No vapor, no dew point; nor one beyond the span searched.
  EXPECT_FALSE(wmo_dew_point(20, 0).has_value());
  EXPECT_FALSE(goff_gratch_dew_point(-1).has_value());
  EXPECT_FALSE(goff_gratch_dew_point(1e9_ext).has_value());
}

TEST(ReferenceFormulas, PsychrometerEquationAndItsWetBulb) {
  // 20 C dry, 15 C wet at 1000 hPa: the depression term by hand,
  // 6.6e-4 x 1000 x 5 x (1 + 0.00115 x 15) = 3.356925 hPa.
  const Extended e_w = goff_gratch_vapor_pressure(15 + ZERO_CELSIUS_K);
  EXPECT_CLOSE(psychrometer_vapor_pressure(20, 15, 1000), e_w - 3.356925_ext, 1e-12_ext);
  // A wet bulb at the air temperature reads saturated air, at any pressure.
  EXPECT_CLOSE(psychrometer_vapor_pressure(20, 20, 700), goff_gratch_vapor_pressure(293.15_ext),
               1e-12_ext);
  // The wet bulb of that vapor pressure is the reading back.
  for (const Extended p : {700.0_ext, 1000.0_ext, 1050.0_ext}) {
    const std::optional<Extended> t_w =
        psychrometer_wet_bulb(20, psychrometer_vapor_pressure(20, 15, p), p);
    ASSERT_TRUE(t_w.has_value());
    EXPECT_CLOSE(*t_w, 15, 1e-9_ext);
  }
  // Air at absolute zero has no wet bulb.
  EXPECT_FALSE(psychrometer_wet_bulb(-300, 1, 1000).has_value());
}

// U.S. Standard Atmosphere, 1976, its table at geometric heights.
TEST(ReferenceFormulas, StandardAtmosphereAsItsTablePrintsIt) {
  struct Row {
    Extended z;
    Extended kelvin;
    Extended hpa;
    Extended density;
  };
  for (const Row row :
       {Row{0, 288.150_ext, 1013.25_ext, 1.2250_ext}, Row{500, 284.900_ext, 954.61_ext, 1.1673_ext},
        Row{1000, 281.651_ext, 898.76_ext, 1.1117_ext},
        Row{1500, 278.402_ext, 845.60_ext, 1.0581_ext},
        Row{2000, 275.154_ext, 795.01_ext, 1.0066_ext},
        Row{3000, 268.659_ext, 701.21_ext, 0.90925_ext}}) {
    SCOPED_TRACE(std::to_string(row.z.to_double()));
    const StandardAtmosphere1976 air = us_standard_atmosphere_1976(row.z);
    EXPECT_CLOSE(air.temperature, row.kelvin, 0.0005_ext);
    EXPECT_CLOSE(air.pressure, row.hpa, 0.005_ext);
    // Its density is that of dry air at its pressure and temperature.
    EXPECT_CLOSE(moist_air_density(air.pressure, air.temperature - ZERO_CELSIUS_K, 0), row.density,
                 0.00005_ext);
  }
}

TEST(ReferenceFormulas, MoistAirIsLighterThanDryAir) {
  // 30 C at 1000 hPa with 30 hPa of vapor, by hand: 970 hPa of dry air at
  // R = 287.053 and 30 hPa of vapor at R = 461.515, over 303.15 K.
  EXPECT_CLOSE(moist_air_density(1000, 30, 30), 1.11469_ext + 0.02144_ext, 0.00002_ext);
  EXPECT_LT(moist_air_density(1000, 30, 30), moist_air_density(1000, 30, 0));
  EXPECT_TRUE(isnan(moist_air_density(1000, -273.15_ext, 0)));
  EXPECT_TRUE(isnan(moist_air_density(0, 20, 0)));
}

TEST(ReferenceFormulas, HypsometricReductionBothWays) {
  // The standard atmosphere's own station at 1000 m reduces to its sea level.
  const StandardAtmosphere1976 air = us_standard_atmosphere_1976(1000);
  EXPECT_CLOSE(hypsometric_sea_level_pressure(air.pressure, air.temperature - ZERO_CELSIUS_K, 1000),
               1013.25_ext, 0.05_ext);
  // 29.92 in at 1000 ft and 59 F; and 1013.25 mb over a station at 200 m at 80 F.
  EXPECT_CLOSE(hypsometric_sea_level_pressure(29.92_ext * HPA_PER_INHG_STANDARD, 15,
                                              1000 * METRES_PER_FOOT_EXACT),
               1050.36_ext, 0.005_ext);
  EXPECT_CLOSE(hypsometric_station_pressure(1013.25_ext, reference_celsius(80), 200), 990.47_ext,
               0.005_ext);
  // Each undoes the other; at elevation 0 both are the pressure given.
  EXPECT_CLOSE(
      hypsometric_station_pressure(hypsometric_sea_level_pressure(850, -5, 1500), -5, 1500), 850,
      1e-12_ext);
  EXPECT_EQ(hypsometric_sea_level_pressure(990, 40, 0), 990);
  EXPECT_TRUE(isnan(hypsometric_station_pressure(1013.25_ext, -300, 200)));
}

// The NWS wind chill chart, in whole degrees F: rows of wind in mph, columns
// of temperature from 40 down to -45 F.
TEST(ReferenceFormulas, WindChillAsTheNwsChartPrintsIt) {
  struct Row {
    int mph;
    int chill[18];
  };
  const Row chart[] = {
      {5, {36, 31, 25, 19, 13, 7, 1, -5, -11, -16, -22, -28, -34, -40, -46, -52, -57, -63}},
      {10, {34, 27, 21, 15, 9, 3, -4, -10, -16, -22, -28, -35, -41, -47, -53, -59, -66, -72}},
      {20, {30, 24, 17, 11, 4, -2, -9, -15, -22, -29, -35, -42, -48, -55, -61, -68, -74, -81}},
      {60, {25, 17, 10, 3, -4, -11, -19, -26, -33, -40, -48, -55, -62, -69, -76, -84, -91, -98}},
  };
  for (const Row& row : chart) {
    for (int column = 0; column < 18; ++column) {
      const int t = 40 - 5 * column;
      SCOPED_TRACE(std::to_string(t) + " F, " + std::to_string(row.mph) + " mph");
      const std::optional<Extended> chill = nws_wind_chill(t, row.mph);
      ASSERT_TRUE(chill.has_value());
      EXPECT_EQ(round(*chill).to_integer(), row.chill[column]);
    }
  }
  // Defined at 50 F and below, in winds of 3 mph and more.
  EXPECT_TRUE(nws_wind_chill(50, 3).has_value());
  EXPECT_FALSE(nws_wind_chill(50.5_ext, 10).has_value());
  EXPECT_FALSE(nws_wind_chill(0, 2.9_ext).has_value());
}

// The NWS heat index chart, in whole degrees F, from 80 F in steps of 2 F,
// up to the last cell the chart shows (137 F or less).
TEST(ReferenceFormulas, HeatIndexAsTheNwsChartPrintsIt) {
  struct Row {
    int humidity;
    std::vector<int> index;
  };
  const Row chart[] = {
      {40, {80, 81, 83, 85, 88, 91, 94, 97, 101, 105, 109, 114, 119, 124, 130, 136}},
      {50, {81, 83, 85, 88, 91, 95, 99, 103, 108, 113, 118, 124, 131}},
      {60, {82, 84, 88, 91, 95, 100, 105, 110, 116, 123, 129, 137}},
      {70, {83, 86, 90, 95, 100, 106, 112, 119, 126, 134}},
      {80, {84, 89, 94, 100, 106, 113, 121, 129}},
      {90, {86, 91, 98, 105, 113, 122, 131}},
      {100, {87, 95, 103, 112, 121, 132}},
  };
  for (const Row& row : chart) {
    for (std::size_t column = 0; column < row.index.size(); ++column) {
      const int t = 80 + 2 * static_cast<int>(column);
      SCOPED_TRACE(std::to_string(t) + " F, " + std::to_string(row.humidity) + " %");
      EXPECT_EQ(round(rothfusz_heat_index(t, row.humidity)).to_integer(), row.index[column]);
      // No adjustment applies up to 85 %: the operational index is the chart's.
      if (row.humidity <= 85) {
        EXPECT_EQ(round(nws_heat_index(t, row.humidity)).to_integer(), row.index[column]);
      }
    }
  }
}

TEST(ReferenceFormulas, HeatIndexAdjustmentsAndSimpleForm) {
  // Dry air: (13 - 10) / 4 x sqrt((17 - |95 - 95|) / 17) = 0.75 taken off.
  EXPECT_CLOSE(nws_heat_index(95, 10), rothfusz_heat_index(95, 10) - 0.75_ext, 1e-12_ext);
  // Humid air: (95 - 85) / 10 x (87 - 85) / 5 = 0.4 added.
  EXPECT_CLOSE(nws_heat_index(85, 95), rothfusz_heat_index(85, 95) + 0.4_ext, 1e-12_ext);
  // Outside both ranges nothing is adjusted.
  EXPECT_EQ(nws_heat_index(113, 10), rothfusz_heat_index(113, 10));
  EXPECT_EQ(nws_heat_index(88, 95), rothfusz_heat_index(88, 95));
  // Below 80 F on the mean of the simple form and the temperature, the simple
  // form: 70 F at 50 %, 0.5 (70 + 61 + 2.4 + 4.7) = 69.05.
  EXPECT_CLOSE(nws_heat_index(70, 50), 69.05_ext, 1e-12_ext);
  // 79 F at 40 %: simple 78.48, mean 78.74, still the simple form.
  EXPECT_CLOSE(nws_heat_index(79, 40), 78.48_ext, 1e-12_ext);
}

TEST(ReferenceFormulas, ThomsIndexByHand) {
  // 80 F dry, 70 F wet: 0.4 x 150 + 15.
  EXPECT_CLOSE(thom_discomfort_index(80, 70), 75, 1e-15_ext);
}

TEST(ReferenceFormulas, BoltonLiftingCondensationLevel) {
  // 300 K with a dew point of 290 K, eq. 15 by hand:
  // 1 / (1 / 234 + ln(300 / 290) / 800) + 56 = 287.70 K.
  const Extended t_lcl = bolton_lcl_temperature(300, 290);
  EXPECT_CLOSE(t_lcl, 287.70_ext, 0.005_ext);
  // Eq. 22 from the relative humidity agrees within the 0.1 K Bolton gives
  // for his three forms.
  const Extended rh = 100 * goff_gratch_vapor_pressure(290) / goff_gratch_vapor_pressure(300);
  EXPECT_CLOSE(bolton_lcl_temperature_from_humidity(300, rh), t_lcl, 0.1_ext);
  // Saturated air is at its LCL.
  EXPECT_CLOSE(bolton_lcl_temperature(288, 288), 288, 1e-12_ext);
  EXPECT_CLOSE(bolton_lcl_temperature_from_humidity(288, 100), 288, 1e-12_ext);
  EXPECT_CLOSE(bolton_lcl_pressure(288, 1000, 288, 10), 1000, 1e-12_ext);
  // Dry air (r = 0): Poisson with 1 / 0.2854; 12.30 K cooler is
  // 1000 x (287.70 / 300) ^ 3.5039 = 863.6 hPa.
  EXPECT_CLOSE(bolton_lcl_pressure(300, 1000, t_lcl, 0), 863.6_ext, 0.05_ext);
  // 12.30 K along the dry adiabat is 1261 m.
  EXPECT_CLOSE(dry_adiabatic_rise(300, t_lcl), 1261, 0.5_ext);
  // 622 e / (p - e): 10 hPa in 1000 hPa.
  EXPECT_CLOSE(mixing_ratio_of(10, 1000), 6.2828_ext, 0.00005_ext);
}

}  // namespace
}  // namespace tarnwick
