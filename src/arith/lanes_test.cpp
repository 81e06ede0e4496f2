#include "arith/lanes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "arith/real.h"

#pragma GCC diagnostic ignored "-Wpsabi"

namespace tarnwick {
namespace {

using lanes::Doubles;
using lanes::Mask;
using lanes::WIDTH;

std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// The lanes' exponential against the extended one, relative to it.
double worst_exponential_error(const std::vector<double>& arguments) {
  double worst = 0;
  for (std::size_t i = 0; i + WIDTH <= arguments.size(); i += WIDTH) {
    const Doubles e = lanes::exponential(lanes::load(&arguments[i]));
    for (int k = 0; k < WIDTH; ++k) {
      const Extended exact = exp(Extended::from_double(arguments[i + k]));
      const double error = static_cast<double>(abs((Extended::from_double(e[k]) - exact) / exact));
      worst = std::max(worst, error);
    }
  }
  return worst;
}

TEST(LanesExponential, WithinItsBoundWithRoomToSpare) {
  std::mt19937_64 random(5);
  std::vector<double> wide;
  std::vector<double> saturation;  // the saturation vapour pressure's exponents
  std::uniform_real_distribution<double> anywhere(-700.0, 700.0);
  std::uniform_real_distribution<double> usual(-80.0, 80.0);
  for (int n = 0; n < 200000; ++n) {
    wide.push_back(anywhere(random));
    saturation.push_back(usual(random));
  }
  // Near the ends of the reduction's range, where r is largest, and at 0.
  for (int k = -100; k <= 100; ++k) {
    for (const double r : {0.0, 0.3465, -0.3465, 0.34657359, -0.34657359, 1e-300}) {
      saturation.push_back(k * 0.69314718055994530942 + r);
    }
  }
  while (saturation.size() % WIDTH != 0) saturation.push_back(0.0);
  EXPECT_LT(worst_exponential_error(wide), 0x1p-50);
  EXPECT_LT(worst_exponential_error(saturation), 0x1p-50);
  EXPECT_LT(0x1p-50 * 4, lanes::EXPONENTIAL_ERROR * 1.0001);
}

// Whatever the lanes call certain is the float the extended store gives.
TEST(LanesStore, CertainOnlyWhereTheExtendedStoreAgrees) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> magnitude(-130.0, 130.0);
  int certain = 0;
  int uncertain = 0;
  for (int n = 0; n < 100000; ++n) {
    Doubles values;
    Doubles errors;
    Extended exact[WIDTH];
    for (int k = 0; k < WIDTH; ++k) {
      // A value near a float's halfway point now and then, the rest anywhere.
      const auto f = static_cast<float>(std::exp2(magnitude(random)) * (random() % 2 ? 1 : -1));
      Extended x = f;
      if (random() % 4 == 0) {
        x = (static_cast<Extended>(f) + std::nextafter(f, 0.0F)) / 2;
        x += x * Extended(static_cast<int>(random() % 64) - 32) * 0x1p-62_ext;
      } else {
        x *=
            1 + Extended::from_integer(static_cast<std::int64_t>(random() % 1000000)) * 0x1p-45_ext;
      }
      exact[k] = x;
      values[k] = static_cast<double>(x);
      errors[k] = std::fabs(static_cast<double>(x - Extended::from_double(values[k])));
    }
    Doubles stored;
    const Mask sure = lanes::store_where_certain(values, errors, stored);
    for (int k = 0; k < WIDTH; ++k) {
      if (sure[k] == 0) {
        ++uncertain;
        continue;
      }
      ++certain;
      ASSERT_EQ(bits(static_cast<float>(stored[k])), bits(Real(Ext::raw(exact[k])).value()))
          << std::hexfloat << static_cast<double>(exact[k]);
    }
  }
  // Both kinds of lanes occur: a bound that called nothing certain would pass.
  EXPECT_GT(certain, 200000);
  EXPECT_GT(uncertain, 50000);
}

TEST(LanesStore, EdgesOfTheFloats) {
  const double largest = std::numeric_limits<float>::max();
  const double halfway_to_two = 1.0 + 0x1p-24;  // between 1 and the next float
  const Doubles values{largest, largest * (1 + 0x1p-23), halfway_to_two, -0.0};
  const Doubles errors{0.0, 0.0, 0.0, 0.0};
  Doubles stored;
  const Mask sure = lanes::store_where_certain(values, errors, stored);
  EXPECT_NE(sure[0], 0);
  EXPECT_EQ(stored[0], std::numeric_limits<float>::max());
  EXPECT_EQ(sure[1], 0);  // the extended store of that overflows
  // A halfway point is never certain, even known exactly: the caller
  // decides those by an exact comparison, or the extended arithmetic does.
  EXPECT_EQ(sure[2], 0);
  EXPECT_NE(sure[3], 0);
  EXPECT_TRUE(std::signbit(stored[3]));
  const Doubles inexact_halfway{halfway_to_two, 1.0, std::nan(""), 1e-50};
  const Mask unsure =
      lanes::store_where_certain(inexact_halfway, Doubles{1e-30, 0.0, 0.0, 0.0}, stored);
  EXPECT_EQ(unsure[0], 0);
  EXPECT_NE(unsure[1], 0);
  EXPECT_EQ(unsure[2], 0);
  EXPECT_NE(unsure[3], 0);  // below the floats: 0, as the store gives
  EXPECT_EQ(stored[3], 0.0F);
}

}  // namespace
}  // namespace tarnwick
