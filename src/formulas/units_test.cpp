#include "formulas/units.h"

#include <gtest/gtest.h>

#include "console/program_end.h"
#include "dialogues/elevation.h"
#include "platform/memory_backend.h"

namespace tarnwick {
namespace {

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
  EXPECT_NEAR(stored(metres_to_feet(metres)), 1000.0488F, 1e-4F);
}

TEST(Units, KelvinRoundTrip) {
  const Real kelvin = Real{20.0F} + KELVIN_OFFSET;
  EXPECT_EQ(kelvin.value(), 293.149994F);
  EXPECT_EQ(stored(kelvin - KELVIN_OFFSET), 20.0F);
}

struct ElevationCase {
  const char* keys;
  float metres;
  int menus;  // how often the two menu lines were written
};

class ElevationDialogue : public testing::TestWithParam<ElevationCase> {};

TEST_P(ElevationDialogue, ReturnsMetresAfterOneBlankLine) {
  MemoryBackend keys;
  Console console(keys);
  console.clear_screen();
  keys.type(GetParam().keys);
  EXPECT_EQ(read_elevation(console).value(), GetParam().metres);
  const auto& lines = keys.lines();
  int menus = 0;
  for (const auto& line : lines) menus += line == "1 - Elevation Above Mean Sea Level In Feet";
  EXPECT_EQ(menus, GetParam().menus);
  ASSERT_GE(lines.size(), 5U);
  EXPECT_EQ(lines.back(), "");
  EXPECT_NE(lines[lines.size() - 2], "");
  EXPECT_EQ(lines[lines.size() - 4], "2 - Elevation Above Mean Sea Level In Meters");
}

INSTANTIATE_TEST_SUITE_P(Answers, ElevationDialogue,
                         testing::Values(ElevationCase{"1\n1000\n", 304.800018F, 1},
                                         ElevationCase{"2\n300\n", 300.0F, 1},
                                         ElevationCase{"1.5\n300\n", 300.0F, 1},
                                         ElevationCase{"2\n-50\n", -50.0F, 1},
                                         ElevationCase{"0\n5\n2\n7\n", 7.0F, 2},
                                         ElevationCase{"3\n5\n\n5\n1\n0\n", 0.0F, 3}));

}  // namespace
}  // namespace tarnwick
