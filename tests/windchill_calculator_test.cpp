/*
 * Runs the windchill dialogue on scripted keys and checks the rows it leaves on the screen. Each
 * test makes a fresh session, passes it the dialogue with the whole string of keys, and then reads
 * the rows back. One test fixes the complete layout, a table of cases varies the answers, and the
 * rest cover rejected answers, a second run and a temperature too large to compute.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "calculator_session.h"
#include "dialogues/dialogues.h"

namespace tarnwick {
namespace {

TEST(WindchillCalculator, OneRunFromTheTopOfAClearedScreen) {
  CalculatorSession session;
  // This row must be gone afterwards: the expected rows begin with the temperature choices.
  session.console.write_line("left over from the menu");
  EXPECT_EQ(session.run(run_windchill, "1\n0\n1\n20\nN"), -1);
  EXPECT_EQ(session.text_rows(), (Rows{
                                     "1 - Dry Bulb Temperature (F)",
                                     "2 - Dry Bulb Temperature (C)",
                                     "Enter Temperature Scale Choice? 1",
                                     "Temperature Value? 0",
                                     "",
                                     "1 - Wind speed (Mph)",
                                     "2 - Wind Speed (Km/h)",
                                     "Enter Wind Speed Scale Choice? 1",
                                     "Wind Speed Value? 20",
                                     "",
                                     "Windchill           -38.54 F        -39.19 C",
                                     "",
                                     END_OF_RUN,
                                 }));
  // The N is the last key and has no Enter after it, so the end-of-run question takes a single
  // key.
  EXPECT_EQ(session.keys.keys_left(), 0U);
}

// The keys of one run, the report row they should give and how often each pair of scale choices
// appears. A count of 1 means nothing was asked again.
struct WindchillCase {
  const char* typed;  // up to the last answer; N follows
  const char* report;
  int temperature_menus;
  int wind_menus;
};

// GoogleTest finds this by the argument's type, so it must stay in that type's namespace. It shows
// the keys quoted, with newlines escaped, instead of the struct's raw bytes.
void PrintTo(const WindchillCase& c, std::ostream* os) { *os << testing::PrintToString(c.typed); }

class WindchillAnswers : public testing::TestWithParam<WindchillCase> {};

TEST_P(WindchillAnswers, ReportAndReasks) {
  const WindchillCase& c = GetParam();
  CalculatorSession session;
  ASSERT_EQ(session.run(run_windchill, std::string(c.typed) + "N"), -1);
  const Rows rows = session.text_rows();
  EXPECT_EQ(last_rows(rows, 4), (Rows{"", c.report, "", END_OF_RUN}));
  // Rejected questions stay on the screen, so counting the first line of the choices counts the
  // times they were asked. The longest case fills 21 rows and still fits on the screen.
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "1 - Dry Bulb Temperature (F)"),
            c.temperature_menus);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "1 - Wind speed (Mph)"), c.wind_menus);
}

// Keys run in the order temperature scale, temperature, wind scale, speed. A bad scale is refused
// only after its value is read: in "3, 99, 1, 0" the 99 is consumed before the choices return.
// Enter alone is refused as a wind scale, though it is accepted as a speed. In the last case -5 is
// refused under both wind scales, so the wind choices appear three times.
INSTANTIATE_TEST_SUITE_P(
    Entries, WindchillAnswers,
    testing::Values(
        WindchillCase{"1\n0\n1\n20\n", "Windchill           -38.54 F        -39.19 C", 1, 1},
        // -40 C is -40 F; 50 km/h is 31.08 mph.
        WindchillCase{"2\n-40\n2\n50\n", "Windchill          -109.59 F        -78.66 C", 1, 1},
        // Calm air below 91.4 F: the temperature itself.
        WindchillCase{"2\n5\n1\n0\n", "Windchill            41.00 F          5.00 C", 1, 1},
        WindchillCase{"1\n10\n1\n15\n", "Windchill           -17.86 F        -27.70 C", 1, 1},
        // A choice between 1 and 2 that is not 2 means F, then mph.
        WindchillCase{"1.5\n0\n1.5\n20\n", "Windchill           -38.54 F        -39.19 C", 1, 1},
        // Enter alone at the speed is 0 mph, accepted.
        WindchillCase{"1\n32\n1\n\n", "Windchill            32.00 F          0.00 C", 1, 1},
        WindchillCase{"3\n99\n1\n0\n1\n20\n", "Windchill           -38.54 F        -39.19 C", 2, 1},
        WindchillCase{"0\n99\n1\n0\n1\n20\n", "Windchill           -38.54 F        -39.19 C", 2, 1},
        WindchillCase{"1\n0\n3\n20\n1\n20\n", "Windchill           -38.54 F        -39.19 C", 1, 2},
        WindchillCase{"1\n0\n0\n20\n1\n20\n", "Windchill           -38.54 F        -39.19 C", 1, 2},
        WindchillCase{"1\n0\n\n20\n1\n20\n", "Windchill           -38.54 F        -39.19 C", 1, 2},
        WindchillCase{"1\n0\n1\n-5\n2\n-5\n1\n20\n", "Windchill           -38.54 F        -39.19 C",
                      1, 3}));

TEST(WindchillCalculator, RejectedWindAnswersBringTheLinesBackWithoutABlankLine) {
  CalculatorSession session;
  // The 3 with its 7, and later the speed -5, are turned down. Each time the choices follow
  // directly on the next row; a blank line appears only once the temperature is accepted.
  ASSERT_EQ(session.run(run_windchill, "3\n7\n1\n0\n1\n-5\n1\n20\nN"), -1);
  EXPECT_EQ(session.text_rows(), (Rows{
                                     "1 - Dry Bulb Temperature (F)",
                                     "2 - Dry Bulb Temperature (C)",
                                     "Enter Temperature Scale Choice? 3",
                                     "Temperature Value? 7",
                                     "1 - Dry Bulb Temperature (F)",
                                     "2 - Dry Bulb Temperature (C)",
                                     "Enter Temperature Scale Choice? 1",
                                     "Temperature Value? 0",
                                     "",
                                     "1 - Wind speed (Mph)",
                                     "2 - Wind Speed (Km/h)",
                                     "Enter Wind Speed Scale Choice? 1",
                                     "Wind Speed Value? -5",
                                     "1 - Wind speed (Mph)",
                                     "2 - Wind Speed (Km/h)",
                                     "Enter Wind Speed Scale Choice? 1",
                                     "Wind Speed Value? 20",
                                     "",
                                     "Windchill           -38.54 F        -39.19 C",
                                     "",
                                     END_OF_RUN,
                                 }));
}

TEST(WindchillCalculator, AnotherRunStartsOnAClearedScreen) {
  CalculatorSession session;
  // Keys other than Y and N are taken at the end-of-run question and ignored.
  ASSERT_EQ(session.run(run_windchill, "1\n0\n1\n20\nx\nY2\n5\n1\n0\nN"), -1);
  EXPECT_EQ(session.row(1), "1 - Dry Bulb Temperature (F)");
  EXPECT_EQ(session.row(3), "Enter Temperature Scale Choice? 2");
  EXPECT_EQ(session.row(11), "Windchill            41.00 F          5.00 C");
  EXPECT_EQ(session.row(13), END_OF_RUN);
  // Only the second run's 13 rows remain; the first run's rows would have come on top of these.
  EXPECT_EQ(session.text_rows().size(), 13U);
}

TEST(WindchillCalculator, AbsurdTemperatureOverflows) {
  CalculatorSession session;
  // 3e38 C is about 5.4e38 F, past the largest single-precision number of about 3.4e38, while 3e38
  // itself is still below it. The keys stop after the temperature, so the fault must come before
  // any wind answer is read.
  EXPECT_THROW(session.run(run_windchill, "2\n3e38\n"), ArithmeticFault);
}

}  // namespace
}  // namespace tarnwick
