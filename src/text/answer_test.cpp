/*
 * Checks parse_answer in two ways: against tables of expected results, and against
 * detail::parse_answer_by_conversion. The tables cover the grammar, overflow, ties between floats
 * and texts of 100000 characters and more. The comparisons go through expect_same_as_answer, which
 * gets fixed texts, 400000 random ones and 300000 decimals near halfway points. Where the fast
 * path hands a text over, as with an exponent, both sides run the same conversion, so only the
 * tables can show a mistake there.
 */
#include "text/answer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

namespace tarnwick {
namespace {

// `value` counts only with NUMBER; the rows for the other statuses fill it with 0.
struct AnswerCase {
  const char* text;
  AnswerStatus status;
  float value;
};

class AnswerGrammar : public testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerGrammar, Parses) {
  const AnswerCase& c = GetParam();
  const ParsedAnswer parsed = parse_answer(c.text);
  ASSERT_EQ(parsed.status, c.status) << '"' << c.text << '"';
  if (c.status == AnswerStatus::NUMBER) {
    // Exact float equality, with no tolerance: the nearest float is the only right answer. It does
    // not tell -0 from 0.
    EXPECT_EQ(parsed.value.value(), c.value) << c.text;
  }
}

constexpr auto OK = AnswerStatus::NUMBER;
constexpr auto BAD = AnswerStatus::NOT_A_NUMBER;
constexpr auto BIG = AnswerStatus::OVERFLOW;

// "0x10", "inf" and "nan" are texts strtof would take, so they show that the grammar is checked
// before the library sees anything. "1e99999999999999999999" has an exponent too long for 64 bits;
// the parser caps it while reading, and the result is still OVERFLOW.
INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerGrammar,
    testing::Values(
        AnswerCase{"", OK, 0.0F}, AnswerCase{"   \t ", OK, 0.0F}, AnswerCase{" 12.5 ", OK, 12.5F},
        AnswerCase{"1e3", OK, 1000.0F}, AnswerCase{"1D3", OK, 1000.0F},
        AnswerCase{"1d+3", OK, 1000.0F}, AnswerCase{"2.5E-1", OK, 0.25F},
        AnswerCase{"-40", OK, -40.0F}, AnswerCase{"+7", OK, 7.0F}, AnswerCase{".5", OK, 0.5F},
        AnswerCase{"5.", OK, 5.0F}, AnswerCase{"\t68\t", OK, 68.0F},
        AnswerCase{"273.15", OK, 273.15F}, AnswerCase{"1e-50", OK, 0.0F},
        AnswerCase{"3.4028235e38", OK, 3.4028235e38F},
        AnswerCase{"0.1000000000000000000000000000001", OK, 0.1F}, AnswerCase{"1e39", BIG, 0},
        AnswerCase{"-1e39", BIG, 0}, AnswerCase{"1e99999999999999999999", BIG, 0},
        AnswerCase{"12,5", BAD, 0}, AnswerCase{"abc", BAD, 0}, AnswerCase{"12 13", BAD, 0},
        AnswerCase{"-", BAD, 0}, AnswerCase{"+", BAD, 0}, AnswerCase{".", BAD, 0},
        AnswerCase{"1e", BAD, 0}, AnswerCase{"1e+", BAD, 0}, AnswerCase{"1.2.3", BAD, 0},
        AnswerCase{"0x10", BAD, 0}, AnswerCase{"inf", BAD, 0}, AnswerCase{"nan", BAD, 0},
        AnswerCase{"--1", BAD, 0}, AnswerCase{"- 1", BAD, 0}, AnswerCase{"1f", BAD, 0}));

// Past the digits that can turn a rounding, a number is cut: it still
// rounds as the whole number, at a halfway point too, whatever its length.
TEST(AnswerGrammar, ANumberOfAnyLengthRoundsAsAWhole) {
  // 1 + 2^-24, halfway between 1 and the next float, and 2^-150, halfway
  // between 0 and the least float, written out exactly.
  const std::string one_halfway = "1.000000059604644775390625";
  // 2^-150 has 105 significant digits, still within the 120 the conversion keeps, so the tie
  // reaches strtof undamaged.
  const std::string least_halfway =
      "0.000000000000000000000000000000000000000000000700649232162408535461864791644958065640"
      "130970938257885878534141944895541342930300743319094181060791015625";
  // Long enough to push whatever follows far past the digits kept.
  const std::string zeros(100000, '0');
  struct Case {
    std::string text;
    AnswerStatus status;
    float value;
  };
  // In the second case the 25 digits of the halfway point and 95 zeros fill the 120 kept digits.
  // The final 1 is dropped but remembered, and the digit 1 put in its place tips the tie upwards;
  // without it the result would be 1, as in the first case. In "0." + zeros + "68e100002" the last
  // digit stands at place 100002, so the exponent brings the value back to exactly 68.
  for (const Case& c : {
           Case{one_halfway + zeros, OK, 1.0F},  // to even
           Case{one_halfway + zeros + "1", OK, std::nextafter(1.0F, 2.0F)},
           Case{"-" + one_halfway + zeros + "1e0", OK, -std::nextafter(1.0F, 2.0F)},
           Case{least_halfway + zeros, OK, 0.0F},
           Case{least_halfway + zeros + "1", OK, std::nextafter(0.0F, 1.0F)},
           Case{zeros + "68", OK, 68.0F},
           Case{"0." + zeros + "68e100002", OK, 68.0F},
           Case{"68" + zeros + "e-100000", OK, 68.0F},
           Case{std::string(100000, '6'), BIG, 0},
           Case{"6." + std::string(100000, '6') + "e38", BIG, 0},
           Case{"0." + zeros + "1e-99999999999999999999", OK, 0.0F},
           Case{zeros + "1.2.3", BAD, 0},
       }) {
    const ParsedAnswer parsed = parse_answer(c.text);
    // The texts run to 100000 characters and more, so a failure prints just the first 40.
    ASSERT_EQ(parsed.status, c.status) << c.text.substr(0, 40);
    EXPECT_EQ(parsed.value.value(), c.value) << c.text.substr(0, 40);
  }
}

// A failed ASSERT returns from this helper only, so the calling loop goes on to its next text.
void expect_same_as_answer(const std::string& text) {
  const ParsedAnswer fast = parse_answer(text);
  const ParsedAnswer full = detail::parse_answer_by_conversion(text);
  ASSERT_EQ(fast.status, full.status) << '"' << text << '"';
  // Bits are compared because -0.0F == 0.0F holds: a sign lost on "-0" or "-0.00" would pass a
  // plain comparison.
  ASSERT_EQ(std::bit_cast<std::uint32_t>(fast.value.value()),
            std::bit_cast<std::uint32_t>(full.value.value()))
      << '"' << text << '"';
}

TEST(AnswerFastPath, AgreesWithTheAnswerGrammarOnItsCases) {
  // Several texts sit at the limits of the fast path. Leading zeros are not significant, so
  // "00000000000000000000012.5" counts three digits and stays on it; the numbers around 2^64 have
  // 20 digits and leave it at the sixteenth, before the mantissa can overflow.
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
TEST(AnswerFastPath, AgreesWithTheAnswerGrammarOnRandomText) {
  // A fixed seed and plain remainders, with no library distribution, give the same texts on every
  // run, so a failure can be repeated.
  std::mt19937_64 random(20261224);
  const std::string alphabet = "0123456789.+-eEdD xF\t";
  for (int n = 0; n < 400000; ++n) {
    std::string text;
    const int shape = static_cast<int>(random() % 4);
    // Shape 0 mixes the alphabet freely, mostly into text that is no number; the others build
    // digits with at most one point.
    if (shape == 0) {
      const int length = static_cast<int>(random() % 12);
      for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    } else {
      if (random() % 4 == 0) text += random() % 2 ? '-' : '+';
      // Shape 1 has at most 6 digits, which the single float division handles; shapes 2 and 3 go
      // up to 25, across the limit of 15 significant digits.
      const int length = 1 + static_cast<int>(random() % (shape == 1 ? 6 : 25));
      // The last two values put the point past the final digit, where the loop never reaches it:
      // with 6 digits, 6 and 7 give a whole number.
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
TEST(AnswerFastPath, AgreesNearHalfwayPoints) {
  std::mt19937_64 random(7);
  for (int n = 0; n < 60000; ++n) {
    // A whole number below 2^24 scaled by 2^-40 to 2^19 is exact as a float, so f and its
    // neighbour have no float between them.
    const float f =
        std::ldexp(static_cast<float>(random() % (1 << 24)), static_cast<int>(random() % 60) - 40);
    // Exact in a double (25 bits).
    const double halfway =
        (static_cast<double>(f) + static_cast<double>(std::nextafter(f, 1e30F))) / 2;
    // Cutting the halfway point at different places lands on it or close to either side. 1 + 2^-24
    // with 9 digits is 1.000000060, just above the tie, and must round up.
    for (const int digits : {6, 9, 12, 17, 19}) {
      // The values stay below 2^43, 13 digits before the point, so with 19 after it the text needs
      // at most 34 bytes.
      char text[64];
      std::snprintf(text, sizeof text, "%.*f", digits, halfway);
      expect_same_as_answer(text);
    }
  }
}

}  // namespace
}  // namespace tarnwick
