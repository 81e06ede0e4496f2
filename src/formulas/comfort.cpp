#include "formulas/comfort.h"

namespace tarnwick {
namespace {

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
