// The many-rows Windchill in lanes. Each file that includes this compiles
// it for its own instructions, so it includes this after choosing them and
// everything else before (everything here has internal linkage).
//
// Every value below is a reading, a stored Real or a sum, product, quotient
// or root of them: zero, or at least 2^-160 (0.25 and the constants times
// a float, a float's root, a difference of two floats), so every rounding
// is relative, as the bounds of row_lanes.h need.
#pragma once

#include <cstddef>
#include <cstdint>

#include "calculations/readings.h"
#include "calculations/row_lanes.h"
#include "calculations/windchill_rows.h"
#include "formulas/comfort.h"
#include "formulas/units.h"

#pragma GCC diagnostic ignored "-Wpsabi"

namespace tarnwick::detail {
namespace {

using lanes::Bounded;
using lanes::Doubles;
using lanes::exact;
using lanes::Mask;

// Four rows from `row`: written to `out` (the faults where it has them: a
// row the lanes keep has none), and the mask of those certain.
[[gnu::always_inline]] inline Mask windchill_group(const WindchillColumns& rows,
                                                   const WindchillRowResults& out,
                                                   std::size_t row) {
  const Doubles reading = lanes::load_readings(&rows.temperature[row]);
  const Doubles wind = lanes::load_readings(&rows.wind_speed[row]);
  const Mask celsius =
      lanes::load_scales_equal(&rows.temperature_scale[row], TemperatureScale::CELSIUS);
  const Mask kmh = lanes::load_scales_equal(&rows.wind_speed_scale[row], SpeedScale::KMH);
  Mask certain = lanes::finite(reading) & lanes::finite(wind);

  const Doubles t = lanes::dry_bulb_fahrenheit(reading, celsius, certain);
  Doubles v = wind;
  if (lanes::lane_bits(kmh) != 0) {
    Doubles converted;
    certain &= lanes::store_where_certain(exact(wind) / KMH_PER_MPH, converted) | ~kmh;
    v = lanes::select(kmh, converted, wind);
  }
  const Mask rejected = v < 0.0;

  // ((sqrt(V) 3.71 + (5.81 - 0.25 V)) 0.0817 (T - 91.4) + 91.4, stored;
  // then never above T, and in C as (F - 32) 5 / 9, stored.
  const lanes::ExactLanes speed = exact(v);
  const Bounded chill = (lanes::square_root(speed) * WINDCHILL_ROOT_FACTOR +
                         (WINDCHILL_BASE - WINDCHILL_SPEED_FACTOR * speed)) *
                            WINDCHILL_SCALE * (exact(t) - WINDCHILL_NEUTRAL_F) +
                        WINDCHILL_NEUTRAL_F;
  Doubles stored_chill;
  Mask chill_certain = lanes::store_where_certain(chill, stored_chill);
  const Doubles windchill = lanes::select(stored_chill > t, t, stored_chill);
  Mask c_certain = lanes::all_lanes();
  Doubles windchill_c = lanes::celsius_of_fahrenheit(windchill, c_certain);
  if (lanes::lane_bits(c_certain) != lanes::ALL_LANES) {
    // A windchill too small for the exact way: by the bound.
    Doubles bounded;
    const Mask bounded_certain =
        lanes::store_where_certain((exact(windchill) - 32) * 5 / 9, bounded);
    windchill_c = lanes::select(c_certain, windchill_c, bounded);
    c_certain |= bounded_certain;
  }
  chill_certain &= c_certain;
  certain &= rejected | chill_certain;

  const Mask calculated = ~rejected;
  lanes::store_reals(&out.windchill[row], lanes::select(calculated, windchill, Doubles{}));
  lanes::store_reals(&out.windchill_c[row], lanes::select(calculated, windchill_c, Doubles{}));
  lanes::store_choices(&out.rejected[row], rejected, Rejection::WIND_SPEED, Rejection::NONE);
  if (!out.faults.empty()) {
    for (int k = 0; k < lanes::WIDTH; ++k) out.faults[row + k] = Fault{};
  }
  return certain;
}

}  // namespace
}  // namespace tarnwick::detail
