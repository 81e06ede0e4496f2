// The calculations without a console: their values, where each stops at a
// fault, and the report lines each gives up to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculations/air_properties.h"
#include "calculations/air_stability.h"
#include "calculations/relative_humidity.h"
#include "calculations/temperature_humidity.h"
#include "calculations/windchill.h"
#include "text/format.h"
#include "worked_examples.h"

namespace tarnwick {
namespace {

constexpr auto F = TemperatureScale::FAHRENHEIT;
constexpr auto C = TemperatureScale::CELSIUS;

// A report with no lines gives an empty list, while a report holding just a blank line gives a
// list with one empty string. The windchill overflow test depends on telling the two apart.
std::vector<std::string> text_of(const Report& report) {
  std::vector<std::string> lines;
  for (const ReportLine& line : report.lines()) {
    lines.push_back(format_report_line(line.text, line.fields()));
  }
  return lines;
}

// The screen rows of a worked example's report, without the end-of-run question.
std::vector<std::string> report_rows(const Rows& rows) { return {rows.begin(), rows.end() - 1}; }

TEST(FaultRecord, WordedAsTheProgramReportsIt) {
  EXPECT_FALSE(Fault{});
  EXPECT_EQ(Fault{}.text(), "");
  const Fault fault{OVERFLOW_MESSAGE, "windchill"};
  EXPECT_TRUE(fault);
  EXPECT_EQ(fault.text(), "Overflow in windchill");
  EXPECT_EQ(fault_text("Overflow", "windchill"), fault.text());
  // With a null site the text falls back to the word "calculation". The extra parentheses keep the
  // macro from splitting its arguments at the comma inside the braces.
  EXPECT_EQ((Fault{OVERFLOW_MESSAGE, nullptr}.text()), "Overflow in calculation");
}

TEST(RelativeHumidityCalculation, ValuesByHand) {
  // 20 C: e_s = exp(21.4 - 5351 / 293.15) = 23.26 mb; 10 C: e = 12.21 mb;
  // w = 622 e / (1013.25 - e): 14.61 and 7.59 g/kg, so 51.9 %.
  const RelativeHumidityResults r =
      calculate_relative_humidity({{Real{20.0F}, C}, {Real{10.0F}, C}});
  ASSERT_FALSE(r.fault);
  EXPECT_NEAR(r.saturation_vapor_pressure.value(), 23.26F, 0.01F);
  EXPECT_NEAR(r.vapor_pressure.value(), 12.21F, 0.01F);
  EXPECT_NEAR(r.saturation_mixing_ratio.value(), 14.61F, 0.01F);
  EXPECT_NEAR(r.mixing_ratio.value(), 7.59F, 0.01F);
  // The humidity comes from the unrounded mixing ratios: dividing the rounded 7.59 by 14.61 would
  // give 51.95, outside this tolerance.
  EXPECT_NEAR(r.relative_humidity.value(), 51.90F, 0.005F);
  EXPECT_EQ(text_of(relative_humidity_report(r)),
            (std::vector<std::string>{"", "RELATIVE HUMIDITY=  51.90 PERCENT", ""}));
}

// The second reading is 50 F in both calls, so a difference could come only from converting the
// first one.
TEST(RelativeHumidityCalculation, EachReadingOnItsOwnScale) {
  // 68 F is 20 C exactly, so the mixed readings give the same humidity to the bit.
  const Real all_c =
      calculate_relative_humidity({{Real{20.0F}, C}, {Real{50.0F}, F}}).relative_humidity;
  const Real all_f =
      calculate_relative_humidity({{Real{68.0F}, F}, {Real{50.0F}, F}}).relative_humidity;
  EXPECT_EQ(all_c.value(), all_f.value());
}

TEST(RelativeHumidityCalculation, AbsoluteZeroStopsTheSaturationStep) {
  // -273.15 C is 0 K, which puts a zero under the 5351 / T of the saturation formula. The second
  // reading can stay at its default because the chain stops before its value matters.
  RelativeHumidityInputs in{{Real{-273.15F}, C}, {}};
  RelativeHumidityResults r;
  EXPECT_FALSE(relative_humidity_step(in, r, RelativeHumidityStep::SATURATION));
  // A step that fails returns false and leaves the progress mark on itself, so the mark names the
  // step that stopped and not the last one completed.
  EXPECT_EQ(r.reached, RelativeHumidityStep::SATURATION);
  EXPECT_EQ(r.fault.text(), "Division by zero in saturation vapour pressure");
  EXPECT_TRUE(relative_humidity_report(r).empty());
  // The one-call form stops at the same step.
  EXPECT_EQ(calculate_relative_humidity(in).fault.text(), r.fault.text());
}

// A rejected reading is not a fault: the fault stays empty and the reason is in the rejection
// field. The sign is tested on the converted speed, here about -3.1 mph, and the chain stays at
// the wind step.
TEST(WindchillCalculation, WindBelowZeroIsRejectedAfterItsConversion) {
  const WindchillResults r =
      calculate_windchill({{Real{20.0F}, F}, {Real{-5.0F}, SpeedScale::KMH}});
  EXPECT_FALSE(r.fault);
  EXPECT_EQ(r.rejected, Rejection::WIND_SPEED);
  EXPECT_EQ(r.reached, WindchillStep::WIND);
  EXPECT_TRUE(windchill_report(r).empty());
}

TEST(WindchillCalculation, CalmAirFeelsAsItIs) {
  // With no wind: (0 + 5.81) x 0.0817 x (20 - 91.4) + 91.4 = 57.51 F, above 20 F.
  const WindchillResults r = calculate_windchill({{Real{20.0F}, F}, {Real{0.0F}, SpeedScale::MPH}});
  ASSERT_EQ(r.reached, WindchillStep::DONE);
  // A formula result above the air temperature gives way to the air temperature itself, so the 20
  // F comes back exactly and is compared without a tolerance.
  EXPECT_EQ(r.windchill.value(), 20.0F);
  EXPECT_NEAR(r.windchill_c.value(), -6.67F, 0.005F);
  EXPECT_EQ(text_of(windchill_report(r)),
            (std::vector<std::string>{"", "Windchill            20.00 F         -6.67 C", ""}));
}

TEST(WindchillCalculation, AFaultAfterTheQuestionsLeavesTheBlankLine) {
  // 5.81 - 0.25 x 1e30 is -2.5e29; times 0.0817 x (-1e11 - 91.4) it passes
  // the largest Real.
  const WindchillResults r =
      calculate_windchill({{Real{-1e11F}, F}, {Real{1e30F}, SpeedScale::MPH}});
  EXPECT_EQ(r.reached, WindchillStep::WINDCHILL);
  EXPECT_EQ(r.fault.text(), "Overflow in windchill");
  // The product is about 2e39, against a largest Real of about 3.4e38. One blank row is expected
  // rather than none, unlike the rejected wind above, because both readings had already been
  // taken.
  EXPECT_EQ(text_of(windchill_report(r)), std::vector<std::string>{""});
}

TEST(TemperatureHumidityCalculation, HumidityFrom0To100) {
  // Half a percent beyond either end is enough for a rejection. The lower end itself is taken, as
  // the last check of this test shows with 0 percent: 212 - 0.55 x 154 = 127.3.
  for (const float rh : {-0.5F, 100.5F}) {
    const TemperatureHumidityResults r =
        calculate_temperature_humidity({{Real{80.0F}, F}, Real{rh}});
    EXPECT_EQ(r.rejected, Rejection::RELATIVE_HUMIDITY) << rh;
    EXPECT_TRUE(temperature_humidity_report(r).empty()) << rh;
  }
  // 80 - (0.55 - 0.55 x 50 / 100) x (80 - 58) = 73.95.
  const TemperatureHumidityResults r =
      calculate_temperature_humidity({{Real{80.0F}, F}, Real{50.0F}});
  EXPECT_NEAR(r.index.value(), 73.95F, 0.001F);
  EXPECT_EQ(text_of(temperature_humidity_report(r)),
            (std::vector<std::string>{"", "T.H.I.               73.95", ""}));
  // 100 C is 212 F, converted at the temperature's step.
  EXPECT_NEAR(calculate_temperature_humidity({{Real{100.0F}, C}, Real{0.0F}}).index.value(),
              212.0F - 0.55F * 154.0F, 0.001F);
}

TEST(TemperatureHumidityCalculation, AnOverflowingCelsiusReadingStopsAtOnce) {
  const TemperatureHumidityResults r =
      calculate_temperature_humidity({{Real{3e38F}, C}, Real{50.0F}});
  // 3e38 x 9 / 5 is 5.4e38, beyond the largest Real, so the conversion fails before the humidity
  // plays a part and the report has not even its blank line.
  EXPECT_EQ(r.reached, TemperatureHumidityStep::TEMPERATURE);
  EXPECT_EQ(r.fault.text(), "Overflow in temperature");
  EXPECT_TRUE(temperature_humidity_report(r).empty());
}

// The base readings for the tests below, which each change one field. The second and third are
// both temperatures in F, so exchanging them would still compile and would alter the expected
// report.
AirPropertiesInputs worked_air_properties() {
  return {{Real{0.0F}, ElevationScale::FEET},
          {Real{68.0F}, F},
          {Real{70.0F}, F},
          {Real{10.0F}, SpeedScale::MPH},
          {Real{29.92F}, PressureScale::INHG},
          {Real{50.0F}, HumidityScale::PERCENT}};
}

TEST(AirPropertiesCalculation, TheWorkedExampleReportWithoutAConsole) {
  const AirPropertiesResults r = calculate_air_properties(worked_air_properties());
  ASSERT_FALSE(r.fault);
  EXPECT_FALSE(r.supersaturated());
  EXPECT_EQ(text_of(air_properties_report(r)), report_rows(worked_examples::AIR_PROPERTIES_REPORT));
}

TEST(AirPropertiesCalculation, NegativeReadingsRejectedOnceConverted) {
  AirPropertiesInputs in = worked_air_properties();
  in.wind_speed = {Real{-1.0F}, SpeedScale::KMH};
  AirPropertiesResults r = calculate_air_properties(in);
  EXPECT_EQ(r.rejected, Rejection::WIND_SPEED);
  EXPECT_EQ(r.reached, AirPropertiesStep::WIND);
  in = worked_air_properties();
  // The inputs are rebuilt before this change so that the negative wind cannot be what gets
  // rejected. Half a millibar below zero is refused, while exactly 0 mb is accepted, as the next
  // test needs.
  in.station_pressure = {Real{-0.5F}, PressureScale::MB};
  r = calculate_air_properties(in);
  EXPECT_EQ(r.rejected, Rejection::STATION_PRESSURE);
  EXPECT_TRUE(air_properties_report(r).empty());
}

TEST(AirPropertiesCalculation, AMidReportFaultKeepsTheLinesBeforeIt) {
  // A station pressure of 0 mb is taken; its logarithm has no value, at the
  // sea-level pressure, which comes after the wind speed line.
  AirPropertiesInputs in = worked_air_properties();
  in.station_pressure = {Real{0.0F}, PressureScale::MB};
  const AirPropertiesResults r = calculate_air_properties(in);
  EXPECT_EQ(r.reached, AirPropertiesStep::SEA_LEVEL_PRESSURE);
  EXPECT_EQ(r.fault.text(), "Illegal function call in sea-level pressure");
  const Rows& full = worked_examples::AIR_PROPERTIES_REPORT;
  // The expected rows are cut from the unchanged example although the pressure here is 0 mb, so
  // this also checks that none of the first eight rows varies with the station pressure.
  EXPECT_EQ(text_of(air_properties_report(r)),
            std::vector<std::string>(full.begin(), full.begin() + 8));
}

TEST(AirPropertiesCalculation, AFaultBeforeTheReportGivesNoLines) {
  // Above about 44330 m the standard atmosphere's temperature is negative.
  AirPropertiesInputs in = worked_air_properties();
  // At 6.5 K per km from about 288 K, 50000 m comes to about -37 K, and a negative base has no
  // real fractional power. The site step is called directly on fresh results.
  in.elevation = {Real{50000.0F}, ElevationScale::METRES};
  AirPropertiesResults r;
  EXPECT_FALSE(air_properties_step(in, r, AirPropertiesStep::SITE));
  EXPECT_EQ(r.fault.text(), "Illegal function call in standard atmosphere");
  EXPECT_TRUE(air_properties_report(r).empty());
}

// The upper-air readings are given in F on purpose for the conversion to C: 59, 50, 41, 28.4 and 5
// F are 15, 10, 5, -2 and -15 C. Changing one means working out the K-index in the next test
// again.
AirStabilityInputs worked_air_stability() {
  return {{Real{200.0F}, ElevationScale::METRES},
          {Real{80.0F}, F},
          {Real{60.0F}, F},
          {Real{59.0F}, F},
          {Real{50.0F}, F},
          {Real{41.0F}, F},
          {Real{28.4F}, F},
          {Real{5.0F}, F},
          {Real{1013.25F}, PressureScale::MB}};
}

TEST(AirStabilityCalculation, TheWorkedExampleReportWithoutAConsole) {
  const AirStabilityResults r = calculate_air_stability(worked_air_stability());
  ASSERT_FALSE(r.fault);
  EXPECT_EQ(text_of(air_stability_report(r)), report_rows(worked_examples::AIR_STABILITY_REPORT));
  // K = (T850 - T500) + (Td850 - (T700 - Td700)), in C: (15 + 15) + (10 - (5 + 2)) = 33.
  EXPECT_NEAR(r.k_index.value(), 33.0F, 1e-4F);
}

TEST(AirStabilityCalculation, ReadingsConvertedOneByOne) {
  // Surface readings are kept in F, upper-air ones in C, whatever their scale.
  AirStabilityInputs in = worked_air_stability();
  in.surface_temperature = {Real{100.0F}, C};
  in.temperature_850 = {Real{15.0F}, C};
  in.sea_level_pressure = {Real{29.92F}, PressureScale::INHG};
  const AirStabilityResults r = calculate_air_stability(in);
  EXPECT_EQ(r.converted.surface_temperature.value(), 212.0F);
  EXPECT_EQ(r.converted.temperature_850.value(), 15.0F);
  EXPECT_EQ(r.converted.dew_point_850.value(), 10.0F);  // 50 F
  // 29.92 in x 33.8639 is about 1013.21 mb, so this is close to the example's 1013.25 mb but not
  // equal to it.
  EXPECT_NEAR(r.converted.sea_level_pressure.value(), 29.92F * 33.8639F, 1e-3F);

  // An overflow converting the surface temperature stops before the dew point.
  in.surface_temperature = {Real{3e38F}, C};
  const AirStabilityResults overflow = calculate_air_stability(in);
  EXPECT_EQ(overflow.reached, AirStabilityStep::SURFACE_TEMPERATURE);
  // The site is worded differently from Temperature Humidity's: the same 3e38 C overflow is
  // reported there under "temperature".
  EXPECT_EQ(overflow.fault.text(), "Overflow in surface reading");
  EXPECT_TRUE(air_stability_report(overflow).empty());
}

}  // namespace
}  // namespace tarnwick
