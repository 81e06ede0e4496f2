/*
 * Checks the unit conversions after rounding to a float, exactly or within a small tolerance, and
 * the way back from Kelvin.
 */
#include "formulas/units.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// Rounds an extended result once, as a caller storing it would.
float stored(Ext value) { return Real(value).value(); }

TEST(Units, ConversionsInTheirOwnOrder) {
  EXPECT_EQ(stored(fahrenheit_to_celsius(Real{32.0F})), 0.0F);
  EXPECT_EQ(stored(fahrenheit_to_celsius(Real{212.0F})), 100.0F);
  EXPECT_EQ(stored(fahrenheit_to_celsius(Real{-40.0F})), -40.0F);
  EXPECT_EQ(stored(fahrenheit_to_celsius(Real{68.0F})), 20.0F);
  EXPECT_EQ(stored(celsius_to_fahrenheit(Real{0.0F})), 32.0F);
  EXPECT_EQ(stored(celsius_to_fahrenheit(Real{100.0F})), 212.0F);
  EXPECT_EQ(stored(celsius_to_fahrenheit(Real{-40.0F})), -40.0F);
  EXPECT_EQ(stored(celsius_to_fahrenheit(Real{21.0F})), 69.80000305F);
  EXPECT_NEAR(stored(kmh_to_mph(Real{100.0F})), 62.1504F, 5e-5F);
  EXPECT_NEAR(stored(mph_to_kmh(Real{10.0F})), 16.09F, 1e-5F);
  EXPECT_NEAR(stored(inhg_to_mb(Real{29.92F})), 1013.2079F, 1e-4F);
  EXPECT_NEAR(stored(mb_to_inhg(Real{1013.25F})), 29.9212F, 1e-4F);
  const Real metres = feet_to_metres(Real{1000.0F});
  EXPECT_EQ(metres.value(), 304.800018F);  // 1000 x the float nearest 0.3048
  // 304.8 x 3.281 is 1000.0488, so feet do not come back as 1000.
  EXPECT_NEAR(stored(metres_to_feet(metres)), 1000.0488F, 1e-4F);
}

TEST(Units, KelvinRoundTrip) {
  // Offset and sum both lie between 256 and 512, where floats are evenly spaced, so adding 20
  // loses nothing and subtracting restores it exactly.
  const Real kelvin = Real{20.0F} + KELVIN_OFFSET;
  EXPECT_EQ(kelvin.value(), 293.149994F);
  EXPECT_EQ(stored(kelvin - KELVIN_OFFSET), 20.0F);
}

}  // namespace
}  // namespace tarnwick
