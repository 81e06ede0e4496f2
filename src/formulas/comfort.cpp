#include "formulas/comfort.h"

namespace tarnwick {
namespace {

// Windchill: the distance of T from 91.4 F, scaled by a factor of the wind.
constexpr Real WINDCHILL_ROOT_FACTOR{3.71F};
constexpr Real WINDCHILL_BASE{5.81F};
constexpr Real WINDCHILL_SPEED_FACTOR{0.25F};
constexpr Real WINDCHILL_SCALE{0.0817F};
constexpr Real WINDCHILL_NEUTRAL_F{91.4F};

// Temperature-humidity index: T pulled towards 58 F by the dryness of the air.
constexpr Real THI_DRYNESS{0.55F};
constexpr Real THI_PERCENT{100.0F};
constexpr Real THI_NEUTRAL_F{58.0F};

// Humiture: every millibar of vapor pressure above 10 adds one degree.
constexpr Real HUMITURE_BASE_MB{10.0F};

}  // namespace

Real windchill_f(Real t, Real v) {
  FaultSite site{"windchill"};
  const Real chill =
      ((sqrt(v) * WINDCHILL_ROOT_FACTOR) + (WINDCHILL_BASE - WINDCHILL_SPEED_FACTOR * v)) *
          WINDCHILL_SCALE * (t - WINDCHILL_NEUTRAL_F) +
      WINDCHILL_NEUTRAL_F;
  // Wind never makes the air feel warmer than it is.
  return chill > t ? t : chill;
}

Real temperature_humidity_index(Real t, Real rh) {
  FaultSite site{"temperature-humidity index"};
  const Ext k = THI_DRYNESS - (THI_DRYNESS * rh) / THI_PERCENT;
  return t - k * (t - THI_NEUTRAL_F);
}

Real humiture(Real t, Real e) {
  FaultSite site{"humiture"};
  const Real value = (e - HUMITURE_BASE_MB) + t;
  // Dry air never feels cooler than it is.
  return value < t ? t : value;
}

}  // namespace tarnwick
