/*
 * Checks the row loop's quick number reader and cell writer against their slower references, bit
 * for bit and character for character. One helper reads a text both ways, the other writes a float
 * both ways in several field widths. The tests feed them fixed cases, random input and values at
 * the rounding borders. The random generators have fixed seeds, so a failing input comes up again
 * in the next run.
 */
#include "cli/fast_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "console/answer.h"

namespace tarnwick {
namespace {

void expect_same_as_answer(const std::string& text) {
  const ParsedAnswer fast = parse_number_fast(text);
  const ParsedAnswer full = parse_answer(text);
  ASSERT_EQ(fast.status, full.status) << '"' << text << '"';
  // Bits, since == holds 0 and -0 equal, which would let a lost sign of "-0" pass, and holds a NaN
  // unequal to itself.
  ASSERT_EQ(std::bit_cast<std::uint32_t>(fast.value.value()),
            std::bit_cast<std::uint32_t>(full.value.value()))
      << '"' << text << '"';
}

TEST(FastNumber, AgreesWithTheAnswerGrammarOnItsCases) {
  // The long integers sit on the edge of 64 bits: 18446744073709551615 is 2^64 - 1, the largest
  // that fits, and the next one would wrap to 0 in an unchecked accumulator.
  for (const char* text : {"",
                           "  \t",
                           " 12.5 ",
                           "1e3",
                           "1D3",
                           "2.5E-1",
                           "-40",
                           "+7",
                           ".5",
                           "5.",
                           "-0",
                           "-0.00",
                           "0",
                           "273.15",
                           "-273.15",
                           "1e-50",
                           "3.4028235e38",
                           "340282350000000000000000000000000000000",
                           "0.1000000000000000000000000000001",
                           "1e39",
                           "12,5",
                           "abc",
                           "12 13",
                           "-",
                           "+",
                           ".",
                           "1e",
                           "1.2.3",
                           "0x10",
                           "inf",
                           "nan",
                           "--1",
                           "- 1",
                           "1f",
                           "68F",
                           "00000000000000000000012.5",
                           "9999999999999999999",
                           "18446744073709551615",
                           "18446744073709551616",
                           "0.0000000000000000000000000001"}) {
    expect_same_as_answer(text);
  }
}

// Decimal numbers of every shape the loop meets and many it does not: up to
// 25 digits, the point anywhere, signs, blanks, exponents and stray letters.
TEST(FastNumber, AgreesWithTheAnswerGrammarOnRandomText) {
  std::mt19937_64 random(20261224);
  const std::string alphabet = "0123456789.+-eEdD xF\t";
  for (int n = 0; n < 400000; ++n) {
    std::string text;
    // Shape 0 is up to 11 characters from the whole alphabet, and exponents and stray letters come
    // just from there. The others are digits: 1 to 6 in shape 1, 1 to 25 in shapes 2 and 3.
    const int shape = static_cast<int>(random() % 4);
    if (shape == 0) {
      const int length = static_cast<int>(random() % 12);
      for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    } else {
      if (random() % 4 == 0) text += random() % 2 ? '-' : '+';
      const int length = 1 + static_cast<int>(random() % (shape == 1 ? 6 : 25));
      // Runs from 0 to length + 1. With 3 digits, 0 gives ".ddd" and 2 gives "dd.d", while 3 and 4
      // match no index and leave a whole number.
      const int point = static_cast<int>(random() % (length + 2));
      for (int i = 0; i < length; ++i) {
        if (i == point) text += '.';
        text += static_cast<char>('0' + random() % 10);
      }
      if (random() % 16 == 0) text = " " + text + "\t";
    }
    expect_same_as_answer(text);
  }
}

// Decimal texts close to the halfway point between two floats, where a
// second rounding could go the wrong way.
TEST(FastNumber, AgreesNearHalfwayPoints) {
  std::mt19937_64 random(7);
  for (int n = 0; n < 60000; ++n) {
    const float f =
        std::ldexp(static_cast<float>(random() % (1 << 24)), static_cast<int>(random() % 60) - 40);
    const long double halfway =
        (static_cast<long double>(f) + static_cast<long double>(std::nextafter(f, 1e30F))) / 2;
    // The cut moves the text off the midpoint by a little or not at all. After 1 the midpoint is
    // 1.000000059604644775390625: nine decimals give 1.000000060, above it, and six give 1.000000,
    // below it.
    for (const int digits : {6, 9, 12, 17, 19}) {
      char text[64];
      std::snprintf(text, sizeof text, "%.*Lf", digits, halfway);
      expect_same_as_answer(text);
    }
  }
}

void expect_same_as_field(float value) {
  for (int positions = 2; positions <= 5; ++positions) {
    char cell[CELL_CAPACITY];
    const std::size_t length = format_cell(Real{value}, positions, cell);
    ASSERT_EQ(std::string(cell, length), cell_from_field(Real{value}, positions))
        << std::hexfloat << value << " in " << positions << " positions";
  }
}

TEST(FastCell, IsTheFieldWithoutPaddingOrOverflowMark) {
  struct Case {
    float value;
    int positions;
    const char* cell;
  };
  // 0.125 is exact in a float, so its 0.13 shows a tie going away from zero; -0.004 keeps its sign
  // as -0.00; 999.996 in 3 positions and 100 in 2 outgrow their field yet show plain digits.
  for (const Case& c : {Case{51.9F, 3, "51.90"}, Case{0.004F, 3, "0.00"}, Case{-0.004F, 3, "-0.00"},
                        Case{0.125F, 3, "0.13"}, Case{-0.125F, 3, "-0.13"}, Case{-0.5F, 2, "-0.50"},
                        Case{999.996F, 3, "1000.00"}, Case{-100.0F, 3, "-100.00"},
                        Case{2898.45F, 3, "2898.45"}, Case{12345678.0F, 3, "12.35E+06"},
                        Case{-12345678.0F, 3, "-12.35E+06"}, Case{100.0F, 2, "100.00"}}) {
    char cell[CELL_CAPACITY];
    EXPECT_EQ(std::string(cell, format_cell(Real{c.value}, c.positions, cell)), c.cell)
        << c.value << " in " << c.positions;
    expect_same_as_field(c.value);
  }
}

TEST(FastCell, AgreesWithTheFieldOnRandomFloats) {
  // Mostly magnitudes from 1e-9 to 1e14, where cells are digits; some of
  // every bit pattern, for the overflow forms.
  std::mt19937 random(12);
  for (int n = 0; n < 300000; ++n) {
    std::uint32_t bits = static_cast<std::uint32_t>(random());
    // Keeps sign and fraction and puts the exponent field at 97 to 176, which is 2^-30 up to just
    // under 2^50. One value in eight keeps its raw bits.
    if (n % 8 != 0) bits = (bits & 0x807FFFFFU) | ((97U + bits % 80U) << 23);
    const float value = std::bit_cast<float>(bits);
    if (!std::isfinite(value)) continue;
    expect_same_as_field(value);
  }
}

// Every float around each half hundredth below 500, where the rounding turns.
TEST(FastCell, AgreesAroundEveryHalfHundredth) {
  for (int k = 0; k < 50000; ++k) {
    const float tie = static_cast<float>((k + 0.5) / 100.0);
    float value = tie;
    // Four floats down, then nine checked on the way up: four below, the nearest one and four
    // above.
    for (int i = 0; i < 4; ++i) value = std::nextafter(value, 0.0F);
    for (int i = 0; i < 9; ++i, value = std::nextafter(value, 1e30F)) {
      expect_same_as_field(value);
      expect_same_as_field(-value);
    }
  }
}

}  // namespace
}  // namespace tarnwick
