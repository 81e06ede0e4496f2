#include "calculations/references.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace tarnwick {
namespace {

template <typename Inputs>
ReferenceValues references(const CalculatorReferences<Inputs>& table, const Inputs& inputs) {
  ReferenceValues values;
  values.fill(-1.0_ext);  // what a fill that skipped a column would leave
  table.fill(inputs, values);
  return values;
}

// The texts of the columns, as a face writes them: "name=text ...".
template <typename Inputs>
std::string texts(const CalculatorReferences<Inputs>& table, const Inputs& inputs) {
  const ReferenceValues values = references(table, inputs);
  std::string line;
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    if (!line.empty()) line += ' ';
    line += std::string(table.columns[i].name) + '=' + reference_text(values[i]);
  }
  return line;
}

TemperatureReading fahrenheit(float value) { return {Real{value}, TemperatureScale::FAHRENHEIT}; }
TemperatureReading celsius(float value) { return {Real{value}, TemperatureScale::CELSIUS}; }

// The worked examples' readings.
AirPropertiesInputs air_properties_example() {
  AirPropertiesInputs in;
  in.elevation = {Real{0.0F}, ElevationScale::FEET};
  in.outdoor_temperature = fahrenheit(68);
  in.indoor_temperature = fahrenheit(70);
  in.wind_speed = {Real{10.0F}, SpeedScale::MPH};
  in.station_pressure = {Real{29.92F}, PressureScale::INHG};
  in.humidity = {Real{50.0F}, HumidityScale::PERCENT};
  return in;
}

AirStabilityInputs air_stability_example() {
  AirStabilityInputs in;
  in.elevation = {Real{200.0F}, ElevationScale::METRES};
  in.surface_temperature = fahrenheit(80);
  in.surface_dew_point = fahrenheit(60);
  in.temperature_850 = fahrenheit(59);
  in.dew_point_850 = fahrenheit(50);
  in.temperature_700 = fahrenheit(41);
  in.dew_point_700 = fahrenheit(28.4F);
  in.temperature_500 = fahrenheit(5);
  in.sea_level_pressure = {Real{1013.25F}, PressureScale::MB};
  return in;
}

TEST(CalculatorReferences, EveryCalculatorsColumnsFitTheValues) {
  for (const std::size_t size :
       {RELATIVE_HUMIDITY_REFERENCES.columns.size(), WINDCHILL_REFERENCES.columns.size(),
        TEMPERATURE_HUMIDITY_REFERENCES.columns.size(), AIR_PROPERTIES_REFERENCES.columns.size(),
        AIR_STABILITY_REFERENCES.columns.size()}) {
    EXPECT_LE(size, MAX_REFERENCES);
  }
}

// Values checked by hand or against the tables of each source (see the
// formulas' own tests): 68 F with a dew point of 50 F is 52.51 % by the
// saturation table (12.27 / 23.37 hPa).
TEST(CalculatorReferences, SmallCalculatorsWorkedExamples) {
  EXPECT_EQ(texts(RELATIVE_HUMIDITY_REFERENCES, {fahrenheit(68), fahrenheit(50)}),
            "relative_humidity_wmo_pct=52.51");
  // The NWS chart's -22 F at 0 F in 20 mph; -30 C.
  EXPECT_EQ(texts(WINDCHILL_REFERENCES, {fahrenheit(0), {Real{20.0F}, SpeedScale::MPH}}),
            "windchill_nws2001_f=-22.00 windchill_nws2001_c=-30.00");
  // 70 F at 50 %: Steadman's simple form, 0.5 (70 + 61 + 2.4 + 4.7).
  EXPECT_EQ(texts(TEMPERATURE_HUMIDITY_REFERENCES, {fahrenheit(70), Real{50.0F}}),
            "heat_index_nws_f=69.05");
  // 90 F at 50 %: the chart's 95 F.
  const ReferenceValues hot =
      references(TEMPERATURE_HUMIDITY_REFERENCES, {fahrenheit(90), Real{50.0F}});
  ASSERT_TRUE(hot[0].has_value());
  EXPECT_EQ(round(*hot[0]).to_integer(), 95);
}

// A reading on the other scale, converted by the exact definitions, gives
// the same references.
TEST(CalculatorReferences, EitherScaleOfAReadingGivesTheSameReferences) {
  const auto same = [](const ReferenceValues& a, const ReferenceValues& b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      SCOPED_TRACE(i);
      ASSERT_EQ(a[i].has_value(), b[i].has_value());
      if (a[i]) {
        EXPECT_LT(abs(*a[i] - *b[i]), 1e-4_ext);
      }
    }
  };
  same(references(WINDCHILL_REFERENCES, {fahrenheit(14), {Real{15.0F}, SpeedScale::MPH}}),
       references(WINDCHILL_REFERENCES, {celsius(-10), {Real{24.14016F}, SpeedScale::KMH}}), 2);
  AirPropertiesInputs metric = air_properties_example();
  metric.elevation = {Real{304.8F}, ElevationScale::METRES};
  metric.outdoor_temperature = celsius(20);
  metric.station_pressure = {Real{1013.2076F}, PressureScale::MB};
  metric.wind_speed = {Real{16.09344F}, SpeedScale::KMH};
  AirPropertiesInputs imperial = air_properties_example();
  imperial.elevation = {Real{1000.0F}, ElevationScale::FEET};
  same(references(AIR_PROPERTIES_REFERENCES, metric),
       references(AIR_PROPERTIES_REFERENCES, imperial), AIR_PROPERTIES_REFERENCES.columns.size());
}

TEST(CalculatorReferences, AirPropertiesFromEitherHumidityReading) {
  // The first worked example: the dew point of 20 C at 50 % (9.3 C in every
  // table), no wind chill at 68 F, the simple heat index
  // 0.5 (68 + 61 + 0 + 4.7), the station pressure itself at sea level, and
  // 1011.52 hPa of dry air with 11.69 hPa of vapor at 293.15 K.
  EXPECT_EQ(texts(AIR_PROPERTIES_REFERENCES, air_properties_example()),
            "dew_point_wmo_c=9.27 wet_bulb_psychrometric_c=13.88 windchill_nws2001_f= "
            "heat_index_nws_f=66.85 sea_level_pressure_hypsometric_mb=1013.21 "
            "air_density_station_kg_m3=1.20");
  const ReferenceValues from_humidity =
      references(AIR_PROPERTIES_REFERENCES, air_properties_example());
  EXPECT_LT(abs(*from_humidity[5] - 1.1988_ext), 0.00005_ext);
  // The wet bulb found for 50 %, read back as a wet-bulb reading, is the same
  // air: the psychrometer both ways, at the station pressure.
  AirPropertiesInputs wet = air_properties_example();
  wet.humidity = {Real{static_cast<float>(*from_humidity[1])}, HumidityScale::WET_BULB_C};
  const ReferenceValues from_wet_bulb = references(AIR_PROPERTIES_REFERENCES, wet);
  for (const std::size_t i : {0, 1, 3, 5}) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(from_wet_bulb[i].has_value());
    EXPECT_LT(abs(*from_wet_bulb[i] - *from_humidity[i]), 1e-5_ext);
  }
  // 1000 ft at 59 F: 29.92 in reduces to 1050.36 mb.
  AirPropertiesInputs high = air_properties_example();
  high.elevation = {Real{1000.0F}, ElevationScale::FEET};
  high.outdoor_temperature = fahrenheit(59);
  EXPECT_EQ(reference_text(references(AIR_PROPERTIES_REFERENCES, high)[4]), "1050.36");
}

// The old calculation faults on dry air (the logarithm of a vapor pressure
// of 0); the references stand, but for the dew point dry air does not have.
TEST(CalculatorReferences, AnOldCalculationsFaultLeavesTheReferences) {
  AirPropertiesInputs dry = air_properties_example();
  dry.humidity = {Real{0.0F}, HumidityScale::PERCENT};
  ASSERT_TRUE(calculate_air_properties(dry).fault);
  const ReferenceValues values = references(AIR_PROPERTIES_REFERENCES, dry);
  EXPECT_FALSE(values[0].has_value());
  for (const std::size_t i : {1, 3, 4, 5}) EXPECT_TRUE(values[i].has_value()) << i;

  AirStabilityInputs no_dew_point = air_stability_example();
  no_dew_point.surface_dew_point = fahrenheit(-500);
  ASSERT_TRUE(calculate_air_stability(no_dew_point).fault);
  EXPECT_EQ(texts(AIR_STABILITY_REFERENCES, no_dew_point),
            "lcl_bolton_c= lcl_bolton_mb= station_pressure_hypsometric_mb=990.47");
}

TEST(CalculatorReferences, AirStabilityWorkedExample) {
  // 990.47 mb at 200 m under 1013.25 mb at 80 F; Bolton's eq. 15 by hand for
  // 299.82 K with a dew point of 288.71 K: 286.18 K.
  EXPECT_EQ(texts(AIR_STABILITY_REFERENCES, air_stability_example()),
            "lcl_bolton_c=13.03 lcl_bolton_mb=840.94 station_pressure_hypsometric_mb=990.47");
}

TEST(CalculatorReferences, UndefinedReferencesAreEmpty) {
  // The 2001 index is defined up to 50 F, from 3 mph.
  EXPECT_EQ(texts(WINDCHILL_REFERENCES, {fahrenheit(50.5F), {Real{20.0F}, SpeedScale::MPH}}),
            "windchill_nws2001_f= windchill_nws2001_c=");
  EXPECT_EQ(texts(WINDCHILL_REFERENCES, {fahrenheit(0), {Real{4.8F}, SpeedScale::KMH}}),
            "windchill_nws2001_f= windchill_nws2001_c=");
  // Absolute zero: no vapor pressure to take a ratio of.
  EXPECT_EQ(texts(RELATIVE_HUMIDITY_REFERENCES, {celsius(-273.15F), celsius(10)}),
            "relative_humidity_wmo_pct=");
}

TEST(CalculatorReferences, TextIsTwoDecimalsHalfAwayFromZero) {
  struct Case {
    ReferenceValue value;
    const char* text;
  };
  for (const Case c :
       {Case{0.125_ext, "0.13"}, Case{-0.125_ext, "-0.13"}, Case{0.124_ext, "0.12"},
        Case{-0.004_ext, "0.00"}, Case{0, "0.00"}, Case{1050.3616_ext, "1050.36"},
        Case{-29.997346_ext, "-30.00"}, Case{1e7_ext, "10000000.00"}, Case{std::nullopt, ""},
        Case{Extended::nan(), ""}, Case{Extended::infinity(), ""}}) {
    EXPECT_EQ(reference_text(c.value), c.text);
  }
}

// The number a reference's text is read back as, worked out without the text
// below 2^53 hundredths: a minus only where the text has one, and the text
// itself read back beyond.
TEST(CalculatorReferences, DecimalIsTheTextReadBack) {
  for (const ReferenceValue value :
       {ReferenceValue{0.125_ext}, ReferenceValue{-0.125_ext}, ReferenceValue{0.004_ext},
        ReferenceValue{-0.004_ext}, ReferenceValue{-0.0_ext}, ReferenceValue{69.755_ext},
        ReferenceValue{69.7549999999999999975_ext}, ReferenceValue{-29.997346_ext},
        ReferenceValue{0.1_ext}, ReferenceValue{0x1p53_ext / 100 - 1},
        ReferenceValue{0x1p53_ext / 100}, ReferenceValue{-1e20_ext}, ReferenceValue{1.5e299_ext}}) {
    const std::string text = reference_text(value);
    const double read_back = std::strtod(text.c_str(), nullptr);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(reference_decimal(value)),
              std::bit_cast<std::uint64_t>(read_back))
        << text;
  }
  EXPECT_TRUE(std::isnan(reference_decimal(std::nullopt)));
  EXPECT_TRUE(std::isnan(reference_decimal(Extended::infinity())));
}

}  // namespace
}  // namespace tarnwick
