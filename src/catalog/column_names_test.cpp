/*
 * Checks the unit read from a name, the search for a column and the ranking of near misses, each
 * on small lists of names. The expected values pin down the order of preference as well as the
 * matches: exact spelling before the looser form, and a swap of letters before two changes.
 */
#include "catalog/column_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwick {
namespace {

constexpr auto T = Quantity::TEMPERATURE;
constexpr auto W = Quantity::WIND_SPEED;
constexpr auto H = Quantity::HUMIDITY;

TEST(ColumnNames, TheUnitANameCarries) {
  struct Case {
    const char* name;
    Quantity quantity;
    std::optional<Unit> unit;
  };
  // The last rows must give nothing: a unit of another quantity, a name without a base, a word in
  // parentheses that is no unit, and a separator with nothing after it.
  for (const Case& c : {
           Case{"temp_f", T, Unit::FAHRENHEIT},
           Case{"DEWPOINT_F", T, Unit::FAHRENHEIT},
           Case{"temperature (F)", T, Unit::FAHRENHEIT},
           Case{" Temperature ( c ) ", T, Unit::CELSIUS},
           Case{"air temp (K)", T, Unit::KELVIN},
           Case{"wind (km/h)", W, Unit::KMH},
           Case{"wind_kt", W, Unit::KNOTS},
           Case{"Dew-Point-F", T, Unit::FAHRENHEIT},
           Case{"rh_pct", H, Unit::PERCENT},
           Case{"rh (%)", H, Unit::PERCENT},
           Case{"tmpf", T, std::nullopt},
           Case{"dew_point_850", T, std::nullopt},
           Case{"temp_f", W, std::nullopt},
           Case{"(F)", T, std::nullopt},
           Case{"temperature (outdoor)", T, std::nullopt},
           Case{"f_", T, std::nullopt},
       }) {
    EXPECT_EQ(unit_in_name(c.name, c.quantity), c.unit) << c.name;
  }
}

TEST(ColumnNames, ExactNameFirstThenTheComparableForm) {
  // "temp" stands twice and "Temp" once, so that exact and looser matches give different ties.
  const std::vector<std::string> names{"Temp", "temp", "TMPF", " dew-point ", "temp"};
  EXPECT_EQ(find_column(names, "Temp").column, 0);
  EXPECT_EQ(find_column(names, "tmpf").column, 2);
  EXPECT_EQ(find_column(names, "DEW_POINT").column, 3);
  EXPECT_EQ(find_column(names, "temp").ties, (std::vector<std::size_t>{1, 4}))
      << "a name written twice exactly";
  EXPECT_EQ(find_column(names, "TEMP").ties, (std::vector<std::size_t>{0, 1, 4}));
  // The start of " dew-point " is not enough: the whole name must match.
  EXPECT_EQ(find_column(names, "dew").column, -1);
  EXPECT_TRUE(find_column(names, "dew").ties.empty());
}

TEST(ColumnNames, ClosestColumnsForAReadingOrAMistypedName) {
  const std::vector<std::string> names{"station", "time", "tmpf", "dwpf", "sknt", "relh"};
  const auto closest = [&](const char* wanted, Quantity quantity) {
    std::vector<std::string> found;
    for (const std::size_t c : closest_columns(names, wanted, quantity)) found.push_back(names[c]);
    return found;
  };
  // "time" shares the first letter but has an i, which "temperature" lacks, and is 7 letters
  // shorter where 3 are allowed.
  EXPECT_EQ(closest("temperature", T), (std::vector<std::string>{"tmpf"}));
  EXPECT_EQ(closest("dew_point", T), (std::vector<std::string>{"dwpf"}));
  EXPECT_EQ(closest("relative_humidity", H), (std::vector<std::string>{"relh"}));
  // Only the first is checked, as others come near too: less their units "tmpc" and "tmpf" are
  // both "tmp", at distance 0, while "time" is 2 edits from "tmp".
  EXPECT_EQ(closest("tmpc", T).front(), "tmpf");
  EXPECT_EQ(closest("statoin", T), (std::vector<std::string>{"station"}));
  EXPECT_TRUE(closest("elevation", Quantity::ELEVATION).empty());
  // Two letters swapped are one slip, as for a mistyped command: nearer
  // than two letters changed.
  const std::vector<std::string> slips{"dex_poinx", "dwe_point"};
  // "dewpoint" has eight letters and so allows 2 edits: both names are kept, and the sort puts the
  // second, 1 edit away, first.
  EXPECT_EQ(closest_columns(slips, "dew_point", T), (std::vector<std::size_t>{1, 0}));
}

}  // namespace
}  // namespace tarnwick
