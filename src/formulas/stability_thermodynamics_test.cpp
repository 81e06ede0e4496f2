#include "formulas/stability_thermodynamics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "arith/fault.h"

namespace tarnwick {
namespace {

constexpr float OFFSET = 273.16F;

// The two equations, written out independently at extended precision.
Extended vapor_pressure(Extended t) {
  const float a[] = {6.1078F,       0.44365185F,  0.014289458F, 2.6506485e-4F,
                     3.0312403e-6F, 2.034081e-8F, 6.136821e-11F};
  Extended sum = 0.0_ext;
  for (int i = 0; i < 7; ++i) sum += a[i] * pow(t, static_cast<Extended>(i));
  return sum;
}

// 1 / kappa from the stored kappa: 287.04 / 1004.64 is stored as 0.285714298,
// whose reciprocal is stored as 3.49999976, not 3.5.
constexpr Extended INVERSE_KAPPA = 3.49999976158142089844_ext;

std::function<Extended(Extended)> lcl_equation(Real a) {
  return [a](Extended kelvin) {
    return vapor_pressure(kelvin - OFFSET) - a.value() * pow(kelvin, INVERSE_KAPPA);
  };
}

// The parcel equation's constants, as the saturated ascent gives them.
struct Ascent {
  Real lcl_temperature;
  Real lambda;
  Real b;
  Real c;
  Real theta_e;
};

std::function<Extended(Extended)> parcel_equation(const Ascent& ascent) {
  return [ascent](Extended kelvin) {
    const Extended e = exp((0.0036630037F - 1.0_ext / kelvin) * ascent.lambda.value());
    return ascent.c.value() * kelvin * exp(ascent.b.value() * e / kelvin) - ascent.theta_e.value();
  };
}

Real solve_parcel(const Ascent& a, SolverTrace* trace) {
  return solve_parcel_temperature(a.lcl_temperature, a.lambda, a.b, a.c, a.theta_e, trace);
}

// The root, rounded to a Real: the equation changes sign between the Reals on
// either side of it.
void expect_root_of(const std::function<Extended(Extended)>& f, Real root) {
  const float r = root.value();
  const Extended below = f(std::nextafter(r, -std::numeric_limits<float>::infinity()));
  const Extended above = f(std::nextafter(r, std::numeric_limits<float>::infinity()));
  EXPECT_TRUE((below <= 0 && above >= 0) || (below >= 0 && above <= 0))
      << "f below " << below.to_double() << ", above " << above.to_double() << " around " << r;
}

TEST(StabilityConstants, KappaAndItsReciprocalAsStored) {
  EXPECT_EQ(kappa().value(), 0.285714298F);
  EXPECT_EQ(static_cast<Extended>(inverse_kappa().value()), INVERSE_KAPPA);
}

struct PolynomialCase {
  float t;  // C
  float vapor_pressure;
  float slope;
};

TEST(StabilityPolynomials, TwoStageHornerWithTheStoredCoefficients) {
  // Worked out exactly, with the inner stage and the result each rounded to a
  // Real. Below -20 C the rounded inner stage shows: a single evaluation
  // would give 0.0633736253 and 0.00718754437 at -50 C.
  const PolynomialCase cases[] = {
      {-50, 0.0633738711F, 0.00718750618F}, {-40, 0.18914941F, 0.0196435042F},
      {-20, 1.25386286F, 0.108123645F},     {0, 6.1078F, 0.44381F},
      {10, 12.2707367F, 0.82211411F},       {20, 23.3711567F, 1.44761992F},
      {30, 42.4289436F, 2.43547201F},       {40, 73.7753983F, 3.93306494F},
      {50, 123.407776F, 6.12300396F},
  };
  for (const PolynomialCase& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(poly_vapor_pressure(Real{c.t}).value(), c.vapor_pressure);
    EXPECT_EQ(poly_vapor_pressure_slope(Real{c.t}).value(), c.slope);
  }
}

// The constants that the soundings of the calculation's tests give each
// solver, and every value the solver stores, worked out with exact
// arithmetic rounded to the nearest Real at each store.
struct NewtonCase {
  const char* name;
  Real a;
  Real dew_point_k;
  Real lcl_temperature;
  int lcl_passes;
  Ascent ascent;
  Real parcel_temperature;
  int parcel_passes;
};

TEST(StabilitySolvers, NewtonMeetsItsToleranceToTheLastBit) {
  const NewtonCase cases[] = {
      {"worked example",
       Real{3.78423941e-08F},
       Real{288.715546F},
       Real{286.20224F},
       5,
       {Real{286.20224F}, Real{5385.18555F}, Real{18.7929268F}, Real{1.21901369F},
        Real{331.881836F}},
       Real{263.131622F},
       5},
      {"drier surface",
       Real{2.62921063e-08F},
       Real{283.160004F},
       Real{279.55542F},
       5,
       {Real{279.55542F}, Real{5402.25098F}, Real{18.8524818F}, Real{1.21901369F},
        Real{322.538269F}},
       Real{258.3685F},
       4},
      {"hot, dry and high",
       Real{1.6325103e-08F},
       Real{277.604462F},
       Real{271.420074F},
       6,
       {Real{271.420074F}, Real{5423.13672F}, Real{18.9253674F}, Real{1.21901369F},
        Real{343.046448F}},
       Real{268.012329F},
       3},
  };
  for (const NewtonCase& c : cases) {
    SCOPED_TRACE(c.name);
    SolverTrace lcl;
    EXPECT_EQ(solve_lcl_temperature(c.a, c.dew_point_k, &lcl).value(), c.lcl_temperature.value());
    EXPECT_EQ(lcl.passes, c.lcl_passes);
    EXPECT_FALSE(lcl.bracketed);
    SolverTrace parcel;
    EXPECT_EQ(solve_parcel(c.ascent, &parcel).value(), c.parcel_temperature.value());
    EXPECT_EQ(parcel.passes, c.parcel_passes);
    EXPECT_FALSE(parcel.bracketed);
  }
}

// Air whose condensation level is colder than about -50 C: Newton's method
// from 300 K swings about the root, runs away or steps below absolute zero.
// The LCL constant is the one each sounding (at sea level, the upper air of
// the worked example) gives.
struct ColdLclCase {
  const char* name;
  Real a;
  Real dew_point_k;
  bool all_passes;  // Newton ran its ten passes (otherwise a pass had no value)
  float lowest_c;   // the range where the condensation level must lie
  float highest_c;
};

TEST(MendedLclSolver, FindsTheRootForVeryColdCondensationLevels) {
  const ColdLclCase cases[] = {
      // The tenth Newton pass would give 206.36 C at 7260.67 mb.
      {"dry: 0 C, dew point -60 C", Real{2.31145138e-11F}, Real{213.160004F}, true, -70, -60},
      // A Newton step lands below 0 K and the next power has no value.
      {"dry: -5 C, dew point -60 C", Real{2.4658442e-11F}, Real{213.160004F}, false, -70, -60},
      {"saturated at -55 C", Real{2.06291761e-10F}, Real{218.160004F}, true, -55.01F, -54.99F},
  };
  for (const ColdLclCase& c : cases) {
    SCOPED_TRACE(c.name);
    SolverTrace trace;
    const Real lcl = solve_lcl_temperature(c.a, c.dew_point_k, &trace);
    EXPECT_TRUE(trace.bracketed);
    if (c.all_passes) {
      EXPECT_EQ(trace.passes, SOLVER_PASSES);
    } else {
      EXPECT_LT(trace.passes, SOLVER_PASSES);
    }
    expect_root_of(lcl_equation(c.a), lcl);
    EXPECT_GE(lcl.value() - OFFSET, c.lowest_c);
    EXPECT_LE(lcl.value() - OFFSET, c.highest_c);
  }
}

TEST(MendedLclSolver, ConvergingOnTheTenthPassKeepsNewtonsValue) {
  // Saturated at 60 C under 300 mb.
  SolverTrace trace;
  solve_lcl_temperature(Real{2.95402884e-07F}, Real{333.160004F}, &trace);
  EXPECT_EQ(trace.passes, SOLVER_PASSES);
  EXPECT_FALSE(trace.bracketed);
}

TEST(MendedLclSolver, NoRootWithinReachEndsTheProgram) {
  // Below about -87 C the vapor pressure polynomial rises again as the
  // temperature falls, so there is no condensation level below this dew
  // point (0 C with a dew point of -90 C).
  try {
    solve_lcl_temperature(Real{2.20504781e-10F}, Real{183.160004F});
    FAIL() << "no fault";
  } catch (const ArithmeticFault& fault) {
    EXPECT_STREQ(fault.message(), ILLEGAL_FUNCTION_CALL_MESSAGE);
    EXPECT_EQ(fault.site(), "condensation level");
  }
}

TEST(MendedParcelSolver, FindsTheRootWhenTheLclIsFarAbove500Mb) {
  struct Case {
    const char* name;
    Ascent ascent;  // from a sounding under 300 mb
    bool all_passes;
  };
  const Case cases[] = {
      {"ten passes are not enough: 60 C, dew point -6.67 C",
       {Real{254.889938F}, Real{5465.57568F}, Real{19.0734673F}, Real{1.21901369F},
        Real{507.939636F}},
       true},
      {"the second pass has no value: 57.22 C, dew point 48.89 C",
       {Real{319.786926F}, Real{5298.96191F}, Real{18.4920273F}, Real{1.21901369F},
        Real{9674.4541F}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SolverTrace trace;
    const Real parcel = solve_parcel(c.ascent, &trace);
    EXPECT_TRUE(trace.bracketed);
    if (c.all_passes) {
      EXPECT_EQ(trace.passes, SOLVER_PASSES);
    } else {
      EXPECT_LT(trace.passes, SOLVER_PASSES);
    }
    expect_root_of(parcel_equation(c.ascent), parcel);
    // Brought down from far above 500 mb, the air is warmer than at its LCL.
    EXPECT_GT(parcel.value(), c.ascent.lcl_temperature.value());
  }
}

}  // namespace
}  // namespace tarnwick
