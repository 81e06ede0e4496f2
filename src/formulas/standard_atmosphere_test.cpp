/*
 * Checks the values standard_atmosphere() gives at 0 and 300, and the ArithmeticFault it throws
 * once its temperature falls below zero.
 */
#include "formulas/standard_atmosphere.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TEST(StandardAtmosphere, PressureAtTheStationElevation) {
  EXPECT_EQ(standard_atmosphere(Real{0.0F}).pressure.value(), 1013.25F);
  EXPECT_EQ(standard_atmosphere(Real{0.0F}).temperature.value(), 288.15F);
  EXPECT_NEAR(standard_atmosphere(Real{300.0F}).pressure.value(), 977.7255F, 1e-4F);
  // Evaluated at extended precision, rounded once: not the float nearest 286.2.
  EXPECT_EQ(standard_atmosphere(Real{300.0F}).temperature.value(),
            static_cast<float>(288.15F - 0.0065F * 300.0_ext));
}

// 288.15 - 0.0065 * 44000 leaves 2.15, still positive, while 44400 gives 288.15 - 288.6 = -0.45,
// so the two heights lie on either side of the change of sign.
TEST(StandardAtmosphere, FailsWhereItsTemperatureTurnsNegative) {
  EXPECT_NO_THROW(standard_atmosphere(Real{44000.0F}));
  try {
    standard_atmosphere(Real{44400.0F});
    ADD_FAILURE() << "no fault";
  } catch (const ArithmeticFault& fault) {
    EXPECT_STREQ(fault.message(), "Illegal function call");
    EXPECT_EQ(fault.site(), "standard atmosphere");
  }
}

}  // namespace
}  // namespace tarnwick
