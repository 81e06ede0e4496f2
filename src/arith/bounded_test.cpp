#include "arith/bounded.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <type_traits>

namespace tarnwick {
namespace {

// Real with Real stays extended arithmetic; only a Bounded operand makes a shadow.
static_assert(std::is_same_v<decltype(Real{} * Real{}), Ext>);
static_assert(std::is_same_v<decltype(pow(Real{}, Real{})), Ext>);
static_assert(std::is_same_v<decltype(Bounded(Real{}) * Real{}), Bounded>);
static_assert(std::is_same_v<decltype(pow(10, Bounded(Real{}))), Bounded>);

std::uint32_t bits(Real r) { return std::bit_cast<std::uint32_t>(r.value()); }

std::string outcome(const auto& formula, const auto&... inputs) {
  try {
    return std::to_string(bits(stored(formula, inputs...)));
  } catch (const ArithmeticFault& fault) {
    return fault.message();
  }
}

std::string extended_outcome(const auto& formula, const auto&... inputs) {
  ExtendedOnly extended;
  return outcome(formula, inputs...);
}

// Formulas of every operation, with cancellation, quotients near 1 and
// powers of uncertain bases and exponents, as the calculators' are.
constexpr auto PRODUCTS = [](auto x, auto y, auto z) { return (x * y + z) / (y - z * x); };
constexpr auto NEWTON_STEP = [](auto x, auto y, auto z) {
  return x - (z - pow(x, y) * z) / (y - (z * y) * pow(x, y - 1));
};
constexpr auto EXPONENTIALS = [](auto x, auto y, auto z) {
  return exp((x - 1 / y) * z) * x - log(y) * (1 / log(decltype(x)(10)));
};
constexpr auto POWER_OF_A_SUM = [](auto x, auto y, auto z) { return pow(10, x / (221 * y) + z); };

// The extended value of each formula lies within the shadow's bound, and
// where the shadow settles a Real it is the one the extended value stores.
TEST(Bounded, TheExtendedValueLiesWithinTheBound) {
  std::mt19937 random(5);
  std::uniform_real_distribution<float> mantissa(0.5F, 2.0F);
  std::uniform_int_distribution<int> exponent(-6, 6);
  const auto draw = [&] { return Real{std::ldexp(mantissa(random), exponent(random))}; };
  int settled = 0;
  int tried = 0;
  const auto check = [&](const auto& formula, Real x, Real y, Real z) {
    const Bounded shadow = formula(Bounded(x), Bounded(y), Bounded(z));
    Extended extended = 0;
    Real stored_extended;
    try {
      const Ext value = formula(Ext(x), Ext(y), Ext(z));
      extended = value.value();
      stored_extended = value;
    } catch (const ArithmeticFault&) {
      return;
    }
    ++tried;
    if (std::isnan(shadow.bound())) return;
    const Extended distance = abs(extended - Extended::from_double(shadow.value()));
    ASSERT_LE(distance, Extended::from_double(shadow.bound()))
        << x.value() << " " << y.value() << " " << z.value();
    if (const std::optional<Real> fast = certain_store(shadow)) {
      ++settled;
      ASSERT_EQ(bits(*fast), bits(stored_extended));
    }
  };
  for (int n = 0; n < 200000; ++n) {
    const Real x = draw();
    const Real y = draw();
    const Real z = draw();
    check(PRODUCTS, x, y, z);
    check(NEWTON_STEP, x, y, z);
    check(EXPONENTIALS, x, y, z);
    check(POWER_OF_A_SUM, x, y, z);
    if (HasFatalFailure()) return;
  }
  // The shadow settles nearly every store of ordinary values.
  EXPECT_GT(settled, tried * 0.99);
}

// A shadow that might hide a fault knows nothing, and stored() then gives
// the extended arithmetic's own fault.
TEST(Bounded, WhereAFaultMayAriseTheExtendedArithmeticDecides) {
  const Real zero{0.0F};
  const Real one{1.0F};
  const Real negative{-2.0F};
  const Real tiny{1e-30F};
  const Real infinite{INFINITY};
  struct Case {
    Bounded shadow;
    const char* what;
  };
  const Case unknowns[] = {
      {Bounded(one) / Bounded(zero), "a divisor of 0"},
      {Bounded(one) / (Bounded(one) - 1), "a divisor that is 0 once evaluated"},
      {log(Bounded(zero)), "a logarithm of 0"},
      {log(Bounded(negative)), "a logarithm of a negative number"},
      {log(Bounded(tiny) * tiny - Bounded(tiny) * tiny), "a logarithm of what may be 0"},
      {pow(Bounded(negative), Real{0.5F}), "a negative base"},
      {pow(Bounded(zero), Real{-1.0F}), "a zero base"},
      {exp(Bounded(Real{20000.0F})), "an exponential past the double range"},
      {Bounded(infinite) + 1, "an input that is not finite"},
      {Bounded(Real{FLT_MAX}) * Real{FLT_MAX} * Real{FLT_MAX} * Real{FLT_MAX} * Real{FLT_MAX} *
           Real{FLT_MAX} * Real{FLT_MAX} * Real{FLT_MAX} * Real{FLT_MAX},
       "a double that overflows"},
  };
  for (const Case& c : unknowns) {
    EXPECT_FALSE(certain_store(c.shadow).has_value()) << c.what;
    EXPECT_TRUE(std::isnan(c.shadow.bound())) << c.what;
  }
  EXPECT_EQ(outcome([](auto x) { return 1 / x; }, zero), "Division by zero");
  EXPECT_EQ(outcome([](auto x) { return x / x; }, zero), "Overflow");
  EXPECT_EQ(outcome([](auto x) { return log(x); }, negative), "Illegal function call");
  EXPECT_EQ(outcome([](auto x, auto y) { return pow(x, y); }, negative, Real{0.5F}),
            "Illegal function call");
  EXPECT_EQ(outcome([](auto x) { return exp(x); }, Real{20000.0F}), "Overflow");
  EXPECT_EQ(outcome([](auto x) { return x * x; }, Real{1e30F}), "Overflow");  // the store
}

// Values the bound cannot place on one side of a halfway point, 0 (whose
// sign it cannot tell) and the largest Real (past which a store overflows)
// are left to the extended arithmetic.
TEST(Bounded, OnlyARoundingCertainEverywhereWithinTheBoundIsTaken) {
  const double halfway = (1.0 + static_cast<double>(std::nextafter(1.0F, 2.0F))) / 2;
  EXPECT_FALSE(certain_store(Bounded::from_double(halfway)).has_value());
  EXPECT_FALSE(certain_store(Bounded::from_double(-halfway)).has_value());
  EXPECT_FALSE(certain_store(Bounded::from_double(0.0)).has_value());
  EXPECT_FALSE(certain_store(Bounded::from_double(FLT_MAX)).has_value());
  // The Real settled, NaN for none.
  const auto near = [](double value, double bound) {
    return certain_store(Bounded::within(value, bound)).value_or(Real{NAN}).value();
  };
  EXPECT_EQ(near(halfway - 1e-12, 1e-13), 1.0F);
  EXPECT_TRUE(isnan(near(halfway - 1e-12, 2e-12)));
  EXPECT_EQ(near(-halfway - 1e-12, 1e-13), -std::nextafter(1.0F, 2.0F));
  EXPECT_EQ(near(1e-45, 1e-47), std::nextafter(0.0F, 1.0F));  // the smallest Real
  EXPECT_EQ(near(std::nextafter(FLT_MAX, 0.0F), 1.0), std::nextafter(FLT_MAX, 0.0F));
}

TEST(Bounded, ExtendedOnlyEvaluatesTheFormulaOnExtAlone) {
  int shadows = 0;
  const auto counting = [&shadows](auto x) {
    if constexpr (std::is_same_v<decltype(x), Bounded>) ++shadows;
    return x * 3;
  };
  EXPECT_EQ(stored(counting, Real{2.0F}).value(), 6.0F);
  EXPECT_EQ(shadows, 1);
  {
    ExtendedOnly extended;
    EXPECT_EQ(stored(counting, Real{2.0F}).value(), 6.0F);
    { ExtendedOnly nested; }
    EXPECT_EQ(stored(counting, Real{2.0F}).value(), 6.0F);
  }
  EXPECT_EQ(shadows, 1);
  EXPECT_EQ(stored(counting, Real{2.0F}).value(), 6.0F);
  EXPECT_EQ(shadows, 2);
  EXPECT_EQ(extended_outcome(NEWTON_STEP, Real{300.0F}, Real{3.4999998F}, Real{1e-6F}),
            outcome(NEWTON_STEP, Real{300.0F}, Real{3.4999998F}, Real{1e-6F}));
}

}  // namespace
}  // namespace tarnwick
