// The many-rows Temperature Humidity in lanes. Each file that includes this
// compiles it for its own instructions, so it includes this after choosing
// them and everything else before (everything here has internal linkage).
//
// Every value below is a reading, a stored Real or a sum, product or
// quotient of them and the constants: zero, or at least 2^-160 (0.55 times
// a float, its hundredth, a difference of two floats), so every rounding is
// relative.
#pragma once

#include <cstddef>
#include <cstdint>

#include "calculations/readings.h"
#include "calculations/row_lanes.h"
#include "calculations/temperature_humidity_rows.h"
#include "formulas/comfort.h"

#pragma GCC diagnostic ignored "-Wpsabi"

namespace tarnwick::detail {
namespace {

using lanes::Doubles;
using lanes::Mask;

// Four rows from `row`: written to `out` (the faults where it has them: a
// row the lanes keep has none), and the mask of those certain.
[[gnu::always_inline]] inline Mask temperature_humidity_group(
    const TemperatureHumidityColumns& rows, const TemperatureHumidityRowResults& out,
    std::size_t row) {
  const Doubles reading = lanes::load_readings(&rows.temperature[row]);
  const Doubles rh = lanes::load_readings(&rows.relative_humidity[row]);
  const Mask celsius =
      lanes::load_scales_equal(&rows.temperature_scale[row], TemperatureScale::CELSIUS);
  Mask certain = lanes::finite(reading) & lanes::finite(rh);

  const Doubles t = lanes::dry_bulb_fahrenheit(reading, celsius, certain);
  // As index_humidity_accepted takes it: 0 to 100.
  const Mask rejected = (rh < 0.0) | (rh > 100.0);

  // T - (0.55 - (0.55 RH) / 100) (T - 58), stored. With U = 2^-52 for a
  // rounding of both arithmetics (2^-53 + 2^-64, as in row_lanes.h), and q,
  // k, d, p for 0.55 RH / 100, 0.55 - q, T - 58 and k d: 0.55 RH is exact;
  // the quotient, a product by 1/100 here, is within 2U |q|; k within
  // U (2 |q| + |k|); d within U |d|; p within |k| U |d| + |d| U (2 |q| +
  // |k|) + U |p| = U |d| (3 |k| + 2 |q|) (products of errors far below
  // the room left); the result within that and U |result|. For a humidity
  // the calculation takes (0 to 100), q and k lie in [0, 0.55], so the
  // whole is below 2^-51 (|d| + |result|), with room for the bound's own
  // roundings.
  const Doubles dryness = THI_DRYNESS.value() - (THI_DRYNESS.value() * rh) * (1.0 / 100);
  const Doubles difference = t - THI_NEUTRAL_F.value();
  const Doubles value = t - dryness * difference;
  const lanes::Bounded bounded{value,
                               (lanes::absolute(difference) + lanes::absolute(value)) * 0x1p-51};
  Doubles index;
  certain &= rejected | lanes::store_where_certain(bounded, index);

  lanes::store_reals(&out.index[row], lanes::select(rejected, Doubles{}, index));
  lanes::store_choices(&out.rejected[row], rejected, Rejection::RELATIVE_HUMIDITY, Rejection::NONE);
  if (!out.faults.empty()) {
    for (int k = 0; k < lanes::WIDTH; ++k) out.faults[row + k] = Fault{};
  }
  return certain;
}

}  // namespace
}  // namespace tarnwick::detail
