// Report fields against the slow exact model: a slice of the exhaustive sweep
// (tools/field_sweep) small enough for every test run. Rounding ties with both
// their neighbours, and a random sample of floats up to past the exponential
// edge, both signs.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "field_reference.h"
#include "text/format.h"

namespace tarnwick {
namespace {

std::string real_field(float value, int integers) { return format_field(Real{value}, integers, 2); }

// The model must itself be right: hand-worked expansions and layouts.
TEST(ExactModel, ExpandsFloatsExactly) {
  const struct {
    float value;
    const char* integer;
    const char* fraction;
  } cases[] = {
      {0.0F, "0", ""},
      {0.125F, "0", "125"},
      {0.1F, "0", "100000001490116119384765625"},
      {1013.25F, "1013", "25"},
      {16777216.0F, "16777216", ""},
      {FLT_MAX, "340282346638528859811704183484516925440", ""},
  };
  for (const auto& c : cases) {
    const reference::ExactDecimal exact = reference::exact_decimal(c.value);
    EXPECT_EQ(exact.integer, c.integer) << c.value;
    EXPECT_EQ(exact.fraction, c.fraction) << c.value;
  }
  // 2^-149 has 149 decimals, ending in 5.
  const reference::ExactDecimal smallest = reference::exact_decimal(std::bit_cast<float>(1U));
  EXPECT_EQ(smallest.fraction.size(), 149U);
  EXPECT_EQ(smallest.fraction.substr(0, 48), std::string(44, '0') + "1401");
  EXPECT_EQ(smallest.fraction.back(), '5');
}

TEST(ExactModel, LaysOutFieldsByTheRules) {
  const struct {
    float value;
    int integers;
    const char* expected;
  } cases[] = {
      {0.004F, 3, "  0.00"},    {-0.004F, 3, " -0.00"},
      {0.006F, 3, "  0.01"},    {0.125F, 3, "  0.13"},
      {-0.125F, 3, " -0.13"},   {999.996F, 3, "%1000.00"},
      {-100.0F, 3, "%-100.00"}, {12345678.0F, 3, "% 12.35E+06"},
      {-5.0F, 2, "-5.00"},      {100.0F, 2, "%100.00"},
      {-0.5F, 1, "-.50"},       {99999000.0F, 3, "% 10.00E+07"},
      {0.0F, 5, "    0.00"},    {-0.0F, 2, " 0.00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(reference::field(c.value, c.integers, 2), c.expected) << c.value;
  }
}

// Past both edges of a field: where it widens behind "%", and where it turns
// to the exponential form.
float range_end(int integers) { return static_cast<float>(2.0 * std::pow(10.0, integers + 4)); }

class FieldSlice : public testing::TestWithParam<int> {};

void expect_tie_and_neighbours(int k, int integers) {
  const float tie = static_cast<float>(k) / 8.0F;  // exact: k is below 2^24
  for (const float v : {std::nextafter(tie, 0.0F), tie, std::nextafter(tie, FLT_MAX)}) {
    const reference::ExactDecimal exact = reference::exact_decimal(v);
    ASSERT_EQ(real_field(v, integers), reference::field(exact, false, integers, 2)) << v;
    ASSERT_EQ(real_field(-v, integers), reference::field(exact, true, integers, 2)) << -v;
  }
}

TEST_P(FieldSlice, EveryTieAndItsNeighboursRoundAsTheExactValueSays) {
  // A float ends in exactly a half-cent only as an odd number of eighths,
  // and only below 2^21. All of them up to 20000 (past every "%" edge but
  // the positive one of the widest field), then those around each edge of
  // this field: where it widens, where it turns exponential for either sign.
  const int integers = GetParam();
  for (int k = 1; k < 20000 * 8; k += 2) expect_tie_and_neighbours(k, integers);
  for (const int power : {integers, integers + 3, integers + 4}) {
    const double edge = std::pow(10.0, power);
    if (edge * 8 >= (1 << 24)) continue;
    const int centre = static_cast<int>(edge) * 8 + 1;
    for (int k = std::max(centre - 256, 1); k <= centre + 256; k += 2)
      expect_tie_and_neighbours(k, integers);
  }
}

TEST_P(FieldSlice, RandomFloatsUpToPastTheExponentialEdge) {
  const int integers = GetParam();
  std::mt19937 random(20240611U + static_cast<unsigned>(integers));
  // Half drawn by bit pattern (most then lie below 1), half by magnitude.
  std::uniform_int_distribution<std::uint32_t> bits(
      0, std::bit_cast<std::uint32_t>(range_end(integers)));
  std::uniform_real_distribution<double> magnitude(0.0, range_end(integers));
  for (int i = 0; i < 20000; ++i) {
    const float v =
        i % 2 == 0 ? std::bit_cast<float>(bits(random)) : static_cast<float>(magnitude(random));
    const reference::ExactDecimal exact = reference::exact_decimal(v);
    ASSERT_EQ(real_field(v, integers), reference::field(exact, false, integers, 2)) << v;
    ASSERT_EQ(real_field(-v, integers), reference::field(exact, v != 0.0F, integers, 2)) << -v;
  }
}

INSTANTIATE_TEST_SUITE_P(IntegerPositions, FieldSlice, testing::Values(2, 3, 4, 5));

}  // namespace
}  // namespace tarnwick
