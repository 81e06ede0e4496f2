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
[[gnu::always_inline]] inline Bounded reference_millibars(const Doubles& reading,
                                                          const Mask& inhg) {
  if (lanes::lane_bits(inhg) == 0) return exact(reading);
  return lanes::select(inhg, exact(reading) * Decimal{33.86389}, exact(reading));
}
[[gnu::always_inline]] inline Bounded reference_mph(const Doubles& reading, const Mask& kmh) {
  if (lanes::lane_bits(kmh) == 0) return exact(reading);
  return lanes::select(kmh, exact(reading) / Decimal{1.609344}, exact(reading));
}

// 10^x as the formulas work it out: e^(x ln 10).
[[gnu::always_inline]] inline Bounded power_of_ten(const Bounded& x) {
  return lanes::exponential(x * Decimal{2.302585092994045684017991454684364208});
}

// Goff-Gratch over water (hPa) at T / 273.16 K, the temperature's ratio
// to the triple point.
[[gnu::always_inline]] inline Bounded goff_gratch_of_ratio(const Bounded& ratio) {
  const Bounded above_one = 1 - exact(1) / ratio;
  const Bounded log10_e =
      Decimal{10.79574} * above_one - Decimal{5.02800} * lanes::common_logarithm(ratio) +
      Decimal{1.50475e-4} * (1 - power_of_ten(Decimal{-8.2969} * (ratio - 1))) +
      Decimal{0.42873e-3} * (power_of_ten(Decimal{4.76955} * above_one) - 1) + Decimal{0.78614};
  return power_of_ten(log10_e);
}
// At t (C), from t + 273.15 K.
[[gnu::always_inline]] inline Bounded goff_gratch_vapor_pressure(const Bounded& t) {
  return goff_gratch_of_ratio((t + Decimal{273.15}) / Decimal{273.16});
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

// log10 of Goff-Gratch at t (K), and its slope in t, in plain doubles: for
// the steps of Newton's method towards a dew point, whose end the bounds
// then check.
[[gnu::always_inline]] inline Doubles log10_goff_gratch(const Doubles& t, Doubles& slope) {
  constexpr double LN10 = 2.302585092994045684;
  constexpr double TRIPLE_POINT = 273.16;
  const Doubles ratio = t / TRIPLE_POINT;
  const Doubles inverse = 1.0 / ratio;
  const Doubles falling = lanes::exponential((-8.2969 * LN10) * (ratio - 1.0));
  const Doubles rising = lanes::exponential((4.76955 * LN10) * (1.0 - inverse));
  slope = (10.79574 * inverse * inverse - (5.02800 / LN10) * inverse +
           (1.50475e-4 * 8.2969 * LN10) * falling +
           (0.42873e-3 * 4.76955 * LN10) * inverse * inverse * rising) /
          TRIPLE_POINT;
  return 10.79574 * (1.0 - inverse) - (5.02800 / LN10) * lanes::logarithm(ratio) +
         1.50475e-4 * (1.0 - falling) + 0.42873e-3 * (rising - 1.0) + 0.78614;
}

// Goff-Gratch at the ends of the span where the dew point is sought, 150
// and 400 K, as both arithmetics may have it: below and above its value
// at each end.
struct DewPointSpan {
  double below_least;
  double above_least;
  double below_most;
  double above_most;
};
[[gnu::always_inline]] inline DewPointSpan dew_point_span() {
  const Bounded least = goff_gratch_of_ratio(exact(lanes::splat(150.0)) / Decimal{273.16});
  const Bounded most = goff_gratch_of_ratio(exact(lanes::splat(400.0)) / Decimal{273.16});
  return {(least.value[0] - least.error[0] * lanes::GROWTH) * (1 - 0x1p-50),
          (least.value[0] + least.error[0] * lanes::GROWTH) * (1 + 0x1p-50),
          (most.value[0] - most.error[0] * lanes::GROWTH) * (1 - 0x1p-50),
          (most.value[0] + most.error[0] * lanes::GROWTH) * (1 + 0x1p-50)};
}

// Where the lanes take a dew point to be certain, the long double root
// that the one-row fill finds (goff_gratch_dew_point) is within this of the
// exact root for its vapor pressure (K): its search ends within 2 x 10^-12
// K of a change of sign of its Goff-Gratch less e, and a change of sign
// lies where the long double Goff-Gratch is within its error (below 2^-40
// of it: the tests measure it) of e, within 2^-40 / 0.025 K of the exact
// root, the slope of ln e_s being above 0.025 / K from 150 to 400 K.
inline constexpr double DEW_POINT_SEARCH_ERROR = 0x1p-33;

// Air Properties' dew point (C): the vapor pressure e from the humidity
// reading (rh / 100 e_s(t), or by the psychrometer from a wet bulb at the
// station pressure), then Goff-Gratch inverted between 150 and 400 K:
// empty where e is certainly outside Goff-Gratch at those ends (zero and
// less included), where the one-row fill finds no root. The lanes find the
// root by Newton's method in doubles, then bound it: where
// Goff-Gratch at T - d is certainly below every e within e's bound and at
// T + d certainly above, the exact root of every such e (the one-row
// fill's included) lies between, so the one-row fill's dew point lies
// within d + DEW_POINT_SEARCH_ERROR of T.
[[gnu::always_inline]] inline Mask dew_point_group(const DewPointColumns& rows,
                                                   std::span<double> out, const DewPointSpan& span,
                                                   std::size_t row) {
  const Doubles t_reading = lanes::load_readings(&rows.temperature[row]);
  const Doubles h_reading = lanes::load_readings(&rows.humidity[row]);
  const Bounded t = reference_celsius(
      t_reading,
      lanes::load_scales_equal(&rows.temperature_scale[row], TemperatureScale::FAHRENHEIT));
  const Mask percent = lanes::load_scales_equal(&rows.humidity_scale[row], HumidityScale::PERCENT);
  const auto air = [](const Bounded& c) {
    return (c.value >= 100.0 - 273.15) & (c.value <= 1000.0 - 273.15);
  };
  Mask certain = lanes::finite(t_reading) & lanes::finite(h_reading) & air(t);
  Bounded e{};
  const unsigned percent_lanes = lanes::lane_bits(percent);
  if (percent_lanes != 0) {
    e = exact(h_reading) / Exact(100) * goff_gratch_vapor_pressure(t);
  }
  if (percent_lanes != lanes::ALL_LANES) {
    const Doubles p_reading = lanes::load_readings(&rows.station_pressure[row]);
    const Bounded p = reference_millibars(
        p_reading,
        lanes::load_scales_equal(&rows.station_pressure_scale[row], PressureScale::INHG));
    const Bounded t_w = reference_celsius(
        h_reading, lanes::load_scales_equal(&rows.humidity_scale[row], HumidityScale::WET_BULB_F));
    const Bounded psychrometer = goff_gratch_vapor_pressure(t_w) -
                                 Decimal{6.6e-4} * p * (t - t_w) * (1 + Decimal{0.00115} * t_w);
    e = lanes::select(percent, e, psychrometer);
    certain &= percent | (lanes::finite(p_reading) & air(t_w));
  }
  // e's bound about it, rounded outwards (its least may be negative).
  const Doubles e_least = e.value - e.error * lanes::GROWTH - lanes::absolute(e.value) * 0x1p-50;
  const Doubles e_most = e.value + e.error * lanes::GROWTH + lanes::absolute(e.value) * 0x1p-50;
  const Mask empty = certain & ((e_most < span.below_least) | (e_least > span.above_most));
  certain &= (e_least > span.above_least) & (e_most < span.below_most);

  // Newton's method on log10 e_s(T) = log10 e, from the Magnus form's dew
  // point, kept within the span.
  constexpr double INVERSE_LN10 = 0x1.bcb7b1526e50ep-2;
  const Doubles e_taken = lanes::select(certain, e.value, lanes::splat(1.0));
  const Doubles ln_e = lanes::logarithm(e_taken);
  const Doubles magnus = ln_e - 1.8102496;  // ln(e / 6.112)
  Doubles root = 273.15 + 243.12 * magnus / (17.62 - magnus);
  const auto within_span = [](const Doubles& x) {
    const Doubles above = lanes::select(x > 150.0, x, lanes::splat(150.0));
    return lanes::select(above < 400.0, above, lanes::splat(400.0));
  };
  root = within_span(lanes::select(certain, root, lanes::splat(273.15)));
  const Doubles log10_e = ln_e * INVERSE_LN10;
  for (int step = 0; step < 6; ++step) {
    Doubles slope;
    const Doubles log10_e_s = log10_goff_gratch(root, slope);
    root = within_span(root - (log10_e_s - log10_e) / slope);
  }

  const Doubles below = root - 0x1p-30;
  const Doubles above = root + 0x1p-30;
  const Bounded e_s_below = goff_gratch_of_ratio(exact(below) / Decimal{273.16});
  const Bounded e_s_above = goff_gratch_of_ratio(exact(above) / Decimal{273.16});
  certain &= ((e_s_below.value + e_s_below.error * lanes::GROWTH) * (1 + 0x1p-50) < e_least) &
             ((e_s_above.value - e_s_above.error * lanes::GROWTH) * (1 - 0x1p-50) > e_most);
  Bounded dew_point = exact(root) - Decimal{273.15};
  dew_point.error = (dew_point.error + (above - below) + DEW_POINT_SEARCH_ERROR) * lanes::GROWTH;
  Doubles decimal;
  certain &= lanes::hundredths_where_certain(dew_point, decimal);
  lanes::store(&out[row], lanes::select(empty, lanes::splat(NO_VALUE), decimal));
  return certain | empty;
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

inline std::size_t relative_humidity_reference_lanes(const RelativeHumidityColumns& rows,
                                                     std::span<double> out,
                                                     std::uint32_t* uncertain) {
  return lanes::work_out<relative_humidity_group>(rows, uncertain, out);
}
inline std::size_t windchill_reference_lanes(const WindchillColumns& rows, std::span<double> out_f,
                                             std::span<double> out_c, std::uint32_t* uncertain) {
  return lanes::work_out<windchill_group>(rows, uncertain, out_f, out_c);
}
inline std::size_t heat_index_reference_lanes(const TemperatureHumidityColumns& rows,
                                              std::span<double> out, std::uint32_t* uncertain) {
  return lanes::work_out<heat_index_group>(rows, uncertain, out);
}
inline std::size_t dew_point_reference_lanes(const DewPointColumns& rows, std::span<double> out,
                                             std::uint32_t* uncertain) {
  return lanes::work_out<dew_point_group>(rows, uncertain, out, dew_point_span());
}

}  // namespace
}  // namespace tarnwick::detail
