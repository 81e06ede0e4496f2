/*
 * Runs the temperature-humidity calculator's dialogue on its own, with the answers queued as one
 * string, and checks the rows left on the screen. A CalculatorSession supplies the console and
 * feeds the keys to run_temperature_humidity; answers end with a newline, while the closing Y or N
 * is a single key. Two tests compare the complete screen, a table of cases checks the reported
 * index and how often each question was asked, and the last test goes through a second run.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "calculator_session.h"
#include "dialogues/dialogues.h"

namespace tarnwick {
namespace {

// Only the start of a row, since the typed answer follows on the same line; the cases therefore
// match it with starts_with().
constexpr const char* HUMIDITY_PROMPT = "Relative Humidy Percentage (1-100)?";

TEST(TemperatureHumidityCalculator, OneRunFromTheTopOfAClearedScreen) {
  CalculatorSession session;
  // Text already on the screen, which must be missing from the rows below: the calculator has to
  // clear it before its first question.
  session.console.write_line("left over from the menu");
  EXPECT_EQ(session.run(run_temperature_humidity, "1\n80\n50\nN"), -1);
  EXPECT_EQ(session.text_rows(), (Rows{
                                     "1 - Dry Bulb Temperature (F)",
                                     "2 - Dry Bulb Temperature (C)",
                                     "Enter Temperature Scale Choice? 1",
                                     "Temperature Value? 80",
                                     "",
                                     "Relative Humidy Percentage (1-100)? 50",
                                     "",
                                     "T.H.I.               73.95",
                                     "",
                                     END_OF_RUN,
                                 }));
}

struct IndexCase {
  const char* typed;  // up to the last answer; N follows
  const char* report;
  // How often the scale menu appeared: 1 when the first choice is accepted, one more for each time
  // it is asked again.
  int temperature_menus;
  int humidity_prompts;
};

void PrintTo(const IndexCase& c, std::ostream* os) { *os << testing::PrintToString(c.typed); }

class TemperatureHumidityAnswers : public testing::TestWithParam<IndexCase> {};

TEST_P(TemperatureHumidityAnswers, ReportAndReasks) {
  const IndexCase& c = GetParam();
  CalculatorSession session;
  // The N ends the dialogue after the first report, so the rows counted below belong to a single
  // run.
  ASSERT_EQ(session.run(run_temperature_humidity, std::string(c.typed) + "N"), -1);
  const Rows rows = session.text_rows();
  // Counting from the end keeps the check independent of how many questions were repeated above
  // the report.
  EXPECT_EQ(last_rows(rows, 4), (Rows{"", c.report, "", END_OF_RUN}));
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "1 - Dry Bulb Temperature (F)"),
            c.temperature_menus);
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                          [](const std::string& r) { return r.starts_with(HUMIDITY_PROMPT); }),
            c.humidity_prompts);
}

// The results agree with T - (0.55 - 0.0055 * RH) * (T - 58) in Fahrenheit: 80 and 50 % give 80 -
// 0.275 * 22 = 73.95, and 30 C is 86 F, so 60 % gives 86 - 0.22 * 28 = 79.84. At 100 % or at 58 F
// the temperature comes back unchanged. Scale choice 3 is turned down only after the temperature
// has been typed, so both questions return.
INSTANTIATE_TEST_SUITE_P(
    Entries, TemperatureHumidityAnswers,
    testing::Values(IndexCase{"1\n80\n50\n", "T.H.I.               73.95", 1, 1},
                    IndexCase{"2\n30\n60\n", "T.H.I.               79.84", 1, 1},
                    IndexCase{"2\n35\n80\n", "T.H.I.               90.93", 1, 1},
                    IndexCase{"1\n100\n0\n", "T.H.I.               76.90", 1, 1},
                    IndexCase{"1\n77.5\n100\n", "T.H.I.               77.50", 1, 1},
                    IndexCase{"1\n58\n23\n", "T.H.I.               58.00", 1, 1},
                    // 1.5 means Fahrenheit.
                    IndexCase{"1.5\n80\n50\n", "T.H.I.               73.95", 1, 1},
                    IndexCase{"3\n80\n1\n80\n50\n", "T.H.I.               73.95", 2, 1},
                    IndexCase{"1\n80\n-1\n101\n50\n", "T.H.I.               73.95", 1, 3},
                    // Enter alone is 0 %, accepted.
                    IndexCase{"1\n100\n\n", "T.H.I.               76.90", 1, 1}));

TEST(TemperatureHumidityCalculator, OnlyTheHumidityQuestionIsAskedAgain) {
  CalculatorSession session;
  // One answer above the range and one below it, then 0, which is accepted. The repeated questions
  // follow each other without a blank row, and the scale and temperature are kept.
  ASSERT_EQ(session.run(run_temperature_humidity, "1\n80\n101\n-1\n0\nN"), -1);
  EXPECT_EQ(session.text_rows(), (Rows{
                                     "1 - Dry Bulb Temperature (F)",
                                     "2 - Dry Bulb Temperature (C)",
                                     "Enter Temperature Scale Choice? 1",
                                     "Temperature Value? 80",
                                     "",
                                     "Relative Humidy Percentage (1-100)? 101",
                                     "Relative Humidy Percentage (1-100)? -1",
                                     "Relative Humidy Percentage (1-100)? 0",
                                     "",
                                     "T.H.I.               67.90",
                                     "",
                                     END_OF_RUN,
                                 }));
}

TEST(TemperatureHumidityCalculator, AnotherRunStartsOnAClearedScreen) {
  CalculatorSession session;
  // The y takes no Enter, so the 2 right behind it is already the second run's scale choice.
  ASSERT_EQ(session.run(run_temperature_humidity, "1\n80\n50\ny2\n30\n60\nn"), -1);
  EXPECT_EQ(session.row(1), "1 - Dry Bulb Temperature (F)");
  EXPECT_EQ(session.row(3), "Enter Temperature Scale Choice? 2");
  EXPECT_EQ(session.row(8), "T.H.I.               79.84");
  // Exactly the ten rows of one run; rows left from the first would make it more.
  EXPECT_EQ(session.text_rows().size(), 10U);
}

}  // namespace
}  // namespace tarnwick
