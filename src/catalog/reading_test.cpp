/*
 * Checks how a cell's text becomes a reading: read_value is given the text, the quantity expected
 * and a default unit, and returns a status, a number and a unit. The two value tests run tables of
 * ValueCase through a loop and add the cell's text to a failure, so that the row at fault can be
 * found. The lookups is_missing and unit_suffix are also tested directly.
 */
#include "catalog/reading.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// One call of read_value and its outcome: three arguments, then three results. In a row that
// expects a failure, value and unit are fillers that nothing compares, except that the first table
// checks the value for NO_UNIT.
struct ValueCase {
  const char* text;
  Quantity quantity;
  Unit default_unit;
  ProblemKind status;
  float value;
  Unit unit;
};

// The cases' shorthand.
constexpr auto T = Quantity::TEMPERATURE;
constexpr auto W = Quantity::WIND_SPEED;
constexpr auto P = Quantity::PRESSURE;
constexpr auto E = Quantity::ELEVATION;
constexpr auto H = Quantity::HUMIDITY;
// As the default unit, N leaves the text to name its own: "68" as a temperature then ends as
// NO_UNIT, while "60" as a humidity still reads as percent.
constexpr auto N = Unit::NONE;
constexpr auto OK = ProblemKind::NONE;

// The failing rows pin down which problem is named: the tail of "12,5" counts as an unknown unit,
// yet "12 13" and "1.2.3" are not numbers at all. "1e39F" is out of range because a float ends
// near 3.4e38.
TEST(Reading, NumberBlanksAndUnit) {
  for (const ValueCase& c : {
           ValueCase{"68F", T, N, OK, 68.0F, Unit::FAHRENHEIT},
           ValueCase{" 20 c ", T, N, OK, 20.0F, Unit::CELSIUS},
           ValueCase{"-4.5", T, Unit::CELSIUS, OK, -4.5F, Unit::CELSIUS},
           ValueCase{"68C", T, Unit::FAHRENHEIT, OK, 68.0F, Unit::CELSIUS},  // the cell's own wins
           ValueCase{"1e1F", T, N, OK, 10.0F, Unit::FAHRENHEIT},
           ValueCase{"15MPH", W, N, OK, 15.0F, Unit::MPH},
           ValueCase{"24 km/h", W, N, OK, 24.0F, Unit::KMH},
           ValueCase{"24KMH", W, N, OK, 24.0F, Unit::KMH},
           ValueCase{"29.92in", P, N, OK, 29.92F, Unit::INHG},
           ValueCase{"29.92 INHG", P, N, OK, 29.92F, Unit::INHG},
           ValueCase{"1013.2hPa", P, N, OK, 1013.2F, Unit::MB},
           ValueCase{"300m", E, N, OK, 300.0F, Unit::METRES},
           ValueCase{"1000 FT", E, N, OK, 1000.0F, Unit::FEET},
           ValueCase{"60", H, N, OK, 60.0F, Unit::PERCENT},
           ValueCase{"60%", H, N, OK, 60.0F, Unit::PERCENT},
           ValueCase{"", T, Unit::FAHRENHEIT, ProblemKind::MISSING, 0.0F, N},
           ValueCase{" \t", T, Unit::FAHRENHEIT, ProblemKind::MISSING, 0.0F, N},
           ValueCase{"68", T, N, ProblemKind::NO_UNIT, 68.0F, N},
           ValueCase{"68X", T, N, ProblemKind::UNKNOWN_UNIT, 0.0F, N},
           ValueCase{"68R", T, N, ProblemKind::UNKNOWN_UNIT, 0.0F, N},
           ValueCase{"2D", T, N, ProblemKind::UNKNOWN_UNIT, 0.0F, N},
           ValueCase{"68mph", T, N, ProblemKind::UNKNOWN_UNIT, 0.0F, N},
           ValueCase{"abc", T, Unit::FAHRENHEIT, ProblemKind::NOT_A_NUMBER, 0.0F, N},
           ValueCase{"F", T, Unit::FAHRENHEIT, ProblemKind::NOT_A_NUMBER, 0.0F, N},
           ValueCase{"1.2.3", T, Unit::FAHRENHEIT, ProblemKind::NOT_A_NUMBER, 0.0F, N},
           ValueCase{"12 13", T, Unit::FAHRENHEIT, ProblemKind::NOT_A_NUMBER, 0.0F, N},
           ValueCase{"12,5", T, Unit::FAHRENHEIT, ProblemKind::UNKNOWN_UNIT, 0.0F, N},
           ValueCase{"1e39F", T, N, ProblemKind::OUT_OF_RANGE, 0.0F, Unit::FAHRENHEIT},
       }) {
    const Reading r = read_value(c.text, c.quantity, c.default_unit);
    EXPECT_EQ(r.status, c.status) << '"' << c.text << '"';
    // NO_UNIT keeps the number that was read, 68 for "68", so it is compared too. The comparison
    // is exact, with no tolerance: text and literal must give the same float.
    if (c.status == OK || c.status == ProblemKind::NO_UNIT) {
      EXPECT_EQ(r.value.value(), c.value) << c.text;
    }
    if (c.status == OK) {
      EXPECT_EQ(r.unit, c.unit) << c.text;
    }
  }
}

// Knots and kelvin reach the calculators as km/h and Celsius: the reading
// times 1.852 or less 273.15, both floats, worked out exactly and rounded
// once. 293.15 and 273.15 as floats are 9605939 and 8950579 units of 2^-15,
// 20 apart exactly; 10 times 1.85199999809... rounds to the float of 18.52.
TEST(Reading, KnotsAndKelvinConvertedBeforeTheCalculation) {
  for (const ValueCase& c : {
           ValueCase{"293.15K", T, N, OK, 20.0F, Unit::CELSIUS},
           ValueCase{"298.15 k", T, N, OK, 25.0F, Unit::CELSIUS},
           ValueCase{"0K", T, N, OK, -273.15F, Unit::CELSIUS},
           ValueCase{"293.15", T, Unit::KELVIN, OK, 20.0F, Unit::CELSIUS},
           ValueCase{"293.15F", T, Unit::KELVIN, OK, 293.15F, Unit::FAHRENHEIT},
           ValueCase{"10kt", W, N, OK, 18.52F, Unit::KMH},
           ValueCase{"10 KN", W, N, OK, 18.52F, Unit::KMH},
           ValueCase{"10 knots", W, N, OK, 18.52F, Unit::KMH},
           ValueCase{"0kt", W, N, OK, 0.0F, Unit::KMH},
           ValueCase{"-1kt", W, N, OK, -1.852F, Unit::KMH},
           // 3e38 knots is more km/h than a Real holds.
           ValueCase{"3e38kt", W, N, ProblemKind::OUT_OF_RANGE, 0.0F, N},
           ValueCase{"10K", W, N, ProblemKind::UNKNOWN_UNIT, 0.0F, N},
           ValueCase{"10kt", T, N, ProblemKind::UNKNOWN_UNIT, 0.0F, N},
       }) {
    const Reading r = read_value(c.text, c.quantity, c.default_unit);
    EXPECT_EQ(r.status, c.status) << '"' << c.text << '"';
    // After a failure only the status counts. For "3e38kt" the product would be about 5.56e38,
    // above the largest float.
    if (c.status == OK) {
      EXPECT_EQ(r.value.value(), c.value) << c.text;
      EXPECT_EQ(r.unit, c.unit) << c.text;
    }
  }
  // The lookup names the unit as written, KELVIN or KNOTS. It is read_value that turns these into
  // CELSIUS and KMH, so the two functions report different units for one suffix.
  EXPECT_EQ(unit_suffix("k", T), Unit::KELVIN);
  EXPECT_EQ(unit_suffix("knots", W), Unit::KNOTS);
}

TEST(Reading, PandasMissingTokensAndBlanks) {
  for (const char* cell : {"",     "  ",   "#N/A",   "#N/A N/A", "#NA",  "-1.#IND", "-1.#QNAN",
                           "-NaN", "-nan", "1.#IND", "1.#QNAN",  "<NA>", "N/A",     "NA",
                           "NULL", "NaN",  "None",   "n/a",      "nan",  "null"}) {
    EXPECT_TRUE(is_missing(cell)) << cell;
  }
  // Letter case matters: "NA", "null" and "None" are missing above, but "na", "Null" and "NONE"
  // are not.
  for (const char* cell : {"0", "1", "-1", "na", "Null", "NONE", "inf", "x", "1.5"}) {
    EXPECT_FALSE(is_missing(cell)) << cell;
  }
}

TEST(Reading, ColumnSuffixes) {
  EXPECT_EQ(unit_suffix("f", Quantity::TEMPERATURE), Unit::FAHRENHEIT);
  EXPECT_EQ(unit_suffix("KMH", Quantity::WIND_SPEED), Unit::KMH);
  EXPECT_EQ(unit_suffix("mb", Quantity::PRESSURE), Unit::MB);
  EXPECT_EQ(unit_suffix("ft", Quantity::ELEVATION), Unit::FEET);
  EXPECT_EQ(unit_suffix("pct", Quantity::HUMIDITY), Unit::PERCENT);
  // A suffix counts only for its own quantity: "mb" is a pressure above, and as a temperature it
  // gives an empty optional.
  EXPECT_EQ(unit_suffix("mb", Quantity::TEMPERATURE), std::nullopt);
}

}  // namespace
}  // namespace tarnwick
