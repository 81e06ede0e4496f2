/*
 * Feeds scripted keys to run_air_properties and compares the rows it leaves on the screen. Answers
 * holds the keys of a run by step, and its defaults lead to RELATIVE_HUMIDITY_REPORT, so a test
 * replaces the step it is about and keeps the rest. After the answers comes the key for the
 * closing question: N ends the run and Y starts another. The parameterised suites cover tries that
 * are asked again, choices that are accepted and formulas that fail; the failing ones go through
 * run_whole_program, because the failure report belongs to the program's end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "calculator_session.h"
#include "dialogues/dialogues.h"
#include "worked_examples.h"

namespace tarnwick {
namespace {

// The answers of one run, step by step.
struct Answers {
  // Each string holds a step's keys, with a newline after each entry: the unit choice first, then
  // the value.
  std::string elevation = "1\n0\n";
  // The one step with two values after the choice: outdoor temperature, then indoor.
  std::string temperatures = "1\n68\n70\n";
  std::string wind = "1\n10\n";
  std::string pressure = "1\n29.92\n";
  std::string humidity = "1\n50\n";

  // The order is the order in which the dialogue asks. Keys carry no labels, so a swapped step
  // would be read as the answer to another question.
  std::string keys() const { return elevation + temperatures + wind + pressure + humidity; }
};

// Relative-humidity branch at sea level: the answers above.
const Rows& RELATIVE_HUMIDITY_REPORT = worked_examples::AIR_PROPERTIES_REPORT;

// The metric path, in member order: 300 m, 20 and 21 C, 16.09 km/h, 1000 mb and a wet bulb of 15 C
// (humidity choice 3).
const Answers WET_BULB_ANSWERS{"2\n300\n", "2\n20\n21\n", "2\n16.09\n", "2\n1000\n", "3\n15\n"};

// Both units come from the one value entered: 20 C is also shown as 68.00 F, and 16.09 km/h as
// 10.00 mph. Other tests address report rows by number, counting from 1 with the title as row 1,
// so an added or removed row shifts them too: wind speed is row 8 and the end-of-run line is row
// 21.
const Rows WET_BULB_REPORT = {
    "Prevailing Air Properties",
    "",
    "Temperature          68.00 F         20.00 C",
    "Indoor Temp.         69.80 F         21.00 C",
    "Dew Point            53.33 F         11.85 C",
    "Wet-bulb temp.       59.00 F         15.00 C",
    "Windchill            62.64 F         17.02 C",
    "Wind speed           10.00 mph       16.09 km/h",
    "Station pressure   1000.00 mb        29.53 in",
    "Sea-level pressure 1035.48 mb        30.58 in",
    "Vapor pressure       13.80 prev      23.26 sat",
    "Mixing ratio(ppt)     8.90 prev      15.15 sat",
    "Relative humidity    58.75 (percent)",
    "T.H.I.               65.73",
    "Humiture             71.80",
    "Cond. level        3260.03 (ft)     993.66 (m)",
    "Air density           1.16(kg/cu m)",
    "W.V. density          0.01(kg.cu m)",
    "",
    "",
    END_OF_RUN,
};

TEST(AirPropertiesCalculator, WorkedExamplesFieldByField) {
  for (const auto& [answers, report] : {std::pair{Answers{}, RELATIVE_HUMIDITY_REPORT},
                                        std::pair{WET_BULB_ANSWERS, WET_BULB_REPORT}}) {
    CalculatorSession session;
    // -1 is the result of a run that ended with N; keys that run out give EXIT_END_OF_INPUT
    // instead.
    ASSERT_EQ(session.run(run_air_properties, answers.keys() + "N"), -1);
    EXPECT_EQ(session.text_rows(), report) << testing::PrintToString(answers.keys());
  }
}

TEST(AirPropertiesCalculator, DialogueFromTheTopOfAClearedScreen) {
  CalculatorSession session;
  // A row written beforehand shows where the dialogue starts: it stays at index 0 and the dialogue
  // follows from index 1.
  session.console.write_line("left over from the menu");
  ASSERT_EQ(session.run(run_air_properties, Answers{}.keys() + "N"), -1);
  Rows dialogue = worked_examples::AIR_PROPERTIES_DIALOGUE;
  dialogue.push_back("Prevailing Air Properties");  // the report starts on a cleared screen
  // These lines still include the dialogue after the report has cleared the screen, whereas
  // text_rows() shows just the report by then.
  const Rows& ended = session.keys.lines();
  // Guards the iterator range below, which reaches one row past the dialogue's length because of
  // the row written first.
  ASSERT_GT(ended.size(), dialogue.size() + 1);
  EXPECT_EQ(ended[0], "left over from the menu");
  EXPECT_EQ(Rows(ended.begin() + 1, ended.begin() + 1 + static_cast<long>(dialogue.size())),
            dialogue);
}

// The note and the blank row after it push the report down by two, so it has 23 rows instead of
// 21, and the relative humidity line moves from index 12 to index 14. A null
// relative_humidity_line leaves that row unchecked.
TEST(AirPropertiesCalculator, SupersaturatedStateIsNoted) {
  struct Case {
    const char* humidity;
    const char* relative_humidity_line;
  };
  for (const Case c : {Case{"1\n110\n", "Relative humidity   110.00 (percent)"},
                       // A wet bulb warmer than the air.
                       Case{"3\n25\n", nullptr}}) {
    CalculatorSession session;
    // Air at 20 C, so the second case's wet bulb of 25 C is 5 degrees above it.
    Answers answers{"2\n0\n", "2\n20\n20\n", "1\n0\n", "2\n1013.25\n", c.humidity};
    ASSERT_EQ(session.run(run_air_properties, answers.keys() + "N"), -1);
    const Rows rows = session.text_rows();
    ASSERT_EQ(rows.size(), 23U) << c.humidity;
    EXPECT_EQ(rows[0], "Prevailing Air Properties");
    EXPECT_EQ(rows[1], "");
    EXPECT_EQ(rows[2], "State is supersaturated");
    EXPECT_EQ(rows[3], "");
    EXPECT_EQ(rows[4], "Temperature          68.00 F         20.00 C");
    if (c.relative_humidity_line) {
      EXPECT_EQ(rows[14], c.relative_humidity_line);
    }
    EXPECT_EQ(rows[22], END_OF_RUN);
  }
}

// `answers` holds a rejected try followed by a valid one for the same step. `name` labels the case
// in test output.
struct ReaskCase {
  const char* name;
  Answers answers;
  const char* rejected;  // the last row of the rejected try
  Rows next;             // what follows it
};

void PrintTo(const ReaskCase& c, std::ostream* os) { *os << c.name; }

class AirPropertiesReask : public testing::TestWithParam<ReaskCase> {};

// Each rejected try is discarded: the report is the worked example's.
TEST_P(AirPropertiesReask, RepeatsItsStepAndDiscardsTheTry) {
  const ReaskCase& c = GetParam();
  CalculatorSession session;
  ASSERT_EQ(session.run(run_air_properties, c.answers.keys() + "N"), -1);
  const Rows& ended = session.keys.lines();
  // Finds the first row equal to `rejected`, so that text must not occur earlier in the dialogue.
  const auto at = std::find(ended.begin(), ended.end(), c.rejected);
  ASSERT_NE(at, ended.end());
  // Keeps the range below inside the list: the rejected row itself plus the rows in `next`.
  ASSERT_GE(ended.end() - at, static_cast<long>(c.next.size()) + 1);
  EXPECT_EQ(Rows(at + 1, at + 1 + static_cast<long>(c.next.size())), c.next);
  // The valid try repeats the default answers, so a value left over from the rejected one would
  // show up as a different report.
  EXPECT_EQ(session.text_rows(), RELATIVE_HUMIDITY_REPORT);
}

// Replaces the temperature step and leaves the other four at their defaults. The helpers that
// follow do the same for their own step.
Answers with_temperatures(std::string keys) {
  Answers a;
  a.temperatures = std::move(keys);
  return a;
}
Answers with_wind(std::string keys) {
  Answers a;
  a.wind = std::move(keys);
  return a;
}
Answers with_pressure(std::string keys) {
  Answers a;
  a.pressure = std::move(keys);
  return a;
}
Answers with_humidity(std::string keys) {
  Answers a;
  a.humidity = std::move(keys);
  return a;
}

// The last row already holds the choice of the second try, so a match shows both that the menu
// came back and that the next key was read as a new choice.
const Rows TEMPERATURE_MENU = {"", "1 - Dry bulb Temperature (F)", "2 - Dry Bulb Temperature (C)",
                               "Enter Temperature Scale Choice? 1"};
const Rows WIND_MENU = {"1 - Wind Speed (Mph)", "2 - Wind Speed (Km/h)",
                        "Enter Wind Speed Scale Choice? 1"};
// Stops before the choice prompt, unlike the other menus, and starts with two blank rows that
// belong to the repeated step.
const Rows PRESSURE_MENU = {"", "", "1 - Station Pressure (in)", "2 - Station Pressure (mb)"};
const Rows HUMIDITY_MENU = {"1 - Relative Humidity (%)", "2 - Wet-Bulb Temperature (F)",
                            "3 - Wet-Bulb Temperature (C)", "Enter Menu Choice? 1"};

// A bad choice is not refused at once: the step still reads its values and then starts over. That
// is why "0\n1\n2\n" is one rejected temperature try, ending in "Indoor Temperature Value? 2",
// before "1\n68\n70\n" is accepted. Keys for a new case must include those values, or the valid
// try would be consumed as part of the rejected one.
INSTANTIATE_TEST_SUITE_P(
    Steps, AirPropertiesReask,
    testing::Values(
        ReaskCase{"temperature choice 0", with_temperatures("0\n1\n2\n1\n68\n70\n"),
                  "Indoor Temperature Value? 2", TEMPERATURE_MENU},
        ReaskCase{"temperature choice 1.5", with_temperatures("1.5\n1\n2\n1\n68\n70\n"),
                  "Indoor Temperature Value? 2", TEMPERATURE_MENU},
        ReaskCase{"temperature choice 3", with_temperatures("3\n1\n2\n1\n68\n70\n"),
                  "Indoor Temperature Value? 2", TEMPERATURE_MENU},
        ReaskCase{"wind choice 3", with_wind("3\n7\n1\n10\n"), "Wind Speed Value? 7", WIND_MENU},
        ReaskCase{"wind speed -5", with_wind("1\n-5\n1\n10\n"), "Wind Speed Value? -5", WIND_MENU},
        ReaskCase{"wind speed -5 km/h", with_wind("2\n-5\n1\n10\n"), "Wind Speed Value? -5",
                  WIND_MENU},
        ReaskCase{"pressure choice 3", with_pressure("3\n7\n1\n29.92\n"),
                  "Station Pressure Value? 7", PRESSURE_MENU},
        ReaskCase{"pressure -1013", with_pressure("2\n-1013\n1\n29.92\n"),
                  "Station Pressure Value? -1013", PRESSURE_MENU},
        ReaskCase{"humidity choice 4", with_humidity("4\n7\n1\n50\n"), "Reading Value? 7",
                  HUMIDITY_MENU}));

struct AcceptedCase {
  const char* name;
  Answers answers;
  int report_row;  // 1-based, on the report screen
  const char* line;
};

void PrintTo(const AcceptedCase& c, std::ostream* os) { *os << c.name; }

class AirPropertiesAccepts : public testing::TestWithParam<AcceptedCase> {};

TEST_P(AirPropertiesAccepts, TakesTheAnswerInItsUnit) {
  const AcceptedCase& c = GetParam();
  CalculatorSession session;
  ASSERT_EQ(session.run(run_air_properties, c.answers.keys() + "N"), -1);
  EXPECT_EQ(session.row(c.report_row), c.line);
  // The end-of-run line in its usual row shows that the report has its normal length, with no
  // supersaturation note.
  EXPECT_EQ(session.row(21), END_OF_RUN);
}

// The steps differ in how they treat odd choices: 1.5 is refused for temperature but means mph for
// wind and mb for pressure. The shown line tells which unit was used: 10 taken as km/h would print
// about 6.2 mph, not 10.00. In the calm case the empty answer counts as a wind of 0, so the
// windchill equals the air temperature of 68.00 F.
INSTANTIATE_TEST_SUITE_P(
    Choices, AirPropertiesAccepts,
    testing::Values(
        AcceptedCase{"wind choice 0 is mph", with_wind("0\n10\n"), 8,
                     "Wind speed           10.00 mph       16.09 km/h"},
        AcceptedCase{"wind choice 1.5 is mph", with_wind("1.5\n10\n"), 8,
                     "Wind speed           10.00 mph       16.09 km/h"},
        // 15 x 1.609 is stored before it is shown: 24.1350002, not 24.13499...
        AcceptedCase{"km/h stored first", with_wind("1\n15\n"), 8,
                     "Wind speed           15.00 mph       24.14 km/h"},
        AcceptedCase{"calm air", with_wind("1\n\n"), 7,
                     "Windchill            68.00 F         20.00 C"},
        AcceptedCase{"pressure choice 0 is mb", with_pressure("0\n1000\n"), 9,
                     "Station pressure   1000.00 mb        29.53 in"},
        AcceptedCase{"pressure choice 1.5 is mb", with_pressure("1.5\n1000\n"), 9,
                     "Station pressure   1000.00 mb        29.53 in"},
        AcceptedCase{"wet bulb in Fahrenheit", with_humidity("2\n59\n"), 6,
                     "Wet-bulb temp.       59.00 F         15.00 C"},
        AcceptedCase{"humidity choice 0 is a Celsius wet bulb", with_humidity("0\n15\n"), 6,
                     "Wet-bulb temp.       59.00 F         15.00 C"},
        AcceptedCase{"empty humidity choice is a Celsius wet bulb", with_humidity("\n15\n"), 6,
                     "Wet-bulb temp.       59.00 F         15.00 C"},
        AcceptedCase{"humidity choice 2.5 is a Celsius wet bulb", with_humidity("2.5\n15\n"), 6,
                     "Wet-bulb temp.       59.00 F         15.00 C"}));

// Compares whole screens from two separate sessions, so every figure must agree and not just the
// wet-bulb line. A choice of 1.5 is not cut down to 1, which would read the 15 as a relative
// humidity.
TEST(AirPropertiesCalculator, HumidityChoiceZeroReportsAsChoiceThree) {
  for (const char* choice : {"0", "-2", "1.5"}) {
    CalculatorSession three;
    CalculatorSession other;
    ASSERT_EQ(three.run(run_air_properties, with_humidity("3\n15\n").keys() + "N"), -1);
    ASSERT_EQ(
        other.run(run_air_properties, with_humidity(std::string(choice) + "\n15\n").keys() + "N"),
        -1);
    EXPECT_EQ(other.text_rows(), three.text_rows()) << choice;
  }
}

TEST(AirPropertiesCalculator, AnotherRunContinuesBelowTheEndOfRunLine) {
  CalculatorSession session;
  // After Y the keys cover the elevation step alone, so input ends while the temperature choice is
  // waiting and the run returns EXIT_END_OF_INPUT.
  ASSERT_EQ(session.run(run_air_properties, WET_BULB_ANSWERS.keys() + "Y" + "2\n300\n"),
            EXIT_END_OF_INPUT);
  // The report's 21 rows, then the new dialogue up to the prompt that waits:
  // the screen has scrolled up by 5 rows.
  Rows expected(WET_BULB_REPORT.begin() + 5, WET_BULB_REPORT.end());
  for (const char* row : {
           "1 - Elevation Above Mean Sea Level In Feet",
           "2 - Elevation Above Mean Sea Level In Meters",
           "Elevation Scale Choice? 2",
           "Elevation Value? 300",
           "",
           "1 - Dry bulb Temperature (F)",
           "2 - Dry Bulb Temperature (C)",
           "Enter Temperature Scale Choice?",
       }) {
    expected.emplace_back(row);
  }
  // The 16 report rows that remain and the 8 new dialogue rows make 24 in all.
  EXPECT_EQ(session.text_rows(), expected);
}

TEST(AirPropertiesCalculator, AnotherRunStartsFromZero) {
  CalculatorSession session;
  // The wet-bulb run sets the wet bulb; the next run must solve for it afresh.
  ASSERT_EQ(
      session.run(run_air_properties, WET_BULB_ANSWERS.keys() + "xY" + Answers{}.keys() + "N"), -1);
  EXPECT_EQ(session.text_rows(), RELATIVE_HUMIDITY_REPORT);
}

// `message` is expected twice: in the returned ProgramEnd and on the screen. `answers` may hold
// more keys than are read, since the run stops at the failing formula.
struct FaultCase {
  const char* name;
  Answers answers;
  const char* message;
  Rows screen_before;     // the rows above the failure report
  bool from_top = false;  // they are all the screen holds
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class AirPropertiesFault : public testing::TestWithParam<FaultCase> {};

// The failure report stands below whatever the calculator had written.
TEST_P(AirPropertiesFault, EndsTheProgramWhereTheFormulaFails) {
  const FaultCase& c = GetParam();
  CalculatorSession session;
  // The leading 1 is read by the program before the calculator's own answers begin.
  const ProgramEnd end = session.run_whole_program("1" + c.answers.keys());
  EXPECT_EQ(end.status, EXIT_NO_RESULT);
  EXPECT_EQ(end.message, c.message);
  Rows expected = c.screen_before;
  for (const char* row : {"", c.message, "", "Hit any key to return to system"})
    expected.emplace_back(row);
  const Rows rows = session.text_rows();
  // With from_top the whole screen must match, so nothing may stand above the expected rows.
  // Otherwise just the last rows are compared, and the size check keeps the range from starting
  // before the first row.
  if (c.from_top) {
    EXPECT_EQ(rows, expected);
  } else {
    ASSERT_GE(rows.size(), expected.size());
    EXPECT_EQ(Rows(rows.end() - static_cast<long>(expected.size()), rows.end()), expected);
  }
}

Answers with_elevation(std::string keys) {
  Answers a;
  a.elevation = std::move(keys);
  return a;
}

// Where a formula fails decides what is on the screen. An elevation of 50000 m fails right after
// its step, so the dialogue ends there. A humidity of 0 fails in the dew point with the dialogue
// still showing. A station pressure of 0 fails later, with the report begun, so the expected rows
// are its first eight: the title, a blank row and six lines.
INSTANTIATE_TEST_SUITE_P(
    Paths, AirPropertiesFault,
    testing::Values(
        FaultCase{"elevation above the standard atmosphere",
                  with_elevation("2\n50000\n"),
                  "Illegal function call in standard atmosphere",
                  {"1 - Elevation Above Mean Sea Level In Feet",
                   "2 - Elevation Above Mean Sea Level In Meters", "Elevation Scale Choice? 2",
                   "Elevation Value? 50000", ""},
                  true},
        FaultCase{"outdoor temperature of absolute zero",
                  with_temperatures("2\n-273.15\n20\n"),
                  "Division by zero in saturation vapour pressure",
                  {"Outdoor Temperature Value? -273.15", "Indoor Temperature Value? 20", ""}},
        // No vapor at all: the dew point has no logarithm. The report screen
        // is not cleared yet.
        FaultCase{"relative humidity 0",
                  with_humidity("1\n0\n"),
                  "Illegal function call in dew point",
                  {"Enter Menu Choice? 1", "Reading Value? 0"}},
        FaultCase{"relative humidity -10",
                  with_humidity("1\n-10\n"),
                  "Illegal function call in dew point",
                  {"Enter Menu Choice? 1", "Reading Value? -10"}},
        FaultCase{"empty relative humidity",
                  with_humidity("1\n\n"),
                  "Illegal function call in dew point",
                  {"Enter Menu Choice? 1", "Reading Value?"}},
        FaultCase{"wet bulb 20 C below the air",
                  Answers{"1\n0\n", "2\n30\n30\n", "1\n0\n", "2\n1000\n", "3\n10\n"},
                  "Illegal function call in dew point",
                  {"Enter Menu Choice? 3", "Reading Value? 10"}},
        // A station pressure of 0 has no logarithm: the title and six lines are out.
        FaultCase{"station pressure 0", with_pressure("2\n0\n"),
                  "Illegal function call in sea-level pressure",
                  Rows(RELATIVE_HUMIDITY_REPORT.begin(), RELATIVE_HUMIDITY_REPORT.begin() + 8),
                  true}));

// The near side of the limit that the fault case with a 10 C wet bulb crosses: one degree more, 11
// C in air of 30 C, leaves a small positive vapor pressure, so the dew point has a logarithm.
TEST(AirPropertiesCalculator, WetBulbNineteenBelowTheAirStillHasVapor) {
  CalculatorSession session;
  const Answers answers{"1\n0\n", "2\n30\n30\n", "1\n0\n", "2\n1000\n", "3\n11\n"};
  ASSERT_EQ(session.run(run_air_properties, answers.keys() + "N"), -1);
  // Checks the start of the row, up to the actual vapor pressure, and leaves the saturation value
  // open.
  EXPECT_TRUE(session.row(11).starts_with("Vapor pressure        0.66 prev")) << session.row(11);
}

// Below about -35 C the wet-bulb iteration cannot end by itself; the run
// must still reach its report.
TEST(AirPropertiesCalculator, ColdAirOnTheRelativeHumidityBranchReachesTheReport) {
  CalculatorSession session;
  const Answers answers{"2\n0\n", "2\n-40\n20\n", "1\n10\n", "2\n1013.25\n", "1\n50\n"};
  ASSERT_EQ(session.run(run_air_properties, answers.keys() + "N"), -1);
  // -40 is the same in both scales, so this row shows the same number twice.
  EXPECT_EQ(session.row(3), "Temperature         -40.00 F        -40.00 C");
  EXPECT_EQ(session.row(13), "Relative humidity    50.00 (percent)");
  EXPECT_EQ(session.row(21), END_OF_RUN);
}

}  // namespace
}  // namespace tarnwick
