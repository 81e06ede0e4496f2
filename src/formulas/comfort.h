// How warm or cold the air feels, on the Fahrenheit scale.
#pragma once

#include "arith/real.h"

namespace tarnwick {

// The constants of the windchill and the temperature-humidity index, for the
// paths that work many rows out at once and must use the same ones.
// Windchill: the distance of T from 91.4 F, scaled by a factor of the wind.
inline constexpr Real WINDCHILL_ROOT_FACTOR{3.71F};
inline constexpr Real WINDCHILL_BASE{5.81F};
inline constexpr Real WINDCHILL_SPEED_FACTOR{0.25F};
inline constexpr Real WINDCHILL_SCALE{0.0817F};
inline constexpr Real WINDCHILL_NEUTRAL_F{91.4F};
// Temperature-humidity index: T pulled towards 58 F by the dryness of the air.
inline constexpr Real THI_DRYNESS{0.55F};
inline constexpr Real THI_PERCENT{100.0F};
inline constexpr Real THI_NEUTRAL_F{58.0F};

// Windchill of temperature T (F) at wind speed V (mph, not negative); never above T.
Real windchill_f(Real t, Real v);
// Temperature-humidity index of T (F) at relative humidity RH (%); no clamp.
Real temperature_humidity_index(Real t, Real rh);
// Humiture of T (F) with vapor pressure e (mb); never below T.
Real humiture(Real t, Real e);

}  // namespace tarnwick
