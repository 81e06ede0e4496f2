#include "arith/real.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <type_traits>

namespace tarnwick {
namespace {

// The types themselves: a Real has no arithmetic of its own, so a product of
// two Reals is an extended value, and a double cannot become a Real silently.
static_assert(std::is_same_v<decltype(Real{} * Real{}), Ext>);
static_assert(!std::is_constructible_v<Real, double>);
static_assert(!std::is_convertible_v<Ext, Extended>);
static_assert(!std::is_convertible_v<Ext, double>);
static_assert(!std::is_convertible_v<Real, float>);

std::string fault_message(void (*f)()) {
  try {
    f();
  } catch (const ArithmeticFault& fault) {
    return fault.message();
  }
  return "no fault";
}

TEST(Real, ExtendedIntermediatesAreRoundedOnceWhenStored) {
  // 20 + 273.15 stored is 293.149994; taking 273.15 away again gives exactly 20.
  const Real offset{273.15F};
  const Real kelvin = Real{20.0F} + offset;
  EXPECT_EQ(kelvin.value(), 293.149994F);
  const Real celsius = kelvin - offset;
  EXPECT_EQ(celsius.value(), 20.0F);
  // (F - 32) * 5 / 9 at extended precision; a float evaluation of 69.8 - 32 ... differs.
  const Real f{69.8F};
  const Real c = (f - 32) * 5 / 9;
  EXPECT_EQ(c.value(), ((Extended(69.8F) - 32) * 5 / 9).to_float());
}

TEST(Real, FaultsCarryTheSystemMessages) {
  EXPECT_EQ(fault_message([] { (void)(Ext{Real{1.0F}} / 0); }), "Division by zero");
  EXPECT_EQ(fault_message([] { (void)(Ext{0} / 0); }), "Overflow");
  EXPECT_EQ(fault_message([] { (void)log(Ext{0}); }), "Illegal function call");
  EXPECT_EQ(fault_message([] { (void)log(Ext{-1}); }), "Illegal function call");
  EXPECT_EQ(fault_message([] { (void)pow(Ext{-8}, Real{0.5F}); }), "Illegal function call");
  EXPECT_EQ(fault_message([] { (void)pow(Ext{0}, Ext{-1}); }), "Illegal function call");
  EXPECT_EQ(fault_message([] { (void)exp(Ext{100000}); }), "Overflow");
  EXPECT_EQ(fault_message([] {
              Real r = Ext{Real{1e30F}} * Real{1e9F};
              (void)r;
            }),
            "Overflow");
  EXPECT_EQ(fault_message([] {
              Real r = pow(Ext{10}, Ext{39});
              (void)r;
            }),
            "Overflow");
}

TEST(Real, ExtendedRangeHoldsWhatARealCannotUntilStored) {
  // 1e30 * 1e30 / 1e30 is fine at extended precision: no fault mid-expression.
  const Real big{1e30F};
  const Real r = Ext{big} * big / big;
  EXPECT_EQ(r.value(), 1e30F);
}

TEST(Real, UnderflowGivesZeroWithoutFault) {
  const Real tiny = exp(Ext{-200});
  EXPECT_EQ(tiny.value(), 0.0F);
  const Real small = Ext{Real{1e-30F}} * Real{1e-30F};
  EXPECT_EQ(small.value(), 0.0F);
}

TEST(Real, NegativeBaseWithWholeExponentHasAPower) {
  const Real cube = pow(Ext{-2}, Ext{3});
  EXPECT_EQ(cube.value(), -8.0F);
}

TEST(Real, FaultSiteNamesTheInnermostStep) {
  FaultSite outer("outer step");
  try {
    FaultSite inner("inner step");
    (void)(Ext{1} / 0);
    ADD_FAILURE() << "no fault";
  } catch (const ArithmeticFault& fault) {
    EXPECT_EQ(fault.site(), "inner step");
    // As a value, for a face to word or a calculation to hand back.
    EXPECT_STREQ(fault.fault().message, DIVISION_BY_ZERO_MESSAGE);
    EXPECT_EQ(fault.fault().text(), "Division by zero in inner step");
  }
  EXPECT_STREQ(FaultSite::current(), "outer step");
}

}  // namespace
}  // namespace tarnwick
