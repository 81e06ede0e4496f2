/*
 * Pins how a numeric answer to a scale question turns into a scale, which readings are accepted,
 * and two shared unit conversions. The first test runs a single table of answers through nine
 * choice functions, so one row shows where the questions disagree. The other tests call the
 * functions directly, and no state passes between tests.
 */
#include "calculations/readings.h"

#include <gtest/gtest.h>

#include <optional>

namespace tarnwick {
namespace {

// Each question's own rule for the scale choice, as the dialogues always had it.
TEST(ScaleChoices, EachQuestionKeepsItsOwnRule) {
  using T = TemperatureScale;
  using S = SpeedScale;
  using P = PressureScale;
  using H = HumidityScale;
  using E = ElevationScale;
  const auto none = std::nullopt;
  struct Case {
    float choice;
    std::optional<E> elevation;
    std::optional<T> dry_bulb, humidity_scale, exact;
    std::optional<S> windchill_wind, air_wind;
    std::optional<P> air_pressure, exact_pressure;
    std::optional<H> air_humidity;
  };
  // The 1.5 row separates the rules: dry_bulb takes it as Fahrenheit, humidity_scale as Celsius,
  // and the two exact choices give no scale. At 0 and -1 the air-properties wind, pressure and
  // humidity choices still give a scale where the others give none.
  const Case cases[] = {
      {1.0F, E::FEET, T::FAHRENHEIT, T::FAHRENHEIT, T::FAHRENHEIT, S::MPH, S::MPH, P::INHG, P::INHG,
       H::PERCENT},
      {2.0F, E::METRES, T::CELSIUS, T::CELSIUS, T::CELSIUS, S::KMH, S::KMH, P::MB, P::MB,
       H::WET_BULB_F},
      {1.5F, E::METRES, T::FAHRENHEIT, T::CELSIUS, none, S::MPH, S::MPH, P::MB, none,
       H::WET_BULB_C},
      {3.0F, none, none, none, none, none, none, none, none, H::WET_BULB_C},
      {4.0F, none, none, none, none, none, none, none, none, none},
      {0.0F, none, none, none, none, none, S::MPH, P::MB, none, H::WET_BULB_C},
      {-1.0F, none, none, none, none, none, S::MPH, P::MB, none, H::WET_BULB_C},
  };
  for (const Case& c : cases) {
    // Names the answer in a failure message, since the rows share the same expectations.
    SCOPED_TRACE(c.choice);
    const Real choice{c.choice};
    EXPECT_EQ(elevation_choice(choice), c.elevation);
    EXPECT_EQ(dry_bulb_choice(choice), c.dry_bulb);
    EXPECT_EQ(relative_humidity_choice(choice), c.humidity_scale);
    EXPECT_EQ(exact_temperature_choice(choice), c.exact);
    EXPECT_EQ(windchill_wind_choice(choice), c.windchill_wind);
    EXPECT_EQ(air_properties_wind_choice(choice), c.air_wind);
    EXPECT_EQ(air_properties_pressure_choice(choice), c.air_pressure);
    EXPECT_EQ(exact_pressure_choice(choice), c.exact_pressure);
    EXPECT_EQ(air_properties_humidity_choice(choice), c.air_humidity);
  }
}

TEST(ReadingRules, RangesADialogueAsksAgainFor) {
  EXPECT_TRUE(wind_speed_accepted(Real{0.0F}));
  EXPECT_TRUE(wind_speed_accepted(Real{-0.0F}));
  // Rounds to the smallest negative float, so the limit is exactly zero; -0.0 passes because it
  // compares equal to 0.
  EXPECT_FALSE(wind_speed_accepted(Real{-1e-45F}));
  EXPECT_TRUE(station_pressure_accepted(Real{0.0F}));
  EXPECT_FALSE(station_pressure_accepted(Real{-0.5F}));
  EXPECT_TRUE(index_humidity_accepted(Real{0.0F}));  // though the prompt says 1-100
  EXPECT_TRUE(index_humidity_accepted(Real{100.0F}));
  // The next float above 100.
  EXPECT_FALSE(index_humidity_accepted(Real{100.00001F}));
  EXPECT_FALSE(index_humidity_accepted(Real{-0.5F}));
}

TEST(Readings, SharedConversions) {
  // 1000 ft by the float nearest 0.3048.
  EXPECT_EQ(elevation_metres({Real{1000.0F}, ElevationScale::FEET}).value(), 304.800018F);
  EXPECT_EQ(elevation_metres({Real{-50.0F}, ElevationScale::METRES}).value(), -50.0F);
  EXPECT_EQ(dry_bulb_fahrenheit({Real{100.0F}, TemperatureScale::CELSIUS}).value(), 212.0F);
  EXPECT_EQ(dry_bulb_fahrenheit({Real{-40.0F}, TemperatureScale::FAHRENHEIT}).value(), -40.0F);
}

}  // namespace
}  // namespace tarnwick
