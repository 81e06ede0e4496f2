#include "calculations/row_lanes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

#include "arith/real.h"

#pragma GCC diagnostic ignored "-Wpsabi"

namespace tarnwick {
namespace {

using lanes::Bounded;
using lanes::Decimal;
using lanes::Doubles;
using lanes::Exact;
using lanes::exact;
using lanes::Mask;
using lanes::WIDTH;

// A double can be a decimal's rounding, so it is never taken as exact.
static_assert(!std::is_constructible_v<Exact, double>);
static_assert(std::is_constructible_v<Exact, Real> && std::is_constructible_v<Exact, int>);

Doubles lanes_of(const double (&values)[WIDTH]) { return lanes::load(values); }

TEST(RowLanesLogarithm, WithinItsBoundWithRoomToSpare) {
  std::mt19937_64 random(51);
  std::uniform_real_distribution<double> exponent(-1000.0, 1000.0);
  std::uniform_real_distribution<double> near_one(0.5, 2.0);
  double worst = 0;
  for (int n = 0; n < 100000; ++n) {
    double x[WIDTH];
    for (double& v : x) v = n % 2 ? std::exp2(exponent(random)) : near_one(random);
    if (n == 0) {
      x[0] = 1.0;  // ln 1 = 0 exactly
      x[1] = std::nextafter(1.0, 2.0);
      x[2] = std::nextafter(1.0, 0.0);
      x[3] = 0x1.6a09e667f3bcdp0;  // where the reduction turns
    }
    const Doubles ln = lanes::logarithm(lanes_of(x));
    for (int k = 0; k < WIDTH; ++k) {
      const Extended exact_ln = log(Extended::from_double(x[k]));
      if (exact_ln == 0) {
        EXPECT_EQ(ln[k], 0.0);
        continue;
      }
      worst = std::max(
          worst, static_cast<double>(abs((Extended::from_double(ln[k]) - exact_ln) / exact_ln)));
    }
  }
  EXPECT_LT(worst, 0x1p-50);
  EXPECT_LT(0x1p-50 * 4, lanes::LOGARITHM_ERROR * 1.0001);
}

// Each bounded operation against the same operation in the extended type on
// the same readings, for operands of every size: the double and the
// extended value are within the bound of each other.
TEST(RowLanesBounded, EachBoundHoldsAgainstTheExtendedValue) {
  std::mt19937_64 random(52);
  std::uniform_real_distribution<double> exponent(-60.0, 60.0);
  const auto reading = [&] {
    return static_cast<float>(std::exp2(exponent(random)) * (random() % 2 ? 1 : -1));
  };
  struct Case {
    const char* name;
    std::function<Bounded(const Bounded&, const Bounded&)> lanes;
    std::function<Extended(Extended, Extended)> extended;
  };
  const Case cases[] = {
      {"a + b", [](auto& a, auto& b) { return a + b; }, [](auto a, auto b) { return a + b; }},
      {"a - b", [](auto& a, auto& b) { return a - b; }, [](auto a, auto b) { return a - b; }},
      {"a * b", [](auto& a, auto& b) { return a * b; }, [](auto a, auto b) { return a * b; }},
      {"a / b", [](auto& a, auto& b) { return a / b; }, [](auto a, auto b) { return a / b; }},
      {"(a - 32) / 9", [](auto& a, auto&) { return (a - 32) / 9; },
       [](auto a, auto) { return (a - 32) / 9; }},
      {"5 * a / 1.609 F", [](auto& a, auto&) { return 5 * a / Exact(Real{1.609F}); },
       [](auto a, auto) { return 5 * a / Extended(1.609F); }},
      {"a * 1.8 + 32", [](auto& a, auto&) { return a * Decimal{1.8} + 32; },
       [](auto a, auto) { return a * 1.8_ext + 32; }},
      {"(a - 32) / 1.8", [](auto& a, auto&) { return (a - 32) / Decimal{1.8}; },
       [](auto a, auto) { return (a - 32) / 1.8_ext; }},
      {"35.74 - b", [](auto&, auto& b) { return Decimal{35.74} - b; },
       [](auto, auto b) { return 35.74_ext - b; }},
      {"sqrt |a b|", [](auto& a, auto& b) { return lanes::square_root(lanes::absolute(a * b)); },
       [](auto a, auto b) { return sqrt(abs(a * b)); }},
      {"e^(a / 2^54)",
       [](auto& a, auto&) { return lanes::exponential(a / 0x40000000 / 0x1000000); },
       [](auto a, auto) { return exp(a / 0x40000000 / 0x1000000); }},
      {"ln |a b|", [](auto& a, auto& b) { return lanes::logarithm(lanes::absolute(a * b)); },
       [](auto a, auto b) { return log(abs(a * b)); }},
      {"log10 |a|", [](auto& a, auto&) { return lanes::common_logarithm(lanes::absolute(a)); },
       [](auto a, auto) { return log10(abs(a)); }},
      {"|a + b|^0.16",
       [](auto& a, auto& b) { return lanes::power(lanes::absolute(a + b), Decimal{0.16}); },
       [](auto a, auto b) { return pow(abs(a + b), 0.16_ext); }},
  };
  for (const Case& c : cases) {
    for (int n = 0; n < 20000; ++n) {
      double a[WIDTH];
      double b[WIDTH];
      for (int k = 0; k < WIDTH; ++k) {
        a[k] = reading();
        b[k] = n % 3 ? reading()
                     : -a[k] * (1 + static_cast<int>(random() % 8) * 0x1p-20);  // cancellation
      }
      // Operands with errors of their own, as a previous operation leaves them.
      const Bounded x = exact(lanes_of(a)) * Decimal{1.1};
      const Bounded y = exact(lanes_of(b)) - Decimal{0.3};
      const Bounded result = c.lanes(x, y);
      for (int k = 0; k < WIDTH; ++k) {
        const Extended extended = c.extended(Extended::from_double(a[k]) * 1.1_ext,
                                             Extended::from_double(b[k]) - 0.3_ext);
        if (!std::isfinite(result.error[k])) continue;  // no bound claimed
        ASSERT_LE(static_cast<double>(abs(Extended::from_double(result.value[k]) - extended)),
                  result.error[k])
            << c.name << " of " << a[k] << ", " << b[k];
      }
    }
  }
}

// Whatever the store calls certain is the float the extended store gives,
// to the bit, for every value within the bound: near halfway points, at
// powers of two, and near zero, where the sign is the extended one's.
TEST(RowLanesStore, CertainOnlyWhereEveryValueWithinTheBoundStoresTheSame) {
  // The check rounds in the extended type, which valgrind works at double's
  // precision where the x87 carries it.
  const char* preload = std::getenv("LD_PRELOAD");
  if (preload != nullptr && std::strstr(preload, "valgrind") != nullptr) {
    GTEST_SKIP() << "valgrind works the x87 at double's precision";
  }
  std::mt19937_64 random(53);
  std::uniform_real_distribution<double> magnitude(-126.0, 127.0);
  int certain_count = 0;
  for (int n = 0; n < 100000; ++n) {
    double value[WIDTH];
    double error[WIDTH];
    for (int k = 0; k < WIDTH; ++k) {
      const auto f = static_cast<float>(std::exp2(magnitude(random)) * (random() % 2 ? 1 : -1));
      const double next = std::nextafter(f, random() % 2 ? 0.0F : 1e38F);
      switch (random() % 4) {
        case 0:  // near a halfway point
          value[k] = (f + next) / 2 * (1 + (static_cast<int>(random() % 64) - 32) * 0x1p-52);
          break;
        case 1:  // near a power of two
          value[k] = std::exp2(std::round(magnitude(random))) *
                     (1 + (static_cast<int>(random() % 64) - 32) * 0x1p-26);
          break;
        case 2:  // near zero
          value[k] = (static_cast<int>(random() % 3) - 1) * 0x1p-160;
          break;
        default:
          value[k] = f * (1 + static_cast<double>(random() % 1000000) * 0x1p-45);
      }
      error[k] = random() % 5 == 0
                     ? 0.0
                     : std::fabs(value[k]) * std::exp2(-30.0 - static_cast<int>(random() % 30));
    }
    Doubles stored;
    const Mask certain =
        lanes::store_where_certain(Bounded{lanes_of(value), lanes_of(error)}, stored);
    for (int k = 0; k < WIDTH; ++k) {
      if (certain[k] == 0) continue;
      ++certain_count;
      const Extended v = Extended::from_double(value[k]);
      const Extended e = Extended::from_double(error[k]);
      for (const Extended within : {v - e, v, v + e}) {
        ASSERT_EQ(std::bit_cast<std::uint32_t>(within.to_float()),
                  std::bit_cast<std::uint32_t>(static_cast<float>(stored[k])))
            << value[k] << " within " << error[k];
      }
      if (value[k] == 0) {
        ASSERT_EQ(error[k], 0.0);  // a zero only when exact
      }
    }
  }
  EXPECT_GT(certain_count, 100000);
}

// The hundredths as reference_text rounds them, half away from zero, for
// every value within the bound; a minus only where they are not zero.
TEST(RowLanesHundredths, CertainOnlyWhereEveryValueWithinTheBoundRoundsTheSame) {
  std::mt19937_64 random(54);
  std::uniform_int_distribution<int> cents(-200000, 200000);
  // As reference_text rounds an extended value.
  const auto rounded = [](Extended v) {
    const double h = round(abs(v) * 100).to_double();
    return (v < 0 && h != 0 ? -h : h) / 100;
  };
  int certain_count = 0;
  for (int n = 0; n < 100000; ++n) {
    double value[WIDTH];
    double error[WIDTH];
    for (int k = 0; k < WIDTH; ++k) {
      const double half_cent = (cents(random) + 0.5) / 100;
      value[k] = half_cent + (static_cast<int>(random() % 2001) - 1000) * 1e-12;
      error[k] = random() % 5 == 0 ? 0.0 : std::exp2(-20.0 - static_cast<int>(random() % 30));
    }
    Doubles decimal;
    const Mask certain =
        lanes::hundredths_where_certain(Bounded{lanes_of(value), lanes_of(error)}, decimal);
    for (int k = 0; k < WIDTH; ++k) {
      if (certain[k] == 0) continue;
      ++certain_count;
      const Extended v = Extended::from_double(value[k]);
      const Extended e = Extended::from_double(error[k]);
      for (const Extended within : {v - e, v + e}) {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(rounded(within)),
                  std::bit_cast<std::uint64_t>(decimal[k]))
            << value[k] << " within " << error[k];
      }
    }
  }
  EXPECT_GT(certain_count, 100000);
  // A tie is never certain: the extended value may lie either side of it.
  double value[WIDTH] = {-0.004, 0.125, __builtin_nan(""), 1e20};
  double error[WIDTH] = {0, 0, 0, 0};
  Doubles decimal;
  const Mask certain =
      lanes::hundredths_where_certain(Bounded{lanes_of(value), lanes_of(error)}, decimal);
  EXPECT_NE(certain[0], 0);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(decimal[0]), 0U);  // "0.00", no minus
  EXPECT_EQ(certain[1], 0);
  EXPECT_EQ(certain[2], 0);
  EXPECT_EQ(certain[3], 0);
}

}  // namespace
}  // namespace tarnwick
