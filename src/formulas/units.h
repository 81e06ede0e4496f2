// Unit conversions and their constants. Each conversion is evaluated at
// extended precision in its own order; the caller rounds the result to a Real
// where it stores it (or hands it to a report line), so that a chain of two
// conversions in one expression is rounded once, at the end.
#pragma once

#include "arith/real.h"

namespace tarnwick {

inline constexpr Real KELVIN_OFFSET{273.15F};            // Air Properties, Relative Humidity
inline constexpr Real STABILITY_KELVIN_OFFSET{273.16F};  // Air Stability
inline constexpr Real KMH_PER_MPH{1.609F};
inline constexpr Real MB_PER_INHG{33.8639F};
inline constexpr Real METRES_PER_FOOT{0.3048F};
inline constexpr Real FEET_PER_METRE{3.281F};  // not the reciprocal of METRES_PER_FOOT

// (F - 32) * 5 / 9: subtract, multiply, then divide.
inline Ext fahrenheit_to_celsius(Ext f) { return (f - 32) * 5 / 9; }
// 9 * C / 5 + 32.
inline Ext celsius_to_fahrenheit(Ext c) { return 9 * c / 5 + 32; }
// A division by 1.609, not a multiplication by its reciprocal.
inline Ext kmh_to_mph(Ext v) { return v / KMH_PER_MPH; }
inline Ext mph_to_kmh(Ext v) { return v * KMH_PER_MPH; }
inline Ext inhg_to_mb(Ext p) { return p * MB_PER_INHG; }
inline Ext mb_to_inhg(Ext p) { return p / MB_PER_INHG; }
inline Ext feet_to_metres(Ext h) { return h * METRES_PER_FOOT; }
// A multiplication by 3.281, not a division by 0.3048.
inline Ext metres_to_feet(Ext h) { return h * FEET_PER_METRE; }

}  // namespace tarnwick
