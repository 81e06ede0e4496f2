#include "catalog/calculators.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "calculations/relative_humidity.h"
#include "catalog/saturation_cache.h"

namespace tarnwick {
namespace {

Reading reading(float value, Unit unit) { return {ProblemKind::NONE, Real{value}, unit}; }

std::uint32_t bits(Real value) { return std::bit_cast<std::uint32_t>(value.value()); }

// A kept saturation finishes each dew point exactly as the whole calculation
// does: a hit with three dew points, and a second temperature of the same
// slot that takes the entry over and gives it back.
TEST(SaturationCache, KeptEntriesGiveTheWholeCalculation) {
  const TemperatureReading first{Real{68.0F}, TemperatureScale::FAHRENHEIT};
  TemperatureReading rival{Real{68.0F}, TemperatureScale::FAHRENHEIT};
  do {
    rival.value = Real{std::nextafter(rival.value.value(), 1000.0F)};
  } while (SaturationCache::slot(rival) != SaturationCache::slot(first));

  SaturationCache cache;
  struct Case {
    TemperatureReading temperature;
    float dew_point;
    std::size_t computed;  // saturations worked out so far
  };
  for (const Case& c : {Case{first, 50.0F, 1}, Case{first, 20.0F, 1}, Case{first, 67.5F, 1},
                        Case{rival, 50.0F, 2}, Case{first, 50.0F, 3}, Case{first, -40.0F, 3}}) {
    const RelativeHumidityInputs in{c.temperature,
                                    {Real{c.dew_point}, TemperatureScale::FAHRENHEIT}};
    const RelativeHumidityResults kept = finish_relative_humidity(cache.of(c.temperature), in);
    const RelativeHumidityResults whole = calculate_relative_humidity(in);
    EXPECT_EQ(cache.computed(), c.computed) << c.dew_point;
    EXPECT_EQ(kept.reached, whole.reached);
    EXPECT_EQ(bits(kept.relative_humidity), bits(whole.relative_humidity)) << c.dew_point;
    EXPECT_EQ(bits(kept.mixing_ratio), bits(whole.mixing_ratio));
    EXPECT_EQ(bits(kept.saturation_mixing_ratio), bits(whole.saturation_mixing_ratio));
  }
}

// A temperature at absolute zero is kept with its fault, which every dew
// point gets.
TEST(SaturationCache, AFaultIsKeptToo) {
  SaturationCache cache;
  const RelativeHumidityInputs in{{Real{-273.15F}, TemperatureScale::CELSIUS},
                                  {Real{0.0F}, TemperatureScale::CELSIUS}};
  const RelativeHumidityResults whole = calculate_relative_humidity(in);
  ASSERT_TRUE(whole.fault);
  for (int i = 0; i < 2; ++i) {
    const RelativeHumidityResults kept = finish_relative_humidity(cache.of(in.temperature), in);
    EXPECT_EQ(kept.fault.text(), whole.fault.text());
    EXPECT_EQ(kept.reached, whole.reached);
  }
}

// Every reading a calculation asks for again is named by its own input, and
// every face reads the same range text for it.
TEST(CalculatorTable, RejectionsNameTheirInputs) {
  struct Case {
    CalculatorId calculator;
    std::vector<Reading> readings;
    const char* input;
    const char* range;
  };
  const Reading empty{};
  const Case cases[] = {
      {CalculatorId::WINDCHILL,
       {reading(20.0F, Unit::FAHRENHEIT), reading(-1.0F, Unit::MPH)},
       "wind-speed",
       "0 mph or more"},
      {CalculatorId::TEMPERATURE_HUMIDITY,
       {reading(80.0F, Unit::FAHRENHEIT), reading(101.0F, Unit::PERCENT)},
       "relative-humidity",
       "0 to 100 percent"},
      {CalculatorId::AIR_PROPERTIES,
       {reading(0.0F, Unit::METRES), reading(20.0F, Unit::CELSIUS), reading(20.0F, Unit::CELSIUS),
        reading(-2.0F, Unit::KMH), reading(1000.0F, Unit::MB), reading(50.0F, Unit::PERCENT),
        empty},
       "wind-speed",
       "0 mph or more"},
      {CalculatorId::AIR_PROPERTIES,
       {reading(0.0F, Unit::METRES), reading(20.0F, Unit::CELSIUS), reading(20.0F, Unit::CELSIUS),
        reading(2.0F, Unit::KMH), reading(-1.0F, Unit::INHG), reading(50.0F, Unit::PERCENT), empty},
       "station-pressure",
       "0 mb or more"},
  };
  for (const Case& c : cases) {
    const CalculatorSpec& entry = calculator(c.calculator);
    Outcome outcome;
    entry.make_calculation()->calculate(c.readings, outcome);
    ASSERT_GE(outcome.rejected, 0) << entry.name;
    const InputSpec& input = entry.inputs[static_cast<std::size_t>(outcome.rejected)];
    EXPECT_EQ(input.option, c.input) << entry.name;
    EXPECT_EQ(input.range(), c.range) << entry.name;
    EXPECT_EQ(outcome.count, 0U);
  }
}

// The table is found by name and alias, and each calculator's results are
// its report's fields, with their shapes.
TEST(CalculatorTable, ResultsAreTheReportFields) {
  for (const CalculatorSpec& entry : all_calculators()) {
    EXPECT_EQ(find_calculator(entry.name), &entry);
    EXPECT_EQ(find_calculator(entry.alias), &entry);
    EXPECT_EQ(&calculator(entry.id), &entry);
  }
  EXPECT_EQ(find_calculator("rhh"), nullptr);
  Outcome outcome;
  const Reading readings[] = {reading(20.0F, Unit::CELSIUS), reading(5.0F, Unit::MPH)};
  calculator(CalculatorId::WINDCHILL).make_calculation()->calculate(readings, outcome);
  ASSERT_EQ(outcome.count, calculator(CalculatorId::WINDCHILL).results.size());
  EXPECT_EQ(outcome.shapes[0].integers, 4);
  EXPECT_EQ(outcome.shapes[1].decimals, 2);
}

// References come with the outcome where a face asks for them, one for each
// reference column, and a calculation that faults keeps them.
TEST(CalculatorTable, ReferencesBesideTheResults) {
  for (const CalculatorSpec& entry : all_calculators()) {
    EXPECT_FALSE(entry.references.empty()) << entry.name;
    EXPECT_LE(entry.references.size(), MAX_REFERENCES);
  }
  Outcome outcome;
  outcome.want_references = true;
  const auto rh = calculator(CalculatorId::RELATIVE_HUMIDITY).make_calculation();
  const Reading humid[] = {reading(68.0F, Unit::FAHRENHEIT), reading(50.0F, Unit::FAHRENHEIT)};
  rh->calculate(humid, outcome);
  ASSERT_TRUE(outcome.references[0].has_value());
  // Vapor pressure tables: 12.28 mb at 10 C, 23.39 mb at 20 C (the report says 51.90).
  EXPECT_NEAR(static_cast<double>(*outcome.references[0]), 52.5, 0.1);
  const Reading absolute_zero[] = {reading(-273.15F, Unit::CELSIUS), reading(0.0F, Unit::CELSIUS)};
  rh->calculate(absolute_zero, outcome);
  EXPECT_TRUE(outcome.faulted());
  EXPECT_FALSE(outcome.references[0].has_value());  // no saturation at 0 K either

  const auto wc = calculator(CalculatorId::WINDCHILL).make_calculation();
  const Reading cold[] = {reading(20.0F, Unit::FAHRENHEIT), reading(-1.0F, Unit::MPH)};
  wc->calculate(cold, outcome);
  EXPECT_GE(outcome.rejected, 0);
  EXPECT_FALSE(outcome.references[0].has_value());  // undefined below 3 mph
  const Reading windy[] = {reading(20.0F, Unit::FAHRENHEIT), reading(15.0F, Unit::MPH)};
  wc->calculate(windy, outcome);
  ASSERT_TRUE(outcome.references[0].has_value());
  EXPECT_NEAR(static_cast<double>(*outcome.references[0]), 6.2, 0.1);  // the NWS chart: 6
}

}  // namespace
}  // namespace tarnwick
