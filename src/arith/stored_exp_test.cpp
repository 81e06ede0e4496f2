#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "arith/real.h"

namespace tarnwick {
namespace {

std::uint32_t bits(Real r) { return std::bit_cast<std::uint32_t>(r.value()); }

// The saturation vapor pressure's exponential, exp(21.4 - 5351 / T), for
// every float T from 240 K to 340 K: the fast store and the extended
// exponential store the same Real.
TEST(StoredExp, SameRealAsTheExtendedExponentialForEveryTemperature) {
  const Real offset{21.4F};
  const Real scale{5351.0F};
  std::uint64_t compared = 0;
  for (float t = 240.0F; t < 340.0F; t = std::nextafter(t, 1e9F)) {
    const Ext argument = offset - scale / Real{t};
    ASSERT_EQ(bits(stored_exp(argument)), bits(Real(exp(argument)))) << std::hexfloat << t;
    ++compared;
  }
  EXPECT_GT(compared, 3000000U);
}

TEST(StoredExp, SameRealOnRandomArgumentsAndAtTheEdges) {
  std::mt19937_64 random(3);
  std::uniform_real_distribution<double> argument(-110.0, 88.5);
  for (int n = 0; n < 300000; ++n) {
    const Ext x =
        Ext::raw(Extended::from_double(argument(random)) +
                 Extended::from_integer(static_cast<std::int64_t>(random() % 1000)) * 1e-19_ext);
    ASSERT_EQ(bits(stored_exp(x)), bits(Real(exp(x)))) << static_cast<double>(x.value());
  }
  for (const Extended x : {0.0_ext, -0.0_ext, 1.0_ext, -79.999_ext, 79.999_ext, 80.0_ext, -80.0_ext,
                           88.0_ext, -103.0_ext, -200.0_ext}) {
    EXPECT_EQ(bits(stored_exp(Ext::raw(x))), bits(Real(exp(Ext::raw(x)))))
        << static_cast<double>(x);
  }
  EXPECT_THROW(stored_exp(Ext::raw(89.0_ext)), ArithmeticFault);  // beyond the largest Real
}

}  // namespace
}  // namespace tarnwick
