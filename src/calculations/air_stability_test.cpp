// Air Stability's thermodynamics as steps: every value each step stores,
// what the soundings that need the solvers' search give, and where a fault
// stops the chain.
#include "calculations/air_stability.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "formulas/stability_thermodynamics.h"
#include "text/format.h"

namespace tarnwick {
namespace {

constexpr float OFFSET = 273.16F;

// A sounding on the scales the thermodynamics take it in (surface F, upper
// air C, mb, m), so that no reading is converted on the way.
AirStabilityInputs sounding(const StabilityInputs& in) {
  constexpr auto F = TemperatureScale::FAHRENHEIT;
  constexpr auto C = TemperatureScale::CELSIUS;
  return {{in.elevation, ElevationScale::METRES},
          {in.surface_temperature, F},
          {in.surface_dew_point, F},
          {in.temperature_850, C},
          {in.dew_point_850, C},
          {in.temperature_700, C},
          {in.dew_point_700, C},
          {in.temperature_500, C},
          {in.sea_level_pressure, PressureScale::MB}};
}

// The readings of the worked example above the surface: 850 mb 15 C and
// 10 C, 700 mb 5 C and -2 C, 500 mb -15 C.
StabilityInputs readings(float surface_f, float dew_point_f, float sea_level_mb,
                         float elevation_m) {
  return StabilityInputs{Real{surface_f}, Real{dew_point_f},  Real{15.0F},
                         Real{10.0F},     Real{5.0F},         Real{-2.0F},
                         Real{-15.0F},    Real{sea_level_mb}, Real{elevation_m}};
}

// Every step, for readings that must go through.
AirStabilityResults computed(const StabilityInputs& in) {
  const AirStabilityResults r = calculate_air_stability(sounding(in));
  EXPECT_FALSE(r.fault) << r.fault.text();
  return r;
}

// As a report field shows it.
std::string shown(Real value) {
  std::string field = format_field(value, 5);
  return field.substr(field.find_first_not_of(' '));
}

std::string shown_celsius(Real kelvin) { return shown(Real{kelvin.value() - OFFSET}); }

// The parcel equation with the constants the saturated ascent stored,
// written out independently at extended precision.
std::function<Extended(Extended)> parcel_equation(const AirStabilityResults& r) {
  return [r](Extended kelvin) {
    const Extended e = exp((0.0036630037F - 1.0_ext / kelvin) * r.lambda.value());
    return r.c.value() * kelvin * exp(r.b.value() * e / kelvin) - r.theta_e.value();
  };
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

TEST(AirStabilityThermodynamics, WorkedExample) {
  const AirStabilityResults all = computed(readings(80, 60, 1013.25F, 200));
  const StabilityResults& r = all.stability;
  EXPECT_EQ(shown(r.surface_temperature), "26.67");
  EXPECT_EQ(shown(r.surface_dew_point), "15.56");
  EXPECT_EQ(shown(r.station_pressure), "990.06");
  EXPECT_EQ(shown(Real{r.mixing_ratio.value() * 1000}), "11.30");
  EXPECT_EQ(shown_celsius(r.lcl_temperature), "13.04");
  EXPECT_EQ(shown(r.lcl_pressure), "841.34");
  EXPECT_EQ(shown_celsius(r.parcel_temperature), "-10.03");
  EXPECT_EQ(shown(r.lifted_index), "-4.97");
  EXPECT_EQ(shown(r.k_index), "33.00");
  EXPECT_EQ(all.lcl_solver.passes, 5);
  EXPECT_EQ(all.parcel_solver.passes, 5);
  EXPECT_FALSE(all.lcl_solver.bracketed);
  EXPECT_FALSE(all.parcel_solver.bracketed);
}

// Every stored value, worked out with exact arithmetic rounded to the
// nearest Real at each store.
struct ExactCase {
  const char* name;
  StabilityInputs in;
  StabilityResults out;
  Real a;
  Real lambda;
  Real b;
  Real c;
  Real theta_e;
  int lcl_passes;
  int parcel_passes;
};

TEST(AirStabilityThermodynamics, EveryStoredValueToTheLastBit) {
  const ExactCase cases[] = {
      {"worked example",
       readings(80, 60, 1013.25F, 200),
       {Real{26.666666F}, Real{15.5555553F}, Real{990.059692F}, Real{0.0112971794F},
        Real{286.20224F}, Real{841.339172F}, Real{263.131622F}, Real{-4.97161865F}, Real{33.0F}},
       Real{3.78423941e-08F},
       Real{5385.18555F},
       Real{18.7929268F},
       Real{1.21901369F},
       Real{331.881836F},
       5,
       5},
      // A B that shows 15.829382 taking part at double precision: as a Real
      // it would give 18.8524799.
      {"drier surface",
       readings(80, 50, 1013.25F, 200),
       {Real{26.666666F}, Real{10.0F}, Real{989.841736F}, Real{0.00780751277F}, Real{279.55542F},
        Real{774.74292F}, Real{258.3685F}, Real{-0.208496094F}, Real{33.0F}},
       Real{2.62921063e-08F},
       Real{5402.25098F},
       Real{18.8524818F},
       Real{1.21901369F},
       Real{322.538269F},
       5,
       4},
      {"hot, dry and high",
       StabilityInputs{Real{95.0F}, Real{40.0F}, Real{20.0F}, Real{12.0F}, Real{8.0F}, Real{0.0F},
                       Real{-10.0F}, Real{1000.0F}, Real{1500.0F}},
       {Real{35.0F}, Real{4.44444466F}, Real{841.984436F}, Real{0.00625757314F}, Real{271.420074F},
        Real{539.92572F}, Real{268.012329F}, Real{-4.85232544F}, Real{34.0F}},
       Real{1.6325103e-08F},
       Real{5423.13672F},
       Real{18.9253674F},
       Real{1.21901369F},
       Real{343.046448F},
       6,
       3},
  };
  for (const ExactCase& c : cases) {
    SCOPED_TRACE(c.name);
    const AirStabilityResults all = computed(c.in);
    const StabilityResults& r = all.stability;
    EXPECT_EQ(r.surface_temperature.value(), c.out.surface_temperature.value());
    EXPECT_EQ(r.surface_dew_point.value(), c.out.surface_dew_point.value());
    EXPECT_EQ(r.station_pressure.value(), c.out.station_pressure.value());
    EXPECT_EQ(r.mixing_ratio.value(), c.out.mixing_ratio.value());
    EXPECT_EQ(all.lcl_constant.value(), c.a.value());
    EXPECT_EQ(r.lcl_temperature.value(), c.out.lcl_temperature.value());
    EXPECT_EQ(r.lcl_pressure.value(), c.out.lcl_pressure.value());
    EXPECT_EQ(all.lambda.value(), c.lambda.value());
    EXPECT_EQ(all.b.value(), c.b.value());
    EXPECT_EQ(all.c.value(), c.c.value());
    EXPECT_EQ(all.theta_e.value(), c.theta_e.value());
    EXPECT_EQ(r.parcel_temperature.value(), c.out.parcel_temperature.value());
    EXPECT_EQ(r.lifted_index.value(), c.out.lifted_index.value());
    EXPECT_EQ(r.k_index.value(), c.out.k_index.value());
    EXPECT_EQ(all.lcl_solver.passes, c.lcl_passes);
    EXPECT_EQ(all.parcel_solver.passes, c.parcel_passes);
  }
}

struct LclCase {
  const char* name;
  float surface_f;
  float dew_point_f;
  const char* lcl_c;
  const char* lcl_mb;
};

TEST(AirStabilityThermodynamics, LclFromTheSurfaceDewPoint) {
  const LclCase cases[] = {
      {"saturated: at the surface", 60, 60, "15.56", "1013.25"},
      {"dew point above the temperature: below the station", 60, 65, "19.00", "1056.14"},
  };
  for (const LclCase& c : cases) {
    SCOPED_TRACE(c.name);
    const StabilityResults r =
        computed(readings(c.surface_f, c.dew_point_f, 1013.25F, 0)).stability;
    EXPECT_EQ(shown_celsius(r.lcl_temperature), c.lcl_c);
    EXPECT_EQ(shown(r.lcl_pressure), c.lcl_mb);
  }
  const StabilityResults below = computed(readings(60, 65, 1013.25F, 0)).stability;
  EXPECT_GT(below.lcl_pressure.value(), below.station_pressure.value());
}

TEST(AirStabilityThermodynamics, StationAtSeaLevelHasTheSeaLevelPressure) {
  const float surfaces[][2] = {{80, 60}, {-20, -30}, {100, 40}, {32, 32}};
  for (const auto& s : surfaces) {
    for (float sea_level : {1013.25F, 950.5F, 1040.0F}) {
      EXPECT_EQ(computed(readings(s[0], s[1], sea_level, 0)).stability.station_pressure.value(),
                sea_level);
    }
  }
}

TEST(AirStabilityThermodynamics, KIndexFromTheUpperAirAlone) {
  const float surfaces[][2] = {{80, 60}, {-20, -30}, {100, 40}, {50, 55}};
  for (const auto& s : surfaces) {
    EXPECT_EQ(computed(readings(s[0], s[1], 1013.25F, 200)).stability.k_index.value(), 33.0F);
  }
  // (20 - (-10)) + (12 - (8 - 0))
  const StabilityInputs other{Real{80.0F}, Real{60.0F},  Real{20.0F},    Real{12.0F}, Real{8.0F},
                              Real{0.0F},  Real{-10.0F}, Real{1013.25F}, Real{200.0F}};
  EXPECT_EQ(computed(other).stability.k_index.value(), 34.0F);
}

// Air whose condensation level is colder than about -50 C, where the LCL
// solver's search takes over from Newton's method: the ascent goes on from
// the root it finds as from any other.
struct ColdLclCase {
  const char* name;
  float surface_f;
  float dew_point_f;
  float sea_level_mb;
  bool all_passes;  // Newton ran its ten passes (otherwise a pass had no value)
  float lowest_c;   // the range where the condensation level must lie
  float highest_c;
};

TEST(AirStabilityThermodynamics, VeryColdCondensationLevels) {
  const ColdLclCase cases[] = {
      {"dry: 0 C, dew point -60 C", 32, -76, 1013, true, -70, -60},
      {"dry: -5 C, dew point -60 C", 23, -76, 1013, false, -70, -60},
      {"saturated at -55 C", -67, -67, 1013.25F, true, -55.01F, -54.99F},
  };
  for (const ColdLclCase& c : cases) {
    SCOPED_TRACE(c.name);
    const AirStabilityResults all =
        computed(readings(c.surface_f, c.dew_point_f, c.sea_level_mb, 0));
    const StabilityResults& r = all.stability;
    EXPECT_TRUE(all.lcl_solver.bracketed);
    if (c.all_passes) {
      EXPECT_EQ(all.lcl_solver.passes, SOLVER_PASSES);
    } else {
      EXPECT_LT(all.lcl_solver.passes, SOLVER_PASSES);
    }
    EXPECT_GE(r.lcl_temperature.value() - OFFSET, c.lowest_c);
    EXPECT_LE(r.lcl_temperature.value() - OFFSET, c.highest_c);
    EXPECT_LE(r.lcl_pressure.value(), r.station_pressure.value() + 0.01F);
    EXPECT_GT(r.lcl_pressure.value(), 300.0F);
    EXPECT_FALSE(all.parcel_solver.bracketed);
    expect_root_of(parcel_equation(all), r.parcel_temperature);
  }
}

TEST(AirStabilityThermodynamics, LclConvergingOnTheTenthPassKeepsNewtonsValue) {
  const AirStabilityResults all = computed(readings(140, 140, 300, 0));
  EXPECT_EQ(all.lcl_solver.passes, SOLVER_PASSES);
  EXPECT_FALSE(all.lcl_solver.bracketed);
}

TEST(AirStabilityThermodynamics, ParcelSearchWhenTheLclIsFarAbove500Mb) {
  struct Case {
    const char* name;
    float surface_f;
    float dew_point_f;
    bool all_passes;
  };
  const Case cases[] = {
      {"ten passes are not enough", 140, 20, true},
      {"the second pass has no value", 135, 120, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AirStabilityResults all = computed(readings(c.surface_f, c.dew_point_f, 300, 0));
    const StabilityResults& r = all.stability;
    EXPECT_TRUE(all.parcel_solver.bracketed);
    if (c.all_passes) {
      EXPECT_EQ(all.parcel_solver.passes, SOLVER_PASSES);
    } else {
      EXPECT_LT(all.parcel_solver.passes, SOLVER_PASSES);
    }
    expect_root_of(parcel_equation(all), r.parcel_temperature);
    // Brought down from far above 500 mb, the air is warmer than at its LCL.
    EXPECT_GT(r.parcel_temperature.value(), r.lcl_temperature.value());
  }
}

TEST(AirStabilityThermodynamics, AFaultStopsTheChainAtItsStepWithoutAReport) {
  struct Case {
    const char* name;
    StabilityInputs in;
    const char* message;
    const char* site;
    AirStabilityStep step;
  };
  // At 32 F the vapor pressure is 6.1078 mb exactly.
  const Case cases[] = {
      {"station pressure equal to the vapour pressure", readings(40, 32, 6.1078F, 0),
       DIVISION_BY_ZERO_MESSAGE, "mixing ratio", AirStabilityStep::MIXING_RATIO},
      {"surface below absolute zero", readings(-500, 0, 1013.25F, 0), ILLEGAL_FUNCTION_CALL_MESSAGE,
       "condensation level", AirStabilityStep::LCL_TEMPERATURE},
      // Below about -87 C the vapor pressure polynomial rises again as the
      // temperature falls: no condensation level below this dew point.
      {"no condensation level within reach", readings(32, -130, 1013.25F, 0),
       ILLEGAL_FUNCTION_CALL_MESSAGE, "condensation level", AirStabilityStep::LCL_TEMPERATURE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AirStabilityResults r = calculate_air_stability(sounding(c.in));
    ASSERT_TRUE(r.fault);
    EXPECT_STREQ(r.fault.message, c.message);
    EXPECT_STREQ(r.fault.site, c.site);
    EXPECT_EQ(r.reached, c.step);
    EXPECT_TRUE(air_stability_report(r).empty());
  }
}

}  // namespace
}  // namespace tarnwick
