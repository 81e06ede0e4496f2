/*
 * Evaluates meteorological reference formulas for vapor pressure, standard air, sea-level
 * reduction, comfort indices and condensation level, entirely in Extended. Nearly all are closed
 * forms that convert Celsius to kelvin where needed and share the constants below. Two quantities
 * have no closed form here, the Goff-Gratch dew point and the psychrometric wet bulb, so their
 * vapor pressure equations are inverted by one bracketed root search. The functions keep no state
 * between calls and can be called in any order.
 */
#include "formulas/references.h"

#include <cmath>

#include "arith/extended.h"

namespace tarnwick {
namespace {

constexpr Extended NO_VALUE = Extended::nan();

// The 1976 standard atmosphere's constants.
constexpr Extended STANDARD_GRAVITY = 9.80665_ext;        // m/s2
constexpr Extended GAS_CONSTANT_UNIVERSAL = 8314.32_ext;  // J/(kmol K)
constexpr Extended DRY_AIR_MOLAR_MASS = 28.9644_ext;      // kg/kmol
constexpr Extended WATER_MOLAR_MASS = 18.01528_ext;       // kg/kmol
// The kmol cancels, leaving about 287.05 J/(kg K); the vapour constant below comes to about 461.5.
constexpr Extended DRY_AIR_GAS_CONSTANT = GAS_CONSTANT_UNIVERSAL / DRY_AIR_MOLAR_MASS;
constexpr Extended VAPOUR_GAS_CONSTANT = GAS_CONSTANT_UNIVERSAL / WATER_MOLAR_MASS;
constexpr Extended STANDARD_LAPSE_RATE = 0.0065_ext;  // K/m
constexpr Extended PA_PER_HPA = 100;

Extended power_of_ten(Extended x) {
  constexpr Extended LN_10 = 2.302585092994045684017991454684364208_ext;
  return exp(x * LN_10);
}

// The root of a function that increases on [low, high]: Newton's method with
// a numerical slope, kept inside the bracket by bisection, to well below the
// last digit any result is written with. None when the ends do not bracket
// a root (a NaN at either end included).
template <typename Function>
std::optional<Extended> increasing_root(const Function& f, Extended low, Extended high) {
  const Extended f_low = f(low);
  const Extended f_high = f(high);
  // Written as a negation so that a NaN at either end fails the test too.
  if (!(f_low <= 0 && f_high >= 0)) return std::nullopt;
  if (f_low == 0) return low;
  if (f_high == 0) return high;
  constexpr Extended TOLERANCE = 1e-12_ext;
  constexpr Extended DELTA = 1e-6_ext;
  Extended x = (low + high) / 2;
  // f stays below zero at low and above zero at high, so the root remains enclosed. Newton steps
  // may close in from one side and leave the bracket wide, which is why the step size is tested as
  // well; 200 passes is the cap.
  for (int i = 0; i < 200 && high - low > TOLERANCE; ++i) {
    const Extended fx = f(x);
    if (!isfinite(fx)) return std::nullopt;
    if (fx == 0) return x;
    (fx < 0 ? low : high) = x;
    const Extended slope = (f(x + DELTA) - fx) / DELTA;
    // A flat, falling or NaN slope gives no usable Newton step, so the midpoint of the bracket
    // just narrowed is taken. The next line does the same for a step that lands on or outside the
    // bracket.
    Extended next = slope > 0 ? x - fx / slope : (low + high) / 2;
    if (!(next > low && next < high)) next = (low + high) / 2;
    if (abs(next - x) < TOLERANCE) return next;
    x = next;
  }
  return x;
}

// The mean temperature (K) of a layer of depth z above a station at t (C).
Extended layer_mean_temperature(Extended t, Extended z) {
  // Half the lapse over z is added: 15 C and 1000 m give 288.15 + 3.25 = 291.4 K.
  return t + ZERO_CELSIUS_K + STANDARD_LAPSE_RATE * z / 2;
}

// p_bottom / p_top of a layer of depth z (m) with mean temperature t_mean (K).
Extended hypsometric_ratio(Extended t_mean, Extended z) {
  return exp(STANDARD_GRAVITY * z / (DRY_AIR_GAS_CONSTANT * t_mean));
}

}  // namespace

Extended goff_gratch_vapor_pressure(Extended t) {
  constexpr Extended TRIPLE_POINT_K = 273.16_ext;
  const Extended ratio = t / TRIPLE_POINT_K;
  // At the triple point ratio is 1 and every term but the last vanishes, leaving 10^0.78614, about
  // 6.11 hPa.
  const Extended log10_e = 10.79574_ext * (1 - 1 / ratio) - 5.02800_ext * log10(ratio) +
                           1.50475e-4_ext * (1 - power_of_ten(-8.2969_ext * (ratio - 1))) +
                           0.42873e-3_ext * (power_of_ten(4.76955_ext * (1 - 1 / ratio)) - 1) +
                           0.78614_ext;
  return power_of_ten(log10_e);
}

std::optional<Extended> goff_gratch_dew_point(Extended e) {
  if (!(e > 0)) return std::nullopt;
  // Subtracting e turns the rising pressure curve into a function that crosses zero at the dew
  // point.
  return increasing_root([e](Extended t) { return goff_gratch_vapor_pressure(t) - e; }, 150.0_ext,
                         400.0_ext);
}

Extended wmo_relative_humidity(Extended t, Extended t_d) {
  return 100 * goff_gratch_vapor_pressure(t_d + ZERO_CELSIUS_K) /
         goff_gratch_vapor_pressure(t + ZERO_CELSIUS_K);
}

std::optional<Extended> wmo_dew_point(Extended t, Extended rh) {
  const std::optional<Extended> t_d =
      goff_gratch_dew_point(rh / 100 * goff_gratch_vapor_pressure(t + ZERO_CELSIUS_K));
  if (!t_d) return std::nullopt;
  return *t_d - ZERO_CELSIUS_K;
}

Extended psychrometer_vapor_pressure(Extended t, Extended t_w, Extended p) {
  return goff_gratch_vapor_pressure(t_w + ZERO_CELSIUS_K) -
         6.6e-4_ext * p * (t - t_w) * (1 + 0.00115_ext * t_w);
}

std::optional<Extended> psychrometer_wet_bulb(Extended t, Extended e, Extended p) {
  // At t_w = t the equation gives saturation at t, so an e above saturation has its root above t;
  // the 20 degrees of headroom admit such air.
  return increasing_root([=](Extended t_w) { return psychrometer_vapor_pressure(t, t_w, p) - e; },
                         t - 60, t + 20);
}

StandardAtmosphere1976 us_standard_atmosphere_1976(Extended z) {
  constexpr Extended EARTH_RADIUS_M = 6356766.0_ext;
  constexpr Extended SEA_LEVEL_TEMPERATURE = 288.15_ext;
  // About 5.2559, without units because the kmol in the two constants cancels.
  constexpr Extended EXPONENT =
      STANDARD_GRAVITY * DRY_AIR_MOLAR_MASS / (GAS_CONSTANT_UNIVERSAL * STANDARD_LAPSE_RATE);
  const Extended h = EARTH_RADIUS_M * z / (EARTH_RADIUS_M + z);
  const Extended t = SEA_LEVEL_TEMPERATURE - STANDARD_LAPSE_RATE * h;
  return {t, 1013.25_ext * pow(t / SEA_LEVEL_TEMPERATURE, EXPONENT)};
}

Extended hypsometric_sea_level_pressure(Extended p, Extended t, Extended z) {
  const Extended t_mean = layer_mean_temperature(t, z);
  // The negated test also sends NaN input to NO_VALUE, and keeps a zero mean temperature out of
  // the division in the ratio.
  if (!(p > 0 && t_mean > 0)) return NO_VALUE;
  return p * hypsometric_ratio(t_mean, z);
}

Extended hypsometric_station_pressure(Extended p0, Extended t, Extended z) {
  const Extended t_mean = layer_mean_temperature(t, z);
  if (!(p0 > 0 && t_mean > 0)) return NO_VALUE;
  // Divides by the same ratio that the sea-level reduction multiplies by, so with equal t and z
  // the two undo each other.
  return p0 / hypsometric_ratio(t_mean, z);
}

Extended moist_air_density(Extended p, Extended t, Extended e) {
  const Extended t_k = t + ZERO_CELSIUS_K;
  if (!(p > 0 && t_k > 0)) return NO_VALUE;
  // Partial pressures are weighted by their own gas constants, then taken from hPa to Pa. Dry air
  // at 1013.25 hPa and 15 C gives about 1.225 kg/m3.
  return ((p - e) / DRY_AIR_GAS_CONSTANT + e / VAPOUR_GAS_CONSTANT) * PA_PER_HPA / t_k;
}

std::optional<Extended> nws_wind_chill(Extended t, Extended v) {
  // Exactly 50 F and exactly 3 mph are still accepted; NaN in either gives none.
  if (!(t <= 50 && v >= 3)) return std::nullopt;
  const Extended v16 = pow(v, 0.16_ext);
  return 35.74_ext + 0.6215_ext * t - 35.75_ext * v16 + 0.4275_ext * t * v16;
}

Extended rothfusz_heat_index(Extended t, Extended rh) {
  return -42.379_ext + 2.04901523_ext * t + 10.14333127_ext * rh - 0.22475541_ext * t * rh -
         6.83783e-3_ext * t * t - 5.481717e-2_ext * rh * rh + 1.22874e-3_ext * t * t * rh +
         8.5282e-4_ext * t * rh * rh - 1.99e-6_ext * t * t * rh * rh;
}

Extended nws_heat_index(Extended t, Extended rh) {
  const Extended simple = 0.5_ext * (t + 61 + (t - 68) * 1.2_ext + rh * 0.094_ext);
  // At 80 F and 40 % simple is 79.58 and the mean 79.79, so simple is returned; at 50 % the mean
  // is 80.025 and the regression takes over.
  if ((simple + t) / 2 < 80) return simple;
  Extended index = rothfusz_heat_index(t, rh);
  // The temperature limits also keep the square root real: its argument falls to 0 at 112 F and
  // would be negative beyond.
  if (rh < 13 && t >= 80 && t <= 112) {
    index -= (13 - rh) / 4 * sqrt((17 - abs(t - 95)) / 17);
  } else if (rh > 85 && t >= 80 && t <= 87) {
    index += (rh - 85) / 10 * ((87 - t) / 5);
  }
  return index;
}

Extended thom_discomfort_index(Extended t, Extended t_w) { return 0.4_ext * (t + t_w) + 15; }

Extended bolton_lcl_temperature(Extended t, Extended t_d) {
  if (!(t > 0 && t_d > 56)) return NO_VALUE;
  // With t equal to t_d the logarithm is 0 and the result is t_d itself: saturated air is already
  // at its condensation level.
  return 1 / (1 / (t_d - 56) + log(t / t_d) / 800) + 56;
}

Extended bolton_lcl_temperature_from_humidity(Extended t, Extended rh) {
  if (!(t > 55 && rh > 0)) return NO_VALUE;
  // At 100 % the logarithm vanishes and t comes back unchanged; drier air makes it negative, which
  // enlarges the denominator and lowers the result.
  return 1 / (1 / (t - 55) - log(rh / 100) / 2840) + 55;
}

Extended bolton_lcl_pressure(Extended t, Extended p, Extended t_lcl, Extended r) {
  if (!(t > 0 && p > 0 && t_lcl > 0)) return NO_VALUE;
  // r must be in g/kg, as the 1e-3 in the factor assumes.
  const Extended kappa = 0.2854_ext * (1 - 0.28e-3_ext * r);
  return p * pow(t_lcl / t, 1 / kappa);
}

Extended mixing_ratio_of(Extended e, Extended p) { return 622 * e / (p - e); }

Extended dry_adiabatic_rise(Extended t, Extended t_lcl) {
  // A cooling of 10 K corresponds to a rise of about 1025.5 m.
  return (t - t_lcl) * 1005.7_ext / STANDARD_GRAVITY;
}

}  // namespace tarnwick
