// The steps of the many-rows Relative Humidity calculation in lanes. Each
// file that includes this compiles them for its own instructions, so it
// includes this (and arith/lanes.h) after choosing them, and everything else
// before: everything here has internal linkage, and it includes nothing that
// its includers have not included already.
#pragma once

#include <cstddef>
#include <cstdint>

#include "arith/lanes.h"
#include "calculations/relative_humidity.h"
#include "calculations/relative_humidity_block.h"
#include "calculations/row_lanes.h"
#include "formulas/moisture.h"
#include "formulas/units.h"

// The lanes pass between the steps in registers (every step is inlined).
#pragma GCC diagnostic ignored "-Wpsabi"

namespace tarnwick::detail {
namespace {

using lanes::Doubles;
using lanes::FloatMask;
using lanes::Floats;
using lanes::Mask;
using lanes::WIDTH;

// The error bounds below are of the double value against the exact one;
// each also covers the extended arithmetic's own error against the exact
// value, which is 2^-11 of the double one's.

// Celsius and kelvin of a reading; the exponent 21.4 - 5351 / T and the
// quotient 5351 / T. The mask holds where the stored Celsius is certain, the
// kelvin finite, and the exponent in the range where the saturation vapour
// pressure can neither fault nor need the extended exponential.
[[gnu::always_inline]] inline Mask kelvin_step(const Floats& reading, const FloatMask& fahrenheit,
                                               Doubles& exponent, Doubles& quotient) {
  const Doubles f = lanes::widen(reading);
  // (F - 32) * 5 / 9, stored.
  const Mask in_fahrenheit = lanes::widen(fahrenheit);
  Mask f_exact = lanes::all_lanes();
  const Doubles celsius_of_f = lanes::celsius_of_fahrenheit(f, f_exact);
  const Doubles c = lanes::select(in_fahrenheit, celsius_of_f, f);
  const Mask certain = f_exact | ~in_fahrenheit;

  // C + 273.15, a sum of two floats: rounding it to double (or to extended)
  // first and then to float gives the float nearest the exact sum, as
  // rounding once does, since a double has more than twice a float's digits.
  const Doubles kelvin = lanes::widen(lanes::nearest_floats(c + KELVIN_OFFSET.value()));

  quotient = SATURATION_VAPOR_PRESSURE_SCALE.value() / kelvin;
  exponent = SATURATION_VAPOR_PRESSURE_OFFSET.value() - quotient;
  // An infinite kelvin (a reading with no value) is a fault of its store,
  // though its exponent, 21.4, is in that range.
  return certain & (lanes::absolute(exponent) < 80.0) & lanes::finite(kelvin);
}

// The saturation vapour pressure exp(exponent) and the mixing ratio
// (622 * e) / (1013.25 - e), each stored.
[[gnu::always_inline]] inline Mask mixing_ratio_step(const Doubles& exponent,
                                                     const Doubles& quotient,
                                                     Doubles& mixing_ratio) {
  // The double exponent is within 2^-53 (|5351 / T| + |exponent|) of the
  // exact one, the extended one within 2^-64 of that; an error d in the
  // exponent is a relative error d in its exponential.
  const Doubles e = lanes::exponential(exponent);
  const Doubles e_error = e * ((lanes::absolute(quotient) + lanes::absolute(exponent)) * 0x1p-52 +
                               2 * lanes::EXPONENTIAL_ERROR);
  Doubles v;
  Mask certain = lanes::store_where_certain(e, e_error, v);
  // 622 e is exact in double; the difference and the quotient round once
  // each. A difference of 0 gives no finite quotient, so no certainty.
  const Doubles w = (MIXING_RATIO_FACTOR.value() * v) / (RELATIVE_HUMIDITY_PRESSURE_MB.value() - v);
  certain &= lanes::store_where_certain(w, lanes::absolute(w) * 0x1p-51, mixing_ratio);
  return certain;
}

// (100 * w) / w_s: the product is exact, the quotient rounds once.
[[gnu::always_inline]] inline Mask relative_humidity_step(const Doubles& mixing_ratio,
                                                          const Doubles& saturation_mixing_ratio,
                                                          Doubles& relative_humidity) {
  const Doubles rh = (100.0 * mixing_ratio) / saturation_mixing_ratio;
  return lanes::store_where_certain(rh, lanes::absolute(rh) * 0x1p-51, relative_humidity);
}

[[gnu::always_inline]] inline void work_out(RelativeHumidityBlock& b, std::size_t count) {
  constexpr int TEMPERATURE = RelativeHumidityBlock::TEMPERATURE;
  constexpr int DEW_POINT = RelativeHumidityBlock::DEW_POINT;
  const std::size_t lanes_end = (count + WIDTH - 1) / WIDTH * WIDTH;
  for (int k = 0; k < 2; ++k) {
    for (std::size_t i = 0; i < lanes_end; i += WIDTH) {
      Doubles exponent;
      Doubles quotient;
      const Mask certain = kelvin_step(lanes::load(&b.reading[k][i]),
                                       lanes::load(&b.fahrenheit[k][i]), exponent, quotient);
      lanes::store(&b.exponent[k][i], exponent);
      lanes::store(&b.quotient[k][i], quotient);
      lanes::store(&b.certain[k][i], certain);
    }
  }
  for (int k = 0; k < 2; ++k) {
    for (std::size_t i = 0; i < lanes_end; i += WIDTH) {
      Doubles w;
      const Mask certain =
          mixing_ratio_step(lanes::load(&b.exponent[k][i]), lanes::load(&b.quotient[k][i]), w);
      lanes::store(&b.mixing_ratio[k][i], w);
      lanes::store(&b.certain[k][i], certain & lanes::load(&b.certain[k][i]));
    }
  }
  for (std::size_t i = 0; i < lanes_end; i += WIDTH) {
    Doubles rh;
    const Mask certain = relative_humidity_step(lanes::load(&b.mixing_ratio[DEW_POINT][i]),
                                                lanes::load(&b.mixing_ratio[TEMPERATURE][i]), rh);
    lanes::store(&b.relative_humidity[i], lanes::nearest_floats(rh));
    lanes::store(&b.row_certain[i], certain & lanes::load(&b.certain[TEMPERATURE][i]) &
                                        lanes::load(&b.certain[DEW_POINT][i]));
  }
}

}  // namespace
}  // namespace tarnwick::detail
