/*
 * Runs parse_answer over a table of typed answers and checks the status and, for numbers, the
 * value. AnswerGrammar hands each table row to the one test body, so a new grammar case needs only
 * a new row.
 */
#include "console/answer.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

struct AnswerCase {
  const char* text;
  AnswerStatus status;
  // Compared only when status is NUMBER; the other rows carry 0 as filler.
  float value;
};

class AnswerGrammar : public testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerGrammar, Parses) {
  const AnswerCase& c = GetParam();
  const ParsedAnswer parsed = parse_answer(c.text);
  // An ASSERT, so a wrong status stops the case before value is read.
  ASSERT_EQ(parsed.status, c.status) << '"' << c.text << '"';
  // Exact float equality: the long 0.1000...1 must round to the same float as 0.1F, and 1e-50, too
  // small for a float, must give 0 and not BIG.
  if (c.status == AnswerStatus::NUMBER) {
    EXPECT_EQ(parsed.value.value(), c.value) << c.text;
  }
}

constexpr auto OK = AnswerStatus::NUMBER;
constexpr auto BAD = AnswerStatus::NOT_A_NUMBER;
constexpr auto BIG = AnswerStatus::OVERFLOW;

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

}  // namespace
}  // namespace tarnwick
