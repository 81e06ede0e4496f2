/*
 * Checks the two halves of a row's status: ProblemCollector, which keeps the first problem it
 * meets, and problem_text, which words it. The collector is driven by lists of readings and
 * statuses, as a face would feed it, and then by the end of a calculation. The wording tests build
 * RowProblem values directly, so they do not depend on the collector. The last test pins where a
 * long cell is cut, byte by byte.
 */
#include "catalog/row_problem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwick {
namespace {

const CalculatorSpec& ap() { return calculator(CalculatorId::AIR_PROPERTIES); }
const CalculatorSpec& wc() { return calculator(CalculatorId::WINDCHILL); }

constexpr auto NONE = ProblemKind::NONE;
constexpr auto MISSING = ProblemKind::MISSING;

// Air Properties' readings: elevation, outdoor and indoor temperature, wind
// speed, station pressure, relative humidity, wet bulb (the last two the
// alternatives).
struct Read {
  std::size_t input;
  ProblemKind status;
};

// Stops at the first reading that returns false, as a face does. Otherwise readings_end counts the
// alternatives, and its result can be ignored because a failure is left in problem().
RowProblem collected(const std::vector<Read>& readings) {
  ProblemCollector row(ap());
  for (const Read& r : readings) {
    if (!row.reading(r.input, r.status)) return row.problem();
  }
  row.readings_end();
  return row.problem();
}

// The first problem in the order the readings come, a missing alternative
// one not given, and then the count of the alternatives.
TEST(ProblemCollector, TheFirstProblemInTheOrderOfTheColumns) {
  // The missing wet bulb is no problem, since the humidity in 5 is the one alternative that a row
  // must give.
  const std::vector<Read> fine{{0, NONE}, {1, NONE}, {2, NONE},   {3, NONE},
                               {4, NONE}, {5, NONE}, {6, MISSING}};
  EXPECT_FALSE(collected(fine));
  struct Case {
    std::vector<Read> readings;
    ProblemKind kind;
    int input;
    int alternatives;
  };
  // Order means arrival, not index: a bad 4 read before a missing 1 is the problem, and the
  // reverse when 1 comes first. The alternatives are counted after the last reading, so two given
  // ones lose to a later NO_UNIT. An alternative that is present but unreadable is a problem at
  // once, unlike a missing one.
  for (const Case& c : {
           Case{{{4, ProblemKind::NOT_A_NUMBER}, {1, MISSING}, {5, NONE}},
                ProblemKind::NOT_A_NUMBER,
                4,
                0},
           Case{{{1, MISSING}, {4, ProblemKind::NOT_A_NUMBER}}, MISSING, 1, 0},
           Case{{{5, MISSING}, {6, MISSING}, {0, NONE}}, ProblemKind::ALTERNATIVES, -1, 0},
           Case{{{5, NONE}, {6, NONE}, {0, NONE}}, ProblemKind::ALTERNATIVES, -1, 2},
           Case{{{5, NONE}, {6, NONE}, {0, ProblemKind::NO_UNIT}}, ProblemKind::NO_UNIT, 0, 0},
           Case{{{6, ProblemKind::UNKNOWN_UNIT}, {5, NONE}}, ProblemKind::UNKNOWN_UNIT, 6, 0},
       }) {
    const RowProblem problem = collected(c.readings);
    EXPECT_EQ(problem.kind, c.kind) << problem_kind_name(c.kind);
    EXPECT_EQ(problem.input, c.input) << problem_kind_name(c.kind);
    EXPECT_EQ(problem.alternatives, c.alternatives) << problem_kind_name(c.kind);
  }
}

TEST(ProblemCollector, TheCalculationsEnd) {
  const Fault overflow{OVERFLOW_MESSAGE, "windchill"};
  ProblemCollector fine(wc());
  EXPECT_TRUE(fine.calculation_end(Fault{}, -1));
  EXPECT_FALSE(fine.problem());
  ProblemCollector faulted(wc());
  EXPECT_FALSE(faulted.calculation_end(overflow, -1));
  EXPECT_EQ(faulted.problem().kind, ProblemKind::FAULT);
  // The site is a C string, so its characters are compared and not the pointer.
  EXPECT_STREQ(faulted.problem().fault.site, "windchill");
  ProblemCollector rejected(wc());
  // With both a rejected input and a fault, the rejected input wins and the overflow is not
  // reported.
  EXPECT_FALSE(rejected.calculation_end(overflow, 1));
  EXPECT_EQ(rejected.problem().kind, ProblemKind::OUT_OF_RANGE);
  EXPECT_EQ(rejected.problem().input, 1);
}

TEST(ProblemText, EveryKindInTheBatchFiltersWords) {
  struct Case {
    RowProblem problem;
    const char* cell;
    std::string text;
  };
  // MISSING drops its cell, "NA", from the text, while OUT_OF_RANGE with an empty cell still shows
  // the empty quotes. The two alternatives cases differ in the count alone, 0 or 2.
  for (const Case& c : {
           Case{{NONE, -1, 0, {}}, "", ""},
           Case{{MISSING, 3, 0, {}}, "NA", "missing: wind_speed"},
           Case{{ProblemKind::NOT_A_NUMBER, 1, 0, {}},
                "abc",
                "not a number: outdoor_temperature: \"abc\""},
           Case{{ProblemKind::UNKNOWN_UNIT, 6, 0, {}}, "50R", "unknown unit: wet_bulb: \"50R\""},
           Case{{ProblemKind::NO_UNIT, 0, 0, {}}, "300", "no unit: elevation: \"300\""},
           Case{{ProblemKind::OUT_OF_RANGE, 3, 0, {}},
                "-2.03",
                "out of range: wind_speed: \"-2.03\""},
           Case{{ProblemKind::OUT_OF_RANGE, 4, 0, {}}, "", "out of range: station_pressure: \"\""},
           Case{{ProblemKind::ALTERNATIVES, -1, 0, {}},
                "",
                "neither of relative_humidity and wet_bulb given"},
           Case{{ProblemKind::ALTERNATIVES, -1, 2, {}},
                "",
                "both of relative_humidity and wet_bulb filled: give one"},
           Case{{ProblemKind::FAULT,
                 -1,
                 0,
                 {DIVISION_BY_ZERO_MESSAGE, "saturation vapour pressure"}},
                "",
                "Division by zero in saturation vapour pressure"},
       }) {
    EXPECT_EQ(problem_text(ap(), c.problem, c.cell), c.text);
  }
  // problem_text applies the cut itself: of 81 characters, 80 remain, with the dots inside the
  // quotes.
  EXPECT_EQ(problem_text(ap(), {ProblemKind::OUT_OF_RANGE, 3, 0, {}}, std::string(81, 'x')),
            "out of range: wind_speed: \"" + std::string(80, 'x') + "...\"");
}

// A long cell is cut after its 80th character: a character of several
// bytes is never split, and a byte that is none counts as one, as the
// escape that a message shows for it.
TEST(ProblemText, QuotedCellsAreCutByCharacters) {
  // Puts whatever follows it in the 80th place, the last one kept.
  const std::string x79(79, 'x');
  struct Case {
    std::string text;
    std::string quoted;
  };
  // The three-byte character in the 80th place is kept whole, which makes 82 bytes, and so is the
  // two-byte one. Each stray \x85 counts as one, so 80 of the 100 stay. In the unfinished \xE2\x82
  // each byte counts separately: \xE2 is the 80th and the cut falls before \x82.
  for (const Case& c : {
           Case{std::string(80, 'x'), "\"" + std::string(80, 'x') + "\""},
           Case{std::string(81, 'x'), "\"" + std::string(80, 'x') + "...\""},
           Case{x79 + "\xE2\x82\xAC" + "yz", "\"" + x79 + "\xE2\x82\xAC...\""},
           Case{x79 + "\xC2\x9B" + "[2J", "\"" + x79 + "\xC2\x9B...\""},
           Case{std::string(100, '\x85'), "\"" + std::string(80, '\x85') + "...\""},
           Case{x79 + "\xE2\x82" + "yz", "\"" + x79 + "\xE2...\""},
       }) {
    EXPECT_EQ(quoted_for_message(c.text), c.quoted) << c.text.size();
  }
}

}  // namespace
}  // namespace tarnwick
