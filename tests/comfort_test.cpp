#include "formulas/comfort.h"

#include <gtest/gtest.h>

#include "text/format.h"

namespace tarnwick {
namespace {

// A result as a report field shows it: two decimals, rounded half away from zero.
std::string shown(Real value) { return format_field(value, 5); }

struct ComfortCase {
  float t;
  float second;
  const char* expected;
};

void PrintTo(const ComfortCase& c, std::ostream* os) { *os << c.t << " F, " << c.second; }

class Windchill : public testing::TestWithParam<ComfortCase> {};

TEST_P(Windchill, ShowsTheHandWorkedValue) {
  const ComfortCase& c = GetParam();
  EXPECT_EQ(shown(windchill_f(Real{c.t}, Real{c.second})), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, Windchill,
    testing::Values(ComfortCase{0.0F, 20.0F, "  -38.54"}, ComfortCase{30.0F, 10.0F, "   15.94"},
                    ComfortCase{-10.0F, 30.0F, "  -62.94"}, ComfortCase{10.0F, 15.0F, "  -17.86"},
                    // Calm air and light wind below 91.4 F: clamped to the temperature.
                    ComfortCase{40.0F, 0.0F, "   40.00"}, ComfortCase{40.0F, 4.0F, "   40.00"},
                    ComfortCase{40.0F, 4.1F, "   39.76"}, ComfortCase{41.0F, 0.0F, "   41.00"},
                    // Above 91.4 F calm air gives less than the temperature; wind is clamped.
                    ComfortCase{100.0F, 0.0F, "   95.48"}, ComfortCase{100.0F, 20.0F, "  100.00"},
                    // Past about 164.8 mph the factor falls below 1 again.
                    ComfortCase{20.0F, 200.0F, "   20.00"}));

TEST(WindchillClamp, GivesTheTemperatureItself) {
  for (const float t : {40.0F, -12.3F, 91.0F}) {
    EXPECT_EQ(windchill_f(Real{t}, Real{0.0F}).value(), t);
    EXPECT_EQ(windchill_f(Real{t}, Real{500.0F}).value(), t);
  }
  EXPECT_EQ(windchill_f(Real{100.0F}, Real{20.0F}).value(), 100.0F);
}

TEST(WindchillFormula, EvaluatesAsOneExpressionRoundedOnce) {
  // At 0 F and 20 mph: ((sqrt 20 x 3.71) + (5.81 - 0.25 x 20)) x 0.0817 x (0 - 91.4) + 91.4,
  // every constant the float nearest its literal, is -38.5445389756... worked
  // out in decimal; rounded once, the float -38.5445404.
  EXPECT_EQ(windchill_f(Real{0.0F}, Real{20.0F}).value(), -38.5445404F);
}

TEST(WindchillFormula, NegativeSpeedHasNoSquareRoot) {
  EXPECT_THROW(windchill_f(Real{30.0F}, Real{-1.0F}), ArithmeticFault);
}

class TemperatureHumidityIndex : public testing::TestWithParam<ComfortCase> {};

TEST_P(TemperatureHumidityIndex, ShowsTheHandWorkedValue) {
  const ComfortCase& c = GetParam();
  EXPECT_EQ(shown(temperature_humidity_index(Real{c.t}, Real{c.second})), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Humidities, TemperatureHumidityIndex,
    testing::Values(ComfortCase{80.0F, 50.0F, "   73.95"}, ComfortCase{90.0F, 0.0F, "   72.40"},
                    ComfortCase{90.0F, 100.0F, "   90.00"}, ComfortCase{30.0F, 50.0F, "   37.70"},
                    ComfortCase{86.0F, 60.0F, "   79.84"}, ComfortCase{95.0F, 80.0F, "   90.93"},
                    ComfortCase{100.0F, 0.0F, "   76.90"}, ComfortCase{58.0F, 0.0F, "   58.00"},
                    ComfortCase{58.0F, 37.0F, "   58.00"}, ComfortCase{58.0F, 250.0F, "   58.00"},
                    // Above 100 % the index lies farther from 58 than the temperature.
                    ComfortCase{68.0F, 110.0F, "   68.55"}));

TEST(TemperatureHumidityIndexFormula, SaturatedAirGivesTheTemperature) {
  EXPECT_EQ(temperature_humidity_index(Real{90.0F}, Real{100.0F}).value(), 90.0F);
  EXPECT_EQ(temperature_humidity_index(Real{-7.5F}, Real{100.0F}).value(), -7.5F);
}

class Humiture : public testing::TestWithParam<ComfortCase> {};

TEST_P(Humiture, ShowsTheHandWorkedValue) {
  const ComfortCase& c = GetParam();
  EXPECT_EQ(shown(humiture(Real{c.t}, Real{c.second})), c.expected);
}

INSTANTIATE_TEST_SUITE_P(VaporPressures, Humiture,
                         testing::Values(ComfortCase{90.0F, 30.0F, "  110.00"},
                                         ComfortCase{50.0F, 5.0F, "   50.00"},
                                         ComfortCase{50.0F, 10.0F, "   50.00"},
                                         ComfortCase{50.0F, 10.5F, "   50.50"}));

TEST(HumitureClamp, DryAirGivesTheTemperatureItself) {
  EXPECT_EQ(humiture(Real{50.3F}, Real{5.0F}).value(), 50.3F);
}

}  // namespace
}  // namespace tarnwick
