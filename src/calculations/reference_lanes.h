// Today's references for many rows in lanes. Each file that includes this
// compiles it for its own instructions, so it includes this after choosing
// them and everything else before (everything here has internal linkage).
//
// Each reference is written in the order of operations of its long double
// formula (formulas/references.cpp), with its constants as Decimals, and
// bounded against it as row_lanes.h says; the library functions the
// formulas call are bounded with LIBRARY_ERROR. Where a formula branches
// on a comparison, the lanes follow it only where the comparison is decided.
// No value below is below the normal doubles unless it is zero: each
// reference is taken only in ranges (below) where none is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "calculations/readings.h"
#include "calculations/reference_rows.h"
#include "calculations/row_lanes.h"

#pragma GCC diagnostic ignored "-Wpsabi"

namespace tarnwick::detail {
namespace {

using lanes::Bounded;
using lanes::Decimal;
using lanes::Doubles;
using lanes::exact;
using lanes::Exact;
using lanes::Mask;

constexpr double NO_VALUE = __builtin_nan("");

// The readings as the references take them, not stored: a temperature in F
// (a Celsius one as C 1.8 + 32) or in C (a Fahrenheit one as (F - 32) /
// 1.8), a wind in mph (km/h over 1.609344).
[[gnu::always_inline]] inline Bounded reference_fahrenheit(const Doubles& reading,
                                                           const Mask& celsius) {
  if (lanes::lane_bits(celsius) == 0) return exact(reading);
  return lanes::select(celsius, exact(reading) * Decimal{1.8} + 32, exact(reading));
}
[[gnu::always_inline]] inline Bounded reference_celsius(const Doubles& reading,
                                                        const Mask& fahrenheit) {
  if (lanes::lane_bits(fahrenheit) == 0) return exact(reading);
  return lanes::select(fahrenheit, (exact(reading) - 32) / Decimal{1.8}, exact(reading));
}
[[gnu::always_inline]] inline Bounded reference_mph(const Doubles& reading, const Mask& kmh) {
  if (lanes::lane_bits(kmh) == 0) return exact(reading);
  return lanes::select(kmh, exact(reading) / Decimal{1.609344}, exact(reading));
}

// 10^x as the formulas work it out: e^(x ln 10).
[[gnu::always_inline]] inline Bounded power_of_ten(const Bounded& x) {
  return lanes::exponential(x * Decimal{2.302585092994045684017991454684364208});
}

// Goff-Gratch over water (hPa) at t (C), from t + 273.15 K.
[[gnu::always_inline]] inline Bounded goff_gratch_vapor_pressure(const Bounded& t) {
  const Bounded ratio = (t + Decimal{273.15}) / Decimal{273.16};
  const Bounded above_one = 1 - exact(1) / ratio;
  const Bounded log10_e =
      Decimal{10.79574} * above_one - Decimal{5.02800} * lanes::common_logarithm(ratio) +
      Decimal{1.50475e-4} * (1 - power_of_ten(Decimal{-8.2969} * (ratio - 1))) +
      Decimal{0.42873e-3} * (power_of_ten(Decimal{4.76955} * above_one) - 1) + Decimal{0.78614};
  return power_of_ten(log10_e);
}

// The relative humidity 100 e(Td) / e_s(T), for air from 100 K to 1000 K:
// there every power of ten is between 10^-23 and 10^8, and the humidity
// between 10^-24 and 10^26.
[[gnu::always_inline]] inline Mask relative_humidity_group(const RelativeHumidityColumns& rows,
                                                           std::span<double> out, std::size_t row) {
  const Doubles t_reading = lanes::load_readings(&rows.temperature[row]);
  const Doubles d_reading = lanes::load_readings(&rows.dew_point[row]);
  const Bounded t = reference_celsius(
      t_reading,
      lanes::load_scales_equal(&rows.temperature_scale[row], TemperatureScale::FAHRENHEIT));
  const Bounded t_d = reference_celsius(
      d_reading,
      lanes::load_scales_equal(&rows.dew_point_scale[row], TemperatureScale::FAHRENHEIT));
  const auto air = [](const Bounded& c) {
    return (c.value >= 100.0 - 273.15) & (c.value <= 1000.0 - 273.15);
  };
  Mask certain = lanes::finite(t_reading) & lanes::finite(d_reading) & air(t) & air(t_d);
  const Bounded humidity =
      (Exact(100) * goff_gratch_vapor_pressure(t_d)) / goff_gratch_vapor_pressure(t);
  Doubles decimal;
  certain &= lanes::hundredths_where_certain(humidity, decimal);
  lanes::store(&out[row], decimal);
  return certain;
}

// The 2001 wind chill, where t <= 50 F and v >= 3 mph: 35.74 + 0.6215 t -
// 35.75 v^0.16 + 0.4275 t v^0.16, and its C; empty elsewhere.
[[gnu::always_inline]] inline Mask windchill_group(const WindchillColumns& rows,
                                                   std::span<double> out_f, std::span<double> out_c,
                                                   std::size_t row) {
  const Doubles t_reading = lanes::load_readings(&rows.temperature[row]);
  const Doubles v_reading = lanes::load_readings(&rows.wind_speed[row]);
  const Bounded t = reference_fahrenheit(
      t_reading, lanes::load_scales_equal(&rows.temperature_scale[row], TemperatureScale::CELSIUS));
  const Bounded v = reference_mph(
      v_reading, lanes::load_scales_equal(&rows.wind_speed_scale[row], SpeedScale::KMH));
  Mask certain = lanes::finite(t_reading) & lanes::finite(v_reading) & lanes::decided(t, 50) &
                 lanes::decided(v, 3);
  const Mask defined = (t.value <= 50.0) & (v.value >= 3.0);
  const Bounded v16 =
      lanes::power(lanes::select(defined, v, exact(lanes::splat(3.0))), Decimal{0.16});
  const Bounded chill =
      Decimal{35.74} + Decimal{0.6215} * t - Decimal{35.75} * v16 + Decimal{0.4275} * t * v16;
  const Bounded chill_c = (chill - 32) / Decimal{1.8};
  Doubles f;
  Doubles c;
  const Mask both =
      lanes::hundredths_where_certain(chill, f) & lanes::hundredths_where_certain(chill_c, c);
  certain &= both | ~defined;
  lanes::store(&out_f[row], lanes::select(defined, f, lanes::splat(NO_VALUE)));
  lanes::store(&out_c[row], lanes::select(defined, c, lanes::splat(NO_VALUE)));
  return certain;
}

// Rothfusz's regression, with a bound of its own: each of its nine terms
// c t^a rh^b (a, b at most 2) is the product of a constant and at most four
// factors, within |term| (5 x 2^-52 + a E_t / |t|) in both arithmetics
// together (the constant's error, four roundings, and a relative error of
// t, which Celsius readings have); the eight sums add 2^-52 of a partial
// sum each, at most the sum of the terms' magnitudes. The whole is within
// (2^-48 + 2.01 E_t / |t|) times that sum, with room for the bound's own
// roundings and the products of errors.
[[gnu::always_inline]] inline Bounded rothfusz_heat_index(const Bounded& t_bounded,
                                                          const Doubles& rh) {
  const Doubles t = t_bounded.value;
  const Doubles terms[] = {
      lanes::splat(-42.379),   2.04901523 * t,          10.14333127 * rh,
      0.22475541 * t * rh,     6.83783e-3 * t * t,      5.481717e-2 * rh * rh,
      1.22874e-3 * t * t * rh, 8.5282e-4 * t * rh * rh, 1.99e-6 * t * t * rh * rh,
  };
  const Doubles value = terms[0] + terms[1] + terms[2] - terms[3] - terms[4] - terms[5] + terms[6] +
                        terms[7] - terms[8];
  Doubles magnitude = Doubles{};
  for (const Doubles& term : terms) magnitude += lanes::absolute(term);
  const Doubles relative_t =
      lanes::select(t_bounded.error == 0.0, Doubles{}, t_bounded.error / lanes::absolute(t));
  return {value, magnitude * (0x1p-48 + 2.01 * relative_t)};
}

// The heat index as the National Weather Service computes it: Steadman's
// simple form below a mean of 80 F with t, else the regression with its
// adjustments for dry air from 80 to 112 F and for humid air from 80 to
// 87 F.
[[gnu::always_inline]] inline Mask heat_index_group(const TemperatureHumidityColumns& rows,
                                                    std::span<double> out, std::size_t row) {
  const Doubles t_reading = lanes::load_readings(&rows.temperature[row]);
  const Doubles rh = lanes::load_readings(&rows.relative_humidity[row]);
  const Bounded t = reference_fahrenheit(
      t_reading, lanes::load_scales_equal(&rows.temperature_scale[row], TemperatureScale::CELSIUS));
  const lanes::ExactLanes h = exact(rh);
  Mask certain = lanes::finite(t_reading) & lanes::finite(rh);

  constexpr Exact HALF{Real{0.5F}};
  const Bounded simple = HALF * (t + 61 + (t - 68) * Decimal{1.2} + h * Decimal{0.094});
  const Bounded mean = (simple + t) / 2;
  const Mask steadman = mean.value < 80.0;
  certain &= lanes::decided(mean, 80);

  Bounded index = rothfusz_heat_index(t, rh);
  const Mask dry = (rh < 13.0) & (t.value >= 80.0) & (t.value <= 112.0);
  const Mask humid = ~dry & (rh > 85.0) & (t.value >= 80.0) & (t.value <= 87.0);
  const unsigned regression = lanes::lane_bits(~steadman);
  if ((lanes::lane_bits(dry) & regression) != 0) {
    const Bounded less =
        index - (13 - h) / 4 * lanes::square_root((17 - lanes::absolute(t - 95)) / 17);
    index = lanes::select(dry, less, index);
  }
  if ((lanes::lane_bits(humid) & regression) != 0) {
    index = lanes::select(humid, index + (h - 85) / 10 * ((87 - t) / 5), index);
  }
  const Mask branches_decided =
      lanes::decided(t, 80) & lanes::decided(t, 87) & lanes::decided(t, 112);
  certain &= steadman | branches_decided;
  Doubles decimal;
  certain &= lanes::hundredths_where_certain(lanes::select(steadman, simple, index), decimal);
  lanes::store(&out[row], decimal);
  return certain;
}

std::size_t relative_humidity_reference_lanes(const RelativeHumidityColumns& rows,
                                              std::span<double> out, std::uint32_t* uncertain) {
  return lanes::work_out<relative_humidity_group>(rows, uncertain, out);
}
std::size_t windchill_reference_lanes(const WindchillColumns& rows, std::span<double> out_f,
                                      std::span<double> out_c, std::uint32_t* uncertain) {
  return lanes::work_out<windchill_group>(rows, uncertain, out_f, out_c);
}
std::size_t heat_index_reference_lanes(const TemperatureHumidityColumns& rows,
                                       std::span<double> out, std::uint32_t* uncertain) {
  return lanes::work_out<heat_index_group>(rows, uncertain, out);
}

}  // namespace
}  // namespace tarnwick::detail
