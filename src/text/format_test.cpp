/*
 * Checks how a float becomes field text: the padding, the "%" widening, the exponential form and
 * the rounding of ties. One group of tests compares format_report_line with texts written out or
 * computed here, so padding and marks count as well as digits. The other goes through
 * expect_same_as_field, which holds write_field_text against unpadded_field over many floats. Both
 * of those functions share one rounding, so the expected texts are what pin the digits, and the
 * comparison covers the cutting and copying.
 */
#include "text/format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace tarnwick {
namespace {

struct FieldCase {
  float value;
  const char* field;
  const char* expected;
};

// Printed by value, not as raw bytes: the padding after `value` is never set.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.value << " in " << c.field; }

class FieldFormatting : public testing::TestWithParam<FieldCase> {};

TEST_P(FieldFormatting, RoundsHalfAwayAndWidensOnOverflow) {
  const FieldCase& c = GetParam();
  const Real values[] = {Real{c.value}};
  EXPECT_EQ(format_report_line(c.field, values), c.expected) << c.value << " in " << c.field;
}

// The form depends on the digits after rounding, plus one for a minus sign. 999.996 rounds to
// 1000.00, one digit too many for three positions, so it is widened behind "%". -12345678 needs
// nine positions, six too many where four is the limit, so it turns exponential: one position goes
// to the sign, two hold mantissa digits, and the exponent is 8 - 2 = 6. "#.##" has no position
// left for a mantissa digit, hence ".10E+07" for a million.
INSTANTIATE_TEST_SUITE_P(
    Examples, FieldFormatting,
    testing::Values(
        FieldCase{0.004F, "###.##", "  0.00"}, FieldCase{-0.004F, "###.##", " -0.00"},
        FieldCase{0.006F, "###.##", "  0.01"}, FieldCase{0.125F, "###.##", "  0.13"},
        FieldCase{-0.125F, "###.##", " -0.13"}, FieldCase{0.5F, "###.##", "  0.50"},
        FieldCase{-0.5F, "###.##", " -0.50"}, FieldCase{-0.5F, "##.##", "-0.50"},
        FieldCase{999.996F, "###.##", "%1000.00"}, FieldCase{-100.0F, "###.##", "%-100.00"},
        FieldCase{1234.5F, "###.##", "%1234.50"}, FieldCase{-999.5F, "###.##", "%-999.50"},
        FieldCase{12345678.0F, "###.##", "% 12.35E+06"},
        FieldCase{-12345678.0F, "###.##", "%-12.35E+06"}, FieldCase{-5.0F, "##.##", "-5.00"},
        FieldCase{100.0F, "##.##", "%100.00"}, FieldCase{-99.5F, "##.##", "%-99.50"},
        FieldCase{0.0F, "##.##", " 0.00"}, FieldCase{2898.4492F, "###.##", "%2898.45"},
        FieldCase{9999999.0F, "###.##", "%9999999.00"},  // four missing: still digits
        FieldCase{10000000.0F, "###.##", "% 10.00E+06"},
        FieldCase{99960000.0F, "###.##", "% 99.96E+06"},
        FieldCase{99999000.0F, "###.##", "% 10.00E+07"},  // the mantissa carries
        FieldCase{3.4028235e38F, "#####.##", "% 3402.82E+35"},
        FieldCase{1.0e6F, "#.##", "% .10E+07"}, FieldCase{-0.5F, "#.##", "-.50"},
        FieldCase{4221.0137F, "#####.##", " 4221.01"}, FieldCase{1.0e-45F, "###.##", "  0.00"}));

TEST(FieldFormatting, EveryTieAtTwoDecimalsRoundsAwayFromZero) {
  // Every float that is exactly a half-cent: k/8 for odd k, up to a large range.
  for (int k = 1; k < 80000; k += 2) {
    const float v = static_cast<float>(k) / 8.0F;  // x.125, x.375, x.625, x.875
    const Real values[] = {Real{v}};
    // v * 100 is k * 12.5, which ends in .5 for odd k, so adding 0.5 gives the whole number above:
    // k = 1 makes 12.5 into 13, shown as 0.13.
    const double cents = std::floor(static_cast<double>(v) * 100 + 0.5);  // exact
    char expected[32];
    // Width 8 is the five positions, the point and two decimals. The largest value, 9999.875,
    // still fits, so no "%" appears.
    std::snprintf(expected, sizeof expected, "%8.2f", cents / 100);
    ASSERT_EQ(format_report_line("#####.##", values), expected) << v;
  }
}

TEST(ReportLine, LiteralTextAroundTheFields) {
  const Real two[] = {Real{68.0F}, Real{20.0F}};
  EXPECT_EQ(format_report_line("Temperature        ####.## F        ###.## C", two),
            "Temperature          68.00 F         20.00 C");
  const Real one[] = {Real{71.5F}};
  EXPECT_EQ(format_report_line("T.H.I.             ####.##", one), "T.H.I.               71.50");
  const Real density[] = {Real{1.2F}};
  EXPECT_EQ(format_report_line("W.V. density         ##.##(kg.cu m)", density),
            "W.V. density          1.20(kg.cu m)");
  // One digit too many adds two characters to the line, the digit and the "%", and moves the text
  // after the field.
  const Real wide[] = {Real{2898.45F}};
  EXPECT_EQ(format_report_line("RELATIVE HUMIDITY= ###.## PERCENT", wide),
            "RELATIVE HUMIDITY= %2898.45 PERCENT");
  // A "#" run without ".#" after it is literal; so is a field without a value.
  EXPECT_EQ(format_report_line("## #.x ##.##", {}), "## #.x ##.##");
}

// A field wider than any report's keeps every position it is written with:
// 259 decimals once came out as 3 (259 less 256).
TEST(ReportLine, AFieldOfMoreThan255PositionsKeepsThemAll) {
  const Real values[] = {Real{1.5F}, Real{-2.83953734e33F}};
  const std::string decimals(259, '#');
  EXPECT_EQ(format_report_line("#." + decimals, std::span(values, 1)),
            "1.5" + std::string(258, '0'));
  // The second value has 34 integer digits and a sign for one position, so all its digits move
  // behind the point and the exponent is 34.
  const std::string line =
      format_report_line("x " + std::string(300, '#') + ".## #." + decimals, values);
  EXPECT_EQ(line, "x " + std::string(299, ' ') + "1.50 %-.283953734451123385935261518004224" +
                      std::string(259 - 33, '0') + "E+34");
}

// ASSERT_EQ leaves only this function when it fails, so a caller's loop goes on to its next value.
void expect_same_as_field(float value) {
  for (int positions = 2; positions <= 5; ++positions) {
    char cell[FIELD_TEXT_CAPACITY];
    const std::size_t length = write_field_text(Real{value}, positions, 2, cell);
    ASSERT_EQ(std::string(cell, length), unpadded_field(Real{value}, positions, 2))
        << std::hexfloat << value << " in " << positions << " positions";
  }
}

TEST(FieldText, IsTheFieldWithoutPaddingOrOverflowMark) {
  struct Case {
    float value;
    int positions;
    const char* cell;
  };
  for (const Case& c : {Case{51.9F, 3, "51.90"}, Case{0.004F, 3, "0.00"}, Case{-0.004F, 3, "-0.00"},
                        Case{0.125F, 3, "0.13"}, Case{-0.125F, 3, "-0.13"}, Case{-0.5F, 2, "-0.50"},
                        Case{999.996F, 3, "1000.00"}, Case{-100.0F, 3, "-100.00"},
                        Case{2898.45F, 3, "2898.45"}, Case{12345678.0F, 3, "12.35E+06"},
                        Case{-12345678.0F, 3, "-12.35E+06"}, Case{100.0F, 2, "100.00"}}) {
    char cell[FIELD_TEXT_CAPACITY];
    // The cell has no terminating null, so the returned length bounds it. The string reads the
    // cell only after the call that fills it has returned.
    EXPECT_EQ(std::string(cell, write_field_text(Real{c.value}, c.positions, 2, cell)), c.cell)
        << c.value << " in " << c.positions;
    expect_same_as_field(c.value);
  }
}

TEST(FieldText, AgreesWithTheFieldOnRandomFloats) {
  // Mostly magnitudes from 1e-9 to 1e14, where cells are digits; some of
  // every bit pattern, for the overflow forms.
  std::mt19937 random(12);
  for (int n = 0; n < 300000; ++n) {
    std::uint32_t bits = static_cast<std::uint32_t>(random());
    // Keeps the sign and mantissa bits and sets the biased exponent to 97 through 176, so
    // magnitudes run from 2^-30 to just under 2^50. That spans the 1e12 limit where the exact
    // expansion takes over.
    if (n % 8 != 0) bits = (bits & 0x807FFFFFU) | ((97U + bits % 80U) << 23);
    const float value = std::bit_cast<float>(bits);
    // Infinities and NaNs come only from the one in eight patterns left as drawn.
    if (!std::isfinite(value)) continue;
    expect_same_as_field(value);
  }
}

// Every float around each half hundredth below 500, where the rounding turns.
TEST(FieldText, AgreesAroundEveryHalfHundredth) {
  for (int k = 0; k < 50000; ++k) {
    // The nearest float to the tie, seldom the tie itself: k = 12 gives exactly 0.125, but 0.005
    // has no exact float.
    const float tie = static_cast<float>((k + 0.5) / 100.0);
    float value = tie;
    for (int i = 0; i < 4; ++i) value = std::nextafter(value, 0.0F);
    // Nine neighbouring floats, four below the nearest one, itself and four above, so both
    // rounding directions are met.
    for (int i = 0; i < 9; ++i, value = std::nextafter(value, 1e30F)) {
      expect_same_as_field(value);
      expect_same_as_field(-value);
    }
  }
}

}  // namespace
}  // namespace tarnwick
