#include "formulas/moisture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "arith/fault.h"
#include "arith/root_finding.h"
#include "formulas/units.h"

namespace tarnwick {
namespace {

constexpr Real SEA_LEVEL{1013.25F};

// Air as the Air Properties calculator prepares it for the wet-bulb solver
// from a temperature and a relative humidity.
struct Air {
  Real t;
  Real t_d;
  Real e;
  Real p;
};

Air air_at(float celsius, float relative_humidity, Real p = SEA_LEVEL) {
  Air air;
  air.p = p;
  air.t = Real{celsius} + KELVIN_OFFSET;
  const Real w_s = mixing_ratio(saturation_vapor_pressure(air.t), p);
  const Real w = (Real{relative_humidity} * w_s) / 100;
  air.e = vapor_pressure_from_mixing_ratio(w, p);
  air.t_d = dew_point_kelvin(air.e);
  return air;
}

// How far, in kelvin, T_w is from satisfying the solver's equation
// x - ((p - e) * (T - T_w)) / 1555 = e with x = exp(21.4 - 5351 / T_w),
// worked out here at extended precision.
Extended equation_residual(const Air& air, Real t_w) {
  const Extended e = air.e.value();
  const Extended c = (static_cast<Extended>(air.p.value()) - e) / 1555.0_ext;
  const Extended x = exp(static_cast<Extended>(21.4F) - 5351.0_ext / t_w.value());
  return static_cast<Extended>(air.t.value()) - t_w.value() - (x - e) / c;
}

// The iteration as the solver's definition has it, one pass after another
// with nothing reasoned about in bulk: the T_w it stops at and its passes,
// or no T_w when it comes back to an x it has tried or runs out of 2^23 passes.
struct PassByPass {
  std::optional<float> t_w;
  int passes = 0;
};

PassByPass iterate_pass_by_pass(Real t, Real t_d, Real e, Real p) {
  const Real offset{21.4F};
  const Real scale{5351.0F};
  const Real divisor{1555.0F};
  Real x = (2 * t_d + t) / 3;
  CycleWatch cycle(x.value());
  PassByPass run;
  for (run.passes = 1; run.passes <= (1 << 23); ++run.passes) {
    const Real d = offset - log(x);
    const Real t_w = scale / d;
    const Real g = x - ((p - e) * (t - t_w)) / divisor;
    const Real s = (p * scale) / (divisor * x * (d * d)) + 1;
    const Real x_new = (e - g) / s + x;
    if ((x_new - x) * (x_new - x) < Real{1e-8F}) {
      run.t_w = t_w.value();
      return run;
    }
    x = x_new;
    if (x <= 0) x = Real{1.0F};
    if (cycle.returned_to(x.value())) return run;
  }
  return run;
}

struct FormulaCase {
  const char* name;
  std::function<Real()> formula;
  float expected;
  float tolerance;
};

TEST(MoistureFormulas, ValuesToTheDigitsGiven) {
  const FormulaCase cases[] = {
      {"saturation vapor pressure at 273.15 K",
       [] { return saturation_vapor_pressure(Real{273.15F}); }, 6.1106F, 5e-5F},
      {"saturation vapor pressure at 293.15 K",
       [] { return saturation_vapor_pressure(Real{293.15F}); }, 23.2556F, 5e-5F},
      {"saturation vapor pressure at 373.15 K",
       [] { return saturation_vapor_pressure(Real{373.15F}); }, 1164.354F, 5e-4F},
      {"mixing ratio of 23.2556 mb", [] { return mixing_ratio(Real{23.2556F}, SEA_LEVEL); },
       14.6112F, 5e-5F},
      {"dew point of 11.762779 mb", [] { return dew_point_kelvin(Real{11.762779F}); }, 282.5975F,
       5e-5F},
      {"vapor pressure of 7.305583 g/kg",
       [] { return vapor_pressure_from_mixing_ratio(Real{7.305583F}, SEA_LEVEL); }, 11.7628F,
       5e-5F},
      {"relative humidity of 7.305583 over 14.611168",
       [] { return relative_humidity(Real{7.305583F}, Real{14.611168F}); }, 50.0F, 5e-5F},
      {"vapor pressure from a wet bulb 5 K below 293.15 K",
       [] { return vapor_pressure_from_wet_bulb(Real{293.15F}, Real{288.15F}, SEA_LEVEL); },
       13.6842F, 5e-5F},
  };
  for (const FormulaCase& c : cases) {
    EXPECT_NEAR(c.formula().value(), c.expected, c.tolerance) << c.name;
  }
}

TEST(MoistureFormulas, DewPointInvertsTheSaturationVaporPressure) {
  EXPECT_EQ(dew_point_kelvin(saturation_vapor_pressure(Real{293.15F})).value(), 293.149994F);
  // The ratio is stored just below 50.
  EXPECT_LT(relative_humidity(Real{7.305583F}, Real{14.611168F}).value(), 50.0F);
}

struct FaultCase {
  const char* name;
  std::function<Real()> formula;
  std::string message;
  std::string where;
};

TEST(MoistureFormulas, DomainFaultsNameTheirStep) {
  const FaultCase cases[] = {
      {"0 K", [] { return saturation_vapor_pressure(Real{0.0F}); }, "Division by zero",
       "saturation vapour pressure"},
      {"-50 K", [] { return saturation_vapor_pressure(Real{-50.0F}); }, "Overflow",
       "saturation vapour pressure"},
      {"e equal to p", [] { return mixing_ratio(Real{1013.25F}, SEA_LEVEL); }, "Division by zero",
       "mixing ratio"},
      {"e of 0", [] { return dew_point_kelvin(Real{0.0F}); }, "Illegal function call", "dew point"},
      {"e below 0", [] { return dew_point_kelvin(Real{-1.0F}); }, "Illegal function call",
       "dew point"},
      {"no saturation mixing ratio", [] { return relative_humidity(Real{7.0F}, Real{0.0F}); },
       "Division by zero", "relative humidity"},
  };
  for (const FaultCase& c : cases) {
    try {
      (void)c.formula();
      ADD_FAILURE() << c.name << ": no fault";
    } catch (const ArithmeticFault& fault) {
      EXPECT_EQ(fault.message(), c.message) << c.name;
      EXPECT_EQ(fault.site(), c.where) << c.name;
    }
  }
  // Outside their domains by less, they give meaningless numbers without a fault.
  EXPECT_LT(mixing_ratio(Real{1100.0F}, SEA_LEVEL).value(), 0.0F);
  EXPECT_NO_THROW((void)saturation_vapor_pressure(Real{-100.0F}));
}

TEST(WetBulbSolver, PassByPass) {
  WetBulbTrace trace;
  const Real t_w =
      solve_wet_bulb(Real{293.15F}, Real{282.59747F}, Real{11.762779F}, SEA_LEVEL, &trace);
  EXPECT_FALSE(trace.bracketed);
  ASSERT_EQ(trace.passes, 7);
  struct Expected {
    float x;
    float tolerance;
  };
  const Expected xs[] = {{286.115F, 5e-4F}, {1.0F, 0.0F},      {5.4723F, 5e-5F},  {13.1023F, 5e-5F},
                         {15.6236F, 5e-5F}, {15.7245F, 5e-5F}, {15.72507F, 5e-6F}};
  for (std::size_t pass = 0; pass < trace.log.size(); ++pass) {
    EXPECT_NEAR(trace.log[pass].x.value(), xs[pass].x, xs[pass].tolerance) << "pass " << pass + 1;
  }
  EXPECT_NEAR(trace.log[0].x_new.value(), -4.0686F, 5e-5F) << "the first step lands below zero";
  // The result is the T_w of the last x, not of the x the last step reached.
  EXPECT_EQ(t_w.value(), trace.log.back().t_w.value());
  EXPECT_NE(trace.log.back().x.value(), trace.log.back().x_new.value());
  EXPECT_NEAR(t_w.value(), 286.9978F, 5e-5F);
  EXPECT_NEAR(t_w.value() - KELVIN_OFFSET.value(), 13.85F, 5e-3F);
  EXPECT_NEAR(vapor_pressure_from_wet_bulb(Real{293.15F}, t_w, SEA_LEVEL).value(), 11.7163F, 5e-5F);
  EXPECT_EQ(solve_wet_bulb(Real{293.15F}, Real{282.59747F}, Real{11.762779F}, SEA_LEVEL).value(),
            t_w.value());
}

TEST(WetBulbSolver, SaturatedAndSupersaturatedAir) {
  WetBulbTrace trace;
  const Real t{293.15F};
  const Real e_s = saturation_vapor_pressure(t);
  EXPECT_EQ(solve_wet_bulb(t, dew_point_kelvin(e_s), e_s, SEA_LEVEL, &trace).value(), 293.149994F);
  EXPECT_EQ(trace.passes, 6);
  EXPECT_FALSE(trace.bracketed);

  const Air supersaturated = air_at(20.0F, 110.0F);
  const Real t_w = solve_wet_bulb(supersaturated.t, supersaturated.t_d, supersaturated.e,
                                  supersaturated.p, &trace);
  EXPECT_FALSE(trace.bracketed);
  EXPECT_NEAR(t_w.value(), 294.2159F, 5e-5F);
}

TEST(WetBulbSolver, ColdAirEndsWithTheRootOfTheSameEquation) {
  for (const float celsius : {-35.1F, -40.0F, -60.0F, -100.0F}) {
    const Air air = air_at(celsius, 50.0F);
    WetBulbTrace trace;
    const Real t_w = solve_wet_bulb(air.t, air.t_d, air.e, air.p, &trace);
    EXPECT_TRUE(trace.bracketed) << celsius;
    // The reset to 1 comes round again at once.
    EXPECT_LE(trace.passes, 3) << celsius;
    EXPECT_EQ(trace.log.back().x.value(), 1.0F) << celsius;
    EXPECT_LT(abs(equation_residual(air, t_w)), 0.01_ext) << celsius;
    EXPECT_LT(t_w.value(), air.t.value()) << celsius;
    EXPECT_GT(t_w.value(), air.t_d.value()) << celsius;
    EXPECT_EQ(solve_wet_bulb(air.t, air.t_d, air.e, air.p).value(), t_w.value()) << celsius;
  }
}

TEST(WetBulbSolver, TheIterationKeepsEveryRunThatStops) {
  // At 50 percent the iteration still stops at -35.0 C and no longer at -35.1 C.
  WetBulbTrace trace;
  const Air edge = air_at(-35.0F, 50.0F);
  (void)solve_wet_bulb(edge.t, edge.t_d, edge.e, edge.p, &trace);
  EXPECT_FALSE(trace.bracketed);
  EXPECT_GE(trace.passes, 3);

  // Impossible air: the vapor pressure and the pressure near exp(21.4) mb
  // make x creep one float at a time for a quarter of a million passes, and
  // the run still ends by itself.
  const Real t_w = solve_wet_bulb(Real{242.235672F}, Real{223770.891F}, Real{1.92095206e9F},
                                  Real{1.92086592e9F}, &trace);
  EXPECT_FALSE(trace.bracketed);
  EXPECT_GT(trace.passes, 100000);
  const WetBulbPass& last = trace.log.back();
  EXPECT_EQ(t_w.value(), last.t_w.value());
  const double step = static_cast<double>(last.x_new.value()) - last.x.value();
  EXPECT_LT(step * step, 1e-8);
}

// The bounds on a pass over a range of x hold for every float of the range:
// the step each pass works out lies within them, and no pass faults. Ranges
// of up to 4096 floats, at random, for air where the iteration creeps or
// bounces (both sides of the pole of T_w included) and for ordinary air.
TEST(WetBulbSolver, StepBoundsHoldForEveryFloatOfTheRange) {
  const Air cases[] = {
      {Real{242.235672F}, Real{223770.891F}, Real{1.92095206e9F}, Real{1.92086592e9F}},
      {Real{2.02613862e9F}, Real{-464.781921F}, Real{1.96744265e14F}, Real{1.96744114e14F}},
      {Real{9.4497536e9F}, Real{6123.73486F}, Real{821125440.0F}, Real{821125632.0F}},
      {Real{1130.97192F}, Real{-131.556259F}, Real{9.09205852e26F}, Real{3.03070524e26F}},
      {Real{293.15F}, Real{282.59747F}, Real{11.762779F}, SEA_LEVEL},
  };
  const Real offset{21.4F};
  const Real scale{5351.0F};
  const Real divisor{1555.0F};
  std::mt19937 random(19);
  int ranges_bounded = 0;
  for (const Air& air : cases) {
    for (int trial = 0; trial < 60; ++trial) {
      // From 1 mb to 4e9 mb, on a log scale: both sides of the pole.
      const float lo = std::exp(std::uniform_real_distribution<float>(0.0F, 22.1F)(random));
      const std::uint32_t floats = random() % 4096;
      const float hi = std::bit_cast<float>(std::bit_cast<std::uint32_t>(lo) + floats);
      const std::optional<StepBounds> bounds = wet_bulb_step_bounds(air.t, air.e, air.p, lo, hi);
      if (!bounds) continue;
      ++ranges_bounded;
      for (float x = lo; x <= hi; x = std::nextafter(x, 1e38F)) {
        const Real at{x};
        Extended step = 0;
        ASSERT_NO_THROW({
          const Real d = offset - log(at);
          const Real t_w = scale / d;
          const Real g = at - ((air.p - air.e) * (air.t - t_w)) / divisor;
          const Real s = (air.p * scale) / (divisor * at * (d * d)) + 1;
          step = ((air.e - g) / s).value();
          (void)Real((air.e - g) / s + at);
        }) << x;
        ASSERT_GE(step, bounds->lowest) << std::hexfloat << x << " in " << lo << " to " << hi;
        ASSERT_LE(step, bounds->highest) << std::hexfloat << x << " in " << lo << " to " << hi;
      }
    }
  }
  EXPECT_GT(ranges_bounded, 150);
}

// Impossible air, where x creeps by the same number of floats pass after
// pass and then stops: followed in bulk, the run stops at the same T_w after
// the same passes as one pass after another, working out few of them.
TEST(WetBulbSolver, CreepsAreFollowedToTheSameStop) {
  const Air cases[] = {
      // Towards the pole of T_w, one float a pass for the last 200,000.
      {Real{242.235672F}, Real{223770.891F}, Real{1.92095206e9F}, Real{1.92086592e9F}},
      // Towards it by a shrinking number of floats.
      {Real{74115368.0F}, Real{-1571.10352F}, Real{5.93006346e10F}, Real{5.92995697e10F}},
      // Down towards it from above, where T_w is negative.
      {Real{9.4497536e9F}, Real{6123.73486F}, Real{821125440.0F}, Real{821125632.0F}},
  };
  for (const Air& air : cases) {
    const PassByPass reference = iterate_pass_by_pass(air.t, air.t_d, air.e, air.p);
    ASSERT_TRUE(reference.t_w.has_value()) << air.t.value();
    WetBulbTrace trace;
    const Real t_w = solve_wet_bulb(air.t, air.t_d, air.e, air.p, &trace);
    EXPECT_EQ(t_w.value(), *reference.t_w) << air.t.value();
    EXPECT_EQ(trace.passes, reference.passes) << air.t.value();
    EXPECT_FALSE(trace.bracketed) << air.t.value();
    EXPECT_GT(trace.followed, 0) << air.t.value();
    EXPECT_LT(trace.log.size() * 4, static_cast<std::size_t>(trace.passes)) << air.t.value();
  }
}

// The Air Properties row of elevation -6184841.5 m, outdoor 2026138368 C and
// relative humidity -13029757419520 %: e lies above p, every step leads away
// from the root by four floats and then fewer, and x is still far below the
// pole when the 2^23 passes run out. The creep is proved to run them out
// within a few passes worked out, and the root is bracketed at once.
TEST(WetBulbSolver, ACreepThatCannotStopIsHandedOverAtOnce) {
  const Air air{Real{2.02613862e9F}, Real{-464.781921F}, Real{1.96744265e14F},
                Real{1.96744114e14F}};
  WetBulbTrace trace;
  const Real t_w = solve_wet_bulb(air.t, air.t_d, air.e, air.p, &trace);
  EXPECT_TRUE(trace.bracketed);
  EXPECT_LE(trace.log.size(), 64U);
  EXPECT_EQ(trace.passes, 1 << 23);
  EXPECT_EQ(trace.log.size() + static_cast<std::size_t>(trace.followed),
            static_cast<std::size_t>(trace.passes));
  EXPECT_EQ(t_w.value(), bracket_wet_bulb(air.t, air.e, air.p).value());
  // The closest approach of the two sides, at 10^(31/8) K: 7225.79 C on the report.
  EXPECT_NEAR(t_w.value(), 7498.94189F, 1e-3F);
}

// Near the pole x bounces from one side of it to the other, closing in, for
// tens of thousands of passes before it settles into a cycle of two (and 131,073
// before the cycle watch sees it). The range it bounces in traps it: no pass
// from there can stop, so it is handed over after a few thousand passes,
// with the answer the cycle would have given.
TEST(WetBulbSolver, ABounceTrappedAwayFromEveryStopIsHandedOver) {
  const Air air{Real{1130.97192F}, Real{-131.556259F}, Real{9.09205852e26F}, Real{3.03070524e26F}};
  const PassByPass reference = iterate_pass_by_pass(air.t, air.t_d, air.e, air.p);
  ASSERT_FALSE(reference.t_w.has_value());
  EXPECT_EQ(reference.passes, 131073);
  WetBulbTrace trace;
  const Real t_w = solve_wet_bulb(air.t, air.t_d, air.e, air.p, &trace);
  EXPECT_TRUE(trace.bracketed);
  EXPECT_LE(trace.passes, 8192);
  EXPECT_EQ(t_w.value(), bracket_wet_bulb(air.t, air.e, air.p).value());
}

// The one departure from the pass-by-pass iteration: a creep whose step
// changes every few dozen passes, closing in on the root by slivers, cannot
// be followed in long stretches. One pass after another it would stop at
// 241.848709 K after 1,981,518 passes (0.2 s); it is given up well before
// and its root bracketed.
TEST(WetBulbSolver, ACreepTooCostlyToFollowIsGivenUp) {
  const Air air{Real{2.02307699e9F}, Real{-464.84314F}, Real{1.96446251e14F}, Real{1.964461e14F}};
  WetBulbTrace trace;
  const Real t_w = solve_wet_bulb(air.t, air.t_d, air.e, air.p, &trace);
  EXPECT_TRUE(trace.bracketed);
  EXPECT_LT(trace.passes, 1981518);
  EXPECT_LE(trace.log.size(), 32768U);
  EXPECT_EQ(t_w.value(), bracket_wet_bulb(air.t, air.e, air.p).value());
  EXPECT_NE(t_w.value(), 241.848709F);
}

TEST(WetBulbSolver, BracketingAgreesWithTheIterationWhereItStops) {
  for (const float celsius : {30.0F, 20.0F, 0.0F, -20.0F, -30.0F}) {
    for (const float humidity : {1.0F, 50.0F, 100.0F, 150.0F}) {
      const Air air = air_at(celsius, humidity);
      WetBulbTrace trace;
      const Real iterated = solve_wet_bulb(air.t, air.t_d, air.e, air.p, &trace);
      ASSERT_FALSE(trace.bracketed) << celsius << " C, " << humidity << " %";
      const Real bracketed = bracket_wet_bulb(air.t, air.e, air.p);
      EXPECT_NEAR(bracketed.value(), iterated.value(), 5e-3F)
          << celsius << " C, " << humidity << " %";
      EXPECT_LT(abs(equation_residual(air, bracketed)), 1e-4_ext);
    }
  }
}

TEST(WetBulbSolver, AbsurdAirEndsWithoutANewFault) {
  // Readings no one would give but the dialogues accept; the iteration comes
  // back to an x it has tried, so it can never stop by itself.
  const Air cases[] = {
      {Real{8.23701422e10F}, Real{380.678558F}, Real{1546.14709F}, Real{1013.91626F}},
      {Real{1.79695684e36F}, Real{383.251404F}, Real{1699.15283F}, SEA_LEVEL},
      {Real{188.808777F}, Real{204.698517F}, Real{0.00873092748F}, Real{2.89762333e38F}},
      {Real{324.554871F}, Real{4029.12061F}, Real{521342752.0F}, Real{105833152.0F}},
      {Real{627.616333F}, Real{2512.50049F}, Real{233863664.0F}, Real{47325060.0F}},
  };
  for (const Air& air : cases) {
    WetBulbTrace trace;
    Real t_w;
    EXPECT_NO_THROW(t_w = solve_wet_bulb(air.t, air.t_d, air.e, air.p, &trace)) << air.t.value();
    EXPECT_TRUE(trace.bracketed) << air.t.value();
    EXPECT_GT(t_w.value(), 0.0F) << air.t.value();
  }
  // A cycle longer than the reset to 1 is caught as well.
  WetBulbTrace trace;
  (void)solve_wet_bulb(Real{324.554871F}, Real{4029.12061F}, Real{521342752.0F}, Real{105833152.0F},
                       &trace);
  EXPECT_GT(trace.passes, 100);
}

TEST(WetBulbSolver, TheIterationsOwnFaultsStand) {
  // A negative first x has no logarithm, as the formulas leave it.
  try {
    (void)solve_wet_bulb(Real{-500.0F}, Real{10.0F}, Real{1.0F}, SEA_LEVEL);
    ADD_FAILURE() << "no fault";
  } catch (const ArithmeticFault& fault) {
    EXPECT_EQ(fault.message(), std::string("Illegal function call"));
    EXPECT_EQ(fault.site(), std::string("wet-bulb temperature"));
  }
}

}  // namespace
}  // namespace tarnwick
