/*
 * Types answers into the air stability calculator on an in-memory console and compares what it
 * leaves with fixed lines. Two views are checked: the line log, which survives a screen clear, and
 * the screen rows as they stand at the end. Direct runs call the calculator itself, while the
 * fault and cold-air tests go through the whole program and so begin with menu choice 2. The typed
 * strings follow the order of the questions: elevation scale and value, temperature scale, two
 * surface and five upper-air readings, pressure scale and value. An answer added or dropped shifts
 * every later one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "calculator_session.h"
#include "dialogues/dialogues.h"
#include "worked_examples.h"

namespace tarnwick {
namespace {

// Elevation 200 m; Fahrenheit 80, 60, 59, 50, 41, 28.4, 5; 1013.25 mb.
constexpr const char* WORKED_EXAMPLE = worked_examples::AIR_STABILITY_KEYS;
const Rows& WORKED_EXAMPLE_DIALOGUE = worked_examples::AIR_STABILITY_DIALOGUE;
const Rows& WORKED_EXAMPLE_REPORT = worked_examples::AIR_STABILITY_REPORT;

// Takes the first list by value, so the shared expected rows stay untouched and a braced list can
// be passed directly.
Rows joined(Rows first, const Rows& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

TEST(AirStabilityCalculator, WorkedExampleDialogueAndReport) {
  CalculatorSession session;
  // Gives the screen something to lose: the line must be gone from the final rows, though the log
  // still holds it.
  session.console.write_line("left over from the menu");
  // -1 means N led back to the menu; a program end would give its exit status instead.
  ASSERT_EQ(session.run(run_air_stability, std::string(WORKED_EXAMPLE) + "N"), -1);
  // The line log, from the top of the cleared screen to the end-of-run line.
  Rows lines = session.keys.lines();
  lines.erase(lines.begin());  // the leftover line
  EXPECT_EQ(lines, joined(WORKED_EXAMPLE_DIALOGUE, WORKED_EXAMPLE_REPORT));
  // The report stands alone on a cleared screen.
  EXPECT_EQ(session.text_rows(), WORKED_EXAMPLE_REPORT);
  // Keys left over would mean the run ended before reading the closing N.
  EXPECT_EQ(session.keys.keys_left(), 0U);
}

// One expected line of the report; rows count from 1, as on the screen.
struct ReportCase {
  const char* name;
  const char* typed;  // up to the last answer; N follows
  int row;
  const char* line;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReportCase; failures then show the case name.
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class AirStabilityReport : public testing::TestWithParam<ReportCase> {};

TEST_P(AirStabilityReport, Line) {
  const ReportCase& c = GetParam();
  CalculatorSession session;
  ASSERT_EQ(session.run(run_air_stability, std::string(c.typed) + "N"), -1);
  EXPECT_EQ(session.row(c.row), c.line);
}

// Celsius: the surface readings go to F and back; the upper air is kept as typed.
constexpr const char* CELSIUS_RUN = "2\n0\n2\n20\n10\n15\n10\n5\n-2\n-15\n2\n1013.25\n";

// The K-Index can be checked by hand from the upper air: (15 - -15) + 10 - (5 - -2) = 33. The
// inches case expects 1013.21 mb, not 1013.25, because 29.92 in is converted: 29.92 x 33.8639 =
// 1013.21.
INSTANTIATE_TEST_SUITE_P(
    Scales, AirStabilityReport,
    testing::Values(
        ReportCase{"celsius temperature", CELSIUS_RUN, 5,
                   "Temperature            20.00 C    68.00 F"},
        ReportCase{"celsius dew point", CELSIUS_RUN, 6,
                   "Dew Point              10.00 C    50.00 F"},
        ReportCase{"celsius upper air", CELSIUS_RUN, 14, "K-Index                33.00"},
        ReportCase{"elevation 0", CELSIUS_RUN, 8, "Station Pressure     1013.25 mb   29.92 in"},
        ReportCase{"inches of mercury", "2\n200\n1\n80\n60\n59\n50\n41\n28.4\n5\n1\n29.92\n", 7,
                   "Sea Level Pressure   1013.21 mb   29.92 in"}),
    [](const testing::TestParamInfo<ReportCase>& param_info) {
      // Test names may hold only letters, digits and underscores, so "celsius dew point" becomes
      // "celsius_dew_point". A new case name must avoid other punctuation and stay unique.
      std::string name = param_info.param.name;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

// Both line lists end with the accepted answer, which the test types after the rejected ones.
struct ReaskCase {
  const char* name;
  const char* temperature_choices;  // the rejected answers, each with its Enter
  const char* pressure_choices;
  Rows temperature_lines;  // from the scale lines to the first reading
  Rows pressure_lines;     // from the first scale line to the sea-level pressure
};

// The two questions differ on a bad answer: the temperature scale repeats the question alone, the
// pressure scale prints its two menu lines again. An empty answer is rejected as well.
TEST(AirStabilityCalculator, RejectedScaleChoicesAskAgain) {
  const Rows temperature_menu = {"1 - Fahrenheit", "2 - Celcius"};
  const Rows pressure_menu = {"1 - Inches Of Mercury", "2 - Millibars of Mercury"};
  const ReaskCase cases[] = {
      {"temperature scale: the question alone", "3\n0\n1.5\n\n", "",
       joined(temperature_menu,
              {"Enter Temperature Scale Choice? 3", "Enter Temperature Scale Choice? 0",
               "Enter Temperature Scale Choice? 1.5", "Enter Temperature Scale Choice?",
               "Enter Temperature Scale Choice? 1"}),
       joined(pressure_menu, {"Enter Pressure Scale Choice? 2"})},
      {"pressure scale: both lines and the question", "", "0\n2.5\n",
       joined(temperature_menu, {"Enter Temperature Scale Choice? 1"}),
       joined(joined(joined(pressure_menu, {"Enter Pressure Scale Choice? 0"}), pressure_menu),
              joined({"Enter Pressure Scale Choice? 2.5"},
                     joined(pressure_menu, {"Enter Pressure Scale Choice? 2"})))},
  };
  for (const ReaskCase& c : cases) {
    SCOPED_TRACE(c.name);
    CalculatorSession session;
    const std::string typed = std::string("2\n200\n") + c.temperature_choices +
                              "1\n80\n60\n59\n50\n41\n28.4\n5\n" + c.pressure_choices +
                              "2\n1013.25\nN";
    ASSERT_EQ(session.run(run_air_stability, typed), -1);
    const Rows& lines = session.keys.lines();
    // The first match is taken, so a repeated menu stays inside the slice; the range stops just
    // before the first reading.
    const auto first_menu = std::find(lines.begin(), lines.end(), "1 - Fahrenheit");
    const auto first_reading =
        std::find(lines.begin(), lines.end(), "Surface Temperature Value? 80");
    EXPECT_EQ(Rows(first_menu, first_reading), c.temperature_lines);
    const auto pressure_menu_start = std::find(lines.begin(), lines.end(), "1 - Inches Of Mercury");
    const auto sea_level =
        std::find(lines.begin(), lines.end(), "Mean Sea Level Pressure Value? 1013.25");
    EXPECT_EQ(Rows(pressure_menu_start, sea_level), c.pressure_lines);
    // The readings are the same, so is the report.
    EXPECT_EQ(session.text_rows(), WORKED_EXAMPLE_REPORT);
  }
}

// At the end-of-run prompt x is passed over and Y starts again without clearing the screen, so the
// new questions follow from row 18, right under the report.
TEST(AirStabilityCalculator, AnotherRunStartsBelowTheReport) {
  CalculatorSession session;
  // Input ends at the elevation value of the second run: the screen is as
  // the new dialogue left it.
  EXPECT_EQ(session.run(run_air_stability, std::string(WORKED_EXAMPLE) + "xY2\n"),
            EXIT_END_OF_INPUT);
  EXPECT_EQ(session.row(2), "                  ATMOSPHERIC STABILITY");
  EXPECT_EQ(session.row(17), END_OF_RUN);
  EXPECT_EQ(session.row(18), "1 - Elevation Above Mean Sea Level In Feet");
  EXPECT_EQ(session.row(19), "2 - Elevation Above Mean Sea Level In Meters");
  EXPECT_EQ(session.row(20), "Elevation Scale Choice? 2");
}

// Lowercase y is accepted too.
TEST(AirStabilityCalculator, AnotherRunStartsAfresh) {
  CalculatorSession session;
  ASSERT_EQ(session.run(run_air_stability, std::string(WORKED_EXAMPLE) + "y" + CELSIUS_RUN + "N"),
            -1);
  const Rows& lines = session.keys.lines();
  const auto end_of_first = std::find(lines.begin(), lines.end(), END_OF_RUN);
  // Must hold before the next line steps past the iterator.
  ASSERT_NE(end_of_first, lines.end());
  EXPECT_EQ(*(end_of_first + 1), "1 - Elevation Above Mean Sea Level In Feet");
  // The second report, on a cleared screen, from the second run's readings alone.
  const Rows rows = session.text_rows();
  // Guards the indexing below. These rows count from 0, so rows[4] is screen row 5.
  ASSERT_EQ(rows.size(), WORKED_EXAMPLE_REPORT.size());
  EXPECT_EQ(rows[4], "Temperature            20.00 C    68.00 F");
  EXPECT_EQ(rows[7], "Station Pressure     1013.25 mb   29.92 in");
  EXPECT_EQ(rows.back(), END_OF_RUN);
}

struct FaultCase {
  const char* name;
  const char* typed;  // the whole dialogue
  const char* message;
};

// In the first case elevation 0 leaves the station pressure at 6.1078 mb, so pressure less vapor
// pressure is 6.1078 - 6.1078 = 0, the divisor. In the second, -500 F is about -295.6 C, below
// -273.15 C.
TEST(AirStabilityCalculator, ArithmeticFaultsEndTheProgram) {
  const FaultCase cases[] = {
      // At 32 F the vapor pressure is 6.1078 mb, here the station pressure too.
      {"station pressure equal to the vapor pressure",
       "2\n0\n1\n40\n32\n59\n50\n41\n28.4\n5\n2\n6.1078\n", "Division by zero in mixing ratio"},
      {"surface below absolute zero", "2\n0\n1\n-500\n0\n59\n50\n41\n28.4\n5\n2\n1013.25\n",
       "Illegal function call in condensation level"},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    CalculatorSession session;
    // No N or 6 is typed, since the fault itself has to end the program.
    const ProgramEnd end = session.run_whole_program(std::string("2") + c.typed);
    EXPECT_EQ(end.status, EXIT_NO_RESULT);
    EXPECT_EQ(end.message, c.message);
    // The message must also reach the console, not just the returned end.
    const Rows& lines = session.keys.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.message), lines.end());
  }
}

TEST(AirStabilityCalculator, ColdAirWhoseNewtonStepFaultsStillGetsAReport) {
  // Surface -5 C, dew point -60 C, 1013 mb.
  CalculatorSession session;
  // The first 2 picks the calculator, the second answers its elevation scale; N and 6 then leave
  // normally.
  const ProgramEnd end =
      session.run_whole_program("22\n0\n2\n-5\n-60\n15\n10\n5\n-2\n-15\n2\n1013\nN6");
  EXPECT_EQ(end.status, EXIT_OK);
  const Rows& lines = session.keys.lines();
  // The upper air matches the Celsius run, so the K-Index is again 33.00 whatever the surface
  // readings are.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "K-Index                33.00"), lines.end());
}

}  // namespace
}  // namespace tarnwick
