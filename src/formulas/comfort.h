// How warm or cold the air feels, on the Fahrenheit scale.
#pragma once

#include "arith/real.h"

namespace tarnwick {

// Windchill of temperature T (F) at wind speed V (mph, not negative); never above T.
Real windchill_f(Real t, Real v);
// Temperature-humidity index of T (F) at relative humidity RH (%); no clamp.
Real temperature_humidity_index(Real t, Real rh);
// Humiture of T (F) with vapor pressure e (mb); never below T.
Real humiture(Real t, Real e);

}  // namespace tarnwick
