/*
 * Feeds typed keys to the relative humidity dialogue through a CalculatorSession and compares the
 * rows left on the screen with the exact text expected. Each test or case builds its own session,
 * so keys and screen never carry over between them. A dialogue left with N returns -1, and one
 * whose keys run out at the last question returns EXIT_END_OF_INPUT. An arithmetic fault leaves
 * session.run as an ArithmeticFault exception, while run_whole_program turns the same fault into
 * an exit status and a message.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "arith/fault.h"
#include "calculator_session.h"
#include "dialogues/dialogues.h"

namespace tarnwick {
namespace {

constexpr const char* FAHRENHEIT_LINE = "1 - Fahrenheit";

TEST(RelativeHumidityCalculator, OneRunFromTheTopOfAClearedScreen) {
  CalculatorSession session;
  // Put on the screen before the run, so the comparison of all rows below fails unless the
  // dialogue clears the screen first.
  session.console.write_line("left over from the menu");
  // The three numeric answers each end with a line feed; N is taken as a single key and needs
  // none.
  EXPECT_EQ(session.run(run_relative_humidity, "1\n68\n50\nN"), -1);
  // clang-format off
  EXPECT_EQ(session.text_rows(), (Rows{FAHRENHEIT_LINE,
                                       "2 - Celcius",
                                       "Enter Temperature Scale Choice? 1",
                                       "Temperature Value? 68",
                                       "Dew Point Temperature Value? 50",
                                       "",
                                       "RELATIVE HUMIDITY=  51.90 PERCENT",
                                       "",
                                       END_OF_RUN}));
  // clang-format on
  // The field's six characters begin in column 20.
  EXPECT_EQ(session.row(7).substr(19, 6), " 51.90");
  // Nothing left over shows that the run took N as well as the three answers.
  EXPECT_EQ(session.keys.keys_left(), 0U);
}

struct HumidityCase {
  const char* typed;  // up to the dew point; N follows
  const char* report;
  int menus;  // how often the two scale lines were written
};

// Googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// HumidityCase. PrintToString escapes the line feeds, which keeps a failing case's name on one
// line.
void PrintTo(const HumidityCase& c, std::ostream* os) { *os << testing::PrintToString(c.typed); }

class RelativeHumidityAnswers : public testing::TestWithParam<HumidityCase> {};

TEST_P(RelativeHumidityAnswers, ReportAndReasks) {
  const HumidityCase& c = GetParam();
  CalculatorSession session;
  ASSERT_EQ(session.run(run_relative_humidity, std::string(c.typed) + "N"), -1);
  const Rows rows = session.text_rows();
  // Counted from the bottom, because each rejected scale choice pushes the report further down.
  EXPECT_EQ(last_rows(rows, 4), (Rows{"", c.report, "", END_OF_RUN}));
  EXPECT_EQ(std::count(rows.begin(), rows.end(), FAHRENHEIT_LINE), c.menus);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "2 - Celcius"), c.menus);
  // Only the scale choice is asked again; the temperature is asked once.
  EXPECT_EQ(
      std::count_if(rows.begin(), rows.end(),
                    [](const std::string& row) { return row.starts_with("Temperature Value? "); }),
      1);
}

// The menu count is one more than the number of rejected choices: in the last case the empty line,
// -1 and 2.5 are refused and 2 is accepted, which gives 4. 68 and 50 F are 20 and 10 C, so both
// scales must report 51.90. A dew point above the temperature is not refused or capped at 100,
// hence 136.97 for 20 and 25.
INSTANTIATE_TEST_SUITE_P(
    Entries, RelativeHumidityAnswers,
    testing::Values(HumidityCase{"2\n20\n10\n", "RELATIVE HUMIDITY=  51.90 PERCENT", 1},
                    HumidityCase{"1\n68\n50\n", "RELATIVE HUMIDITY=  51.90 PERCENT", 1},
                    HumidityCase{"1\n32\n14\n", "RELATIVE HUMIDITY=  47.35 PERCENT", 1},
                    HumidityCase{"2\n30\n5\n", "RELATIVE HUMIDITY=  19.78 PERCENT", 1},
                    HumidityCase{"2\n15\n15\n", "RELATIVE HUMIDITY= 100.00 PERCENT", 1},
                    HumidityCase{"1\n41\n41\n", "RELATIVE HUMIDITY= 100.00 PERCENT", 1},
                    HumidityCase{"2\n20\n25\n", "RELATIVE HUMIDITY= 136.97 PERCENT", 1},
                    // Too wide for the field: the closing word moves two columns right.
                    HumidityCase{"2\n-40\n0\n", "RELATIVE HUMIDITY= %2898.45 PERCENT", 1},
                    // Above about 96.4 C the saturation mixing ratio turns negative.
                    HumidityCase{"2\n100\n20\n", "RELATIVE HUMIDITY=  -0.30 PERCENT", 1},
                    // A choice between 1 and 2 that is not 1 means Celsius for both.
                    HumidityCase{"1.5\n20\n10\n", "RELATIVE HUMIDITY=  51.90 PERCENT", 1},
                    HumidityCase{"0\n2\n20\n10\n", "RELATIVE HUMIDITY=  51.90 PERCENT", 2},
                    HumidityCase{"3\n1\n68\n50\n", "RELATIVE HUMIDITY=  51.90 PERCENT", 2},
                    HumidityCase{"\n-1\n2.5\n2\n20\n10\n", "RELATIVE HUMIDITY=  51.90 PERCENT",
                                 4}));

TEST(RelativeHumidityCalculator, RejectedChoicesBringBothLinesBackAtOnce) {
  CalculatorSession session;
  ASSERT_EQ(session.run(run_relative_humidity, "0\n3\n\n2\n20\n10\nN"), -1);
  // A refusal writes no message and no blank row: the two scale lines follow directly, whether the
  // choice was too low, too high or empty.
  EXPECT_EQ(session.text_rows(),
            (Rows{FAHRENHEIT_LINE, "2 - Celcius", "Enter Temperature Scale Choice? 0",
                  FAHRENHEIT_LINE, "2 - Celcius", "Enter Temperature Scale Choice? 3",
                  FAHRENHEIT_LINE, "2 - Celcius", "Enter Temperature Scale Choice?",
                  FAHRENHEIT_LINE, "2 - Celcius", "Enter Temperature Scale Choice? 2",
                  "Temperature Value? 20", "Dew Point Temperature Value? 10", "",
                  "RELATIVE HUMIDITY=  51.90 PERCENT", "", END_OF_RUN}));
}

TEST(RelativeHumidityCalculator, AnotherRunStartsOnAClearedScreen) {
  CalculatorSession session;
  // Keys other than Y and N are taken at the end-of-run question and ignored.
  ASSERT_EQ(session.run(run_relative_humidity, "1\n68\n50\nx\nY2\n20\n25\nN"), -1);
  // Only the second run's rows are expected; a row of the first, such as its 68 or 51.90, would
  // mean that Y did not clear the screen.
  EXPECT_EQ(session.text_rows(),
            (Rows{FAHRENHEIT_LINE, "2 - Celcius", "Enter Temperature Scale Choice? 2",
                  "Temperature Value? 20", "Dew Point Temperature Value? 25", "",
                  "RELATIVE HUMIDITY= 136.97 PERCENT", "", END_OF_RUN}));
}

TEST(RelativeHumidityCalculator, WaitsAtTheEndOfRunQuestionUntilTheKeysRunOut) {
  CalculatorSession session;
  EXPECT_EQ(session.run(run_relative_humidity, "1\n68\n50\n"), EXIT_END_OF_INPUT);
  EXPECT_EQ(session.text_rows().back(), END_OF_RUN);
}

struct FaultCase {
  const char* typed;
  const char* message;
};

TEST(RelativeHumidityCalculator, AbsoluteZeroFailsBeforeTheDewPointIsAsked) {
  // -459.7 F is about -273.17 C, just below absolute zero, so it overflows as -273.2 C does; only
  // -273.15 itself divides by zero.
  const FaultCase cases[] = {
      {"2\n-273.15\n", "Division by zero"},
      {"2\n-273.2\n", "Overflow"},
      {"2\n-300\n", "Overflow"},
      {"1\n-459.7\n", "Overflow"},
  };
  for (const FaultCase& c : cases) {
    // Declared outside the try block so that its keys and screen can still be examined after the
    // exception.
    CalculatorSession session;
    try {
      session.run(run_relative_humidity, c.typed);
      // Without this a run that returned normally would go unnoticed, as the checks on the fault
      // sit in the handler.
      ADD_FAILURE() << c.typed << ": no fault";
    } catch (const ArithmeticFault& fault) {
      EXPECT_EQ(fault.message(), std::string(c.message)) << c.typed;
      EXPECT_EQ(fault.site(), "saturation vapour pressure") << c.typed;
    }
    EXPECT_EQ(session.keys.keys_left(), 0U);
    // The temperature question being the last row proves that the fault came before the dew point
    // was asked.
    EXPECT_EQ(session.text_rows().back().rfind("Temperature Value? ", 0), 0U) << c.typed;
  }
  // Lower still, the numbers are meaningless but nothing fails.
  CalculatorSession session;
  EXPECT_EQ(session.run(run_relative_humidity, "2\n-500\n-500\nN"), -1);
}

TEST(RelativeHumidityCalculator, FailuresEndTheProgramWithTheirMessage) {
  struct ProgramFaultCase {
    const char* temperature;
    const char* message;
  };
  const ProgramFaultCase cases[] = {
      {"-273.15", "Division by zero in saturation vapour pressure"},
      {"-273.2", "Overflow in saturation vapour pressure"},
  };
  for (const ProgramFaultCase& c : cases) {
    // The leading 3 is a single key at the menu, so the 2 after it already answers the scale
    // question.
    CalculatorSession session;
    // Menu choice 3, Celsius, the temperature.
    const ProgramEnd end = session.run_whole_program("32\n" + std::string(c.temperature) + "\n");
    EXPECT_EQ(end.status, EXIT_NO_RESULT) << c.temperature;
    EXPECT_EQ(end.message, c.message);
    const Rows rows = session.text_rows();
    // The message stands between blank rows directly under the temperature, and it matches
    // end.message, so the screen and the program's result must agree.
    EXPECT_EQ(last_rows(rows, 5), (Rows{"Temperature Value? " + std::string(c.temperature), "",
                                        c.message, "", "Hit any key to return to system"}));
  }
}

}  // namespace
}  // namespace tarnwick
