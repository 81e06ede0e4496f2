// The values each calculation gives, against the report made from them:
// the same fields with the same shapes, as far as the calculation got.
#include "calculations/value_table.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "calculations/air_properties.h"
#include "calculations/air_stability.h"
#include "calculations/relative_humidity.h"
#include "calculations/report.h"
#include "calculations/temperature_humidity.h"
#include "calculations/windchill.h"

namespace tarnwick {
namespace {

constexpr auto F = TemperatureScale::FAHRENHEIT;
constexpr auto C = TemperatureScale::CELSIUS;

AirPropertiesInputs sea_level_air(HumidityReading humidity) {
  return {{Real{0.0F}, ElevationScale::METRES},
          {Real{20.0F}, C},
          {Real{20.0F}, C},
          {Real{10.0F}, SpeedScale::MPH},
          {Real{1013.25F}, PressureScale::MB},
          humidity};
}

struct Case {
  const char* name;
  CalculationValues values;
  std::size_t count;  // by the lines each step writes
  std::size_t lines;  // of the report
  float first;        // the first value, worked out by hand
  bool supersaturated;
};

std::vector<Case> cases() {
  AirPropertiesInputs no_pressure = sea_level_air({Real{50.0F}, HumidityScale::PERCENT});
  no_pressure.station_pressure = {Real{0.0F}, PressureScale::MB};
  AirPropertiesInputs too_high = sea_level_air({Real{50.0F}, HumidityScale::PERCENT});
  too_high.elevation = {Real{50000.0F}, ElevationScale::METRES};
  const AirStabilityInputs sounding{{Real{200.0F}, ElevationScale::METRES},
                                    {Real{80.0F}, F},
                                    {Real{60.0F}, F},
                                    {Real{59.0F}, F},
                                    {Real{50.0F}, F},
                                    {Real{41.0F}, F},
                                    {Real{28.4F}, F},
                                    {Real{5.0F}, F},
                                    {Real{1013.25F}, PressureScale::MB}};
  AirStabilityInputs hot_sounding = sounding;
  hot_sounding.surface_temperature = {Real{3e38F}, C};
  const auto ap = [](const AirPropertiesInputs& in) {
    return AirPropertiesValues::of(calculate_air_properties(in));
  };
  return {
      // 20 C is 68 F; all 27 fields, then the two blank lines.
      {"air properties", ap(sea_level_air({Real{50.0F}, HumidityScale::PERCENT})), 27, 20, 68.0F,
       false},
      // The notice's two lines move no value.
      {"supersaturated air", ap(sea_level_air({Real{110.0F}, HumidityScale::PERCENT})), 27, 22,
       68.0F, true},
      // The sea-level pressure's logarithm of 0 stops it after the wind speed
      // line: the heading, a blank line and six lines of two fields.
      {"fault mid-report", ap(no_pressure), 12, 8, 68.0F, false},
      {"fault before the report", ap(too_high), 0, 0, 0.0F, false},
      // 80 F is 26.67 C; 17 fields on ten lines, after the four of the heading.
      {"air stability", AirStabilityValues::of(calculate_air_stability(sounding)), 17, 16,
       26.666666F, false},
      {"air stability fault", AirStabilityValues::of(calculate_air_stability(hot_sounding)), 0, 0,
       0.0F, false},
      // 20 C and 10 C: 51.90 % (worked out in the calculation's own tests).
      {"relative humidity",
       RelativeHumidityValues::of(
           calculate_relative_humidity({{Real{20.0F}, C}, {Real{10.0F}, C}})),
       1, 3, 51.90F, false},
      {"absolute zero",
       RelativeHumidityValues::of(
           calculate_relative_humidity({{Real{-273.15F}, C}, {Real{0.0F}, C}})),
       0, 0, 0.0F, false},
      // Calm air feels as it is.
      {"windchill",
       WindchillValues::of(calculate_windchill({{Real{20.0F}, F}, {Real{0.0F}, SpeedScale::MPH}})),
       2, 3, 20.0F, false},
      // An overflow after the questions: the blank line alone.
      {"windchill fault",
       WindchillValues::of(
           calculate_windchill({{Real{-1e11F}, F}, {Real{1e30F}, SpeedScale::MPH}})),
       0, 1, 0.0F, false},
      {"wind refused",
       WindchillValues::of(calculate_windchill({{Real{20.0F}, F}, {Real{-1.0F}, SpeedScale::MPH}})),
       0, 0, 0.0F, false},
      // 80 - (0.55 - 0.55 x 50 / 100) x (80 - 58) = 73.95.
      {"temperature humidity",
       TemperatureHumidityValues::of(
           calculate_temperature_humidity({{Real{80.0F}, F}, Real{50.0F}})),
       1, 3, 73.95F, false},
      {"humidity refused",
       TemperatureHumidityValues::of(
           calculate_temperature_humidity({{Real{80.0F}, F}, Real{101.0F}})),
       0, 0, 0.0F, false},
  };
}

std::uint32_t bits(Real value) { return std::bit_cast<std::uint32_t>(value.value()); }

TEST(CalculationValues, TheReportsFieldsAsFarAsTheCalculationGot) {
  for (const Case& c : cases()) {
    const CalculationValues& v = c.values;
    EXPECT_EQ(v.count, c.count) << c.name;
    EXPECT_EQ(v.supersaturated, c.supersaturated) << c.name;
    if (c.count != 0) {
      EXPECT_NEAR(v.values[0].value(), c.first, 0.005F) << c.name;
    }
    const Report report = report_of(v);
    ASSERT_EQ(report.size(), c.lines) << c.name;
    std::size_t next = 0;
    for (const ReportLine& line : report.lines()) {
      for (std::size_t f = 0; f < line.value_count; ++f, ++next) {
        ASSERT_LT(next, v.count) << c.name << ": " << line.text;
        EXPECT_EQ(bits(line.values[f]), bits(v.values[next])) << c.name << ": " << line.text;
        EXPECT_EQ(line.shapes[f].integers, v.shapes[next].integers) << c.name << ": " << line.text;
        EXPECT_EQ(line.shapes[f].decimals, v.shapes[next].decimals) << c.name << ": " << line.text;
      }
    }
    EXPECT_EQ(next, v.count) << c.name;
  }
}

// Each field's column and shape stand with its template.
TEST(CalculationValues, ColumnsAndShapesFromTheTemplates) {
  EXPECT_EQ(AirPropertiesValues::COLUMNS.front(), "temperature_f");
  EXPECT_EQ(AirPropertiesValues::COLUMNS.back(), "water_vapor_density_kg_m3");
  EXPECT_EQ(AirPropertiesValues::SHAPES[0].integers, 4);   // "####.## F"
  EXPECT_EQ(AirPropertiesValues::SHAPES[1].integers, 3);   // "###.## C"
  EXPECT_EQ(AirPropertiesValues::SHAPES[23].integers, 5);  // "#####.## (ft)"
  EXPECT_TRUE(AirPropertiesValues::HAS_NOTICE);
  EXPECT_FALSE(AirStabilityValues::HAS_NOTICE);
  EXPECT_EQ(AirStabilityValues::COLUMNS[16], "k_index");
  EXPECT_EQ(RelativeHumidityValues::COLUMNS[0], "relative_humidity_pct");
  EXPECT_EQ(RelativeHumidityValues::SHAPES[0].integers, 3);
  EXPECT_EQ(RelativeHumidityValues::SHAPES[0].decimals, 2);
}

}  // namespace
}  // namespace tarnwick
