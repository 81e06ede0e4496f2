/*
 * Checks which cells count as missing, by text and by number, with the user's codes and with or
 * without the default tokens. The helper takes a cell through the separate text and number steps
 * and compares the outcome with the single call to matches().
 */
#include "calculators/missing_values.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// Cells through the path the batch filter takes: the text, then the number.
bool missing(const MissingValues& codes, const char* cell) {
  if (codes.matches_text(cell)) return true;
  // Kelvin makes read_value convert, so -9999 becomes about -10272.15 Celsius; the code is still
  // found because matches_number compares the number as written.
  const Reading reading = read_value(cell, Quantity::TEMPERATURE, Unit::KELVIN);
  const bool by_number = codes.has_numeric_codes() && codes.matches_number(cell, reading);
  EXPECT_EQ(by_number, codes.matches(cell)) << cell;
  return by_number;
}

TEST(MissingValues, CodesByTextAndNumericCodesByNumber) {
  MissingValues codes;
  ASSERT_TRUE(codes.add_code("-9999"));
  ASSERT_TRUE(codes.add_code(" M "));
  ASSERT_TRUE(codes.add_code("1e39"));
  ASSERT_TRUE(codes.add_code("0.1"));
  // "-099990e-1" drops its leading zero and holds back the last one, leaving digits 9999 and
  // exponent 5 - 1 = 4, the same as "-9999". "1e39" and "10E38" are too large for a Real and meet
  // by their digits alone.
  for (const char* cell :
       {"", " ", "NA", "-9999", " -9999 ", "-9999.0", "-9999.000", "-9.999E3", "-9.999d3",
        "-099990e-1", "M", "\tM", "1e39", "10E38", "0.1", ".10", "1e-1"}) {
    EXPECT_TRUE(missing(codes, cell)) << '"' << cell << '"';
  }
  // -9999.0001 is the Real of -9999 too: the digits decide.
  for (const char* cell : {"-9999.0001", "-9998.9999", "9999", "-9999F", "-9999 K", "m", "MM",
                           "1.00000001e39", "0.10000001", "0", "-1e-45"}) {
    EXPECT_FALSE(missing(codes, cell)) << '"' << cell << '"';
  }
  EXPECT_FALSE(codes.add_code("  "));
}

TEST(MissingValues, WithoutTheDefaultTokensOnlyTheEmptyCellAndTheCodes) {
  MissingValues codes;
  codes.drop_default_tokens();
  EXPECT_TRUE(codes.matches(""));
  EXPECT_TRUE(codes.matches(" \t"));
  EXPECT_FALSE(codes.matches("NA"));
  EXPECT_FALSE(codes.matches("NaN"));
  // A dropped token can come back as a code of the user's own, without bringing the other tokens
  // with it.
  codes.add_code("NA");
  EXPECT_TRUE(codes.matches("NA"));
  EXPECT_FALSE(codes.matches("null"));
  EXPECT_FALSE(MissingValues().matches("M"));
  EXPECT_TRUE(MissingValues().matches("N/A"));
}

}  // namespace
}  // namespace tarnwick
