/*
 * Computes published reference formulas for humidity, pressure, air density, comfort indices and
 * the lifting condensation level. Most are closed forms evaluated straight from their arguments.
 * Dew point and wet bulb have no closed form here, so each passes a lambda, formula minus target,
 * to one shared bracketed root finder. The Goff-Gratch vapor pressure underlies both inversions,
 * the relative humidity and the psychrometer equation. Nothing is kept between calls, so the order
 * of calls does not matter.
 */
#include "formulas/references.h"

#include <cmath>
#include <limits>

namespace tarnwick {
namespace {

constexpr long double NO_VALUE = std::numeric_limits<long double>::quiet_NaN();

// The 1976 standard atmosphere's constants.
constexpr long double STANDARD_GRAVITY = 9.80665L;        // m/s2
constexpr long double GAS_CONSTANT_UNIVERSAL = 8314.32L;  // J/(kmol K)
constexpr long double DRY_AIR_MOLAR_MASS = 28.9644L;      // kg/kmol
constexpr long double WATER_MOLAR_MASS = 18.01528L;       // kg/kmol
// The kmol cancels, leaving J/(kg K): 8314.32 / 28.9644 is about 287.05.
constexpr long double DRY_AIR_GAS_CONSTANT = GAS_CONSTANT_UNIVERSAL / DRY_AIR_MOLAR_MASS;
constexpr long double VAPOUR_GAS_CONSTANT = GAS_CONSTANT_UNIVERSAL / WATER_MOLAR_MASS;
constexpr long double STANDARD_LAPSE_RATE = 0.0065L;  // K/m
constexpr long double PA_PER_HPA = 100;

long double power_of_ten(long double x) {
  constexpr long double LN_10 = 2.302585092994045684017991454684364208L;
  return std::exp(x * LN_10);
}

// The root of a function that increases on [low, high]: Newton's method with
// a numerical slope, kept inside the bracket by bisection, to well below the
// last digit any result is written with. None when the ends do not bracket
// a root (a NaN at either end included).
template <typename Function>
std::optional<long double> increasing_root(const Function& f, long double low, long double high) {
  const long double f_low = f(low);
  const long double f_high = f(high);
  // Negated so that a NaN, which fails both comparisons, is turned away here.
  if (!(f_low <= 0 && f_high >= 0)) return std::nullopt;
  if (f_low == 0) return low;
  if (f_high == 0) return high;
  constexpr long double TOLERANCE = 1e-12L;
  constexpr long double DELTA = 1e-6L;
  long double x = (low + high) / 2;
  for (int i = 0; i < 200 && high - low > TOLERANCE; ++i) {
    const long double fx = f(x);
    if (!std::isfinite(fx)) return std::nullopt;
    if (fx == 0) return x;
    (fx < 0 ? low : high) = x;
    // A forward difference, so f is also evaluated up to DELTA beyond x, which can lie just past
    // high.
    const long double slope = (f(x + DELTA) - fx) / DELTA;
    long double next = slope > 0 ? x - fx / slope : (low + high) / 2;
    // The midpoint of the narrowed bracket replaces a Newton step that leaves it or is NaN, so the
    // root stays enclosed.
    if (!(next > low && next < high)) next = (low + high) / 2;
    // Newton's method may close in from one side and leave the other end far off, so a tiny step
    // has to end the search as well as a narrow bracket.
    if (std::fabs(next - x) < TOLERANCE) return next;
    x = next;
  }
  return x;
}

// The mean temperature (K) of a layer of depth z above a station at t (C).
long double layer_mean_temperature(long double t, long double z) {
  // Temperature rises downwards, so half the lapse is added: 15 C over 1000 m gives 288.15 + 3.25
  // = 291.4 K.
  return t + ZERO_CELSIUS_K + STANDARD_LAPSE_RATE * z / 2;
}

// p_bottom / p_top of a layer of depth z (m) with mean temperature t_mean (K).
long double hypsometric_ratio(long double t_mean, long double z) {
  return std::exp(STANDARD_GRAVITY * z / (DRY_AIR_GAS_CONSTANT * t_mean));
}

}  // namespace

long double goff_gratch_vapor_pressure(long double t) {
  constexpr long double TRIPLE_POINT_K = 273.16L;
  const long double ratio = t / TRIPLE_POINT_K;
  // At the triple point ratio is 1 and every term but the last vanishes, leaving 10^0.78614, about
  // 6.111 hPa.
  const long double log10_e = 10.79574L * (1 - 1 / ratio) - 5.02800L * std::log10(ratio) +
                              1.50475e-4L * (1 - power_of_ten(-8.2969L * (ratio - 1))) +
                              0.42873e-3L * (power_of_ten(4.76955L * (1 - 1 / ratio)) - 1) +
                              0.78614L;
  return power_of_ten(log10_e);
}

std::optional<long double> goff_gratch_dew_point(long double e) {
  if (!(e > 0)) return std::nullopt;
  return increasing_root([e](long double t) { return goff_gratch_vapor_pressure(t) - e; }, 150.0L,
                         400.0L);
}

long double wmo_relative_humidity(long double t, long double t_d) {
  return 100 * goff_gratch_vapor_pressure(t_d + ZERO_CELSIUS_K) /
         goff_gratch_vapor_pressure(t + ZERO_CELSIUS_K);
}

std::optional<long double> wmo_dew_point(long double t, long double rh) {
  const std::optional<long double> t_d =
      goff_gratch_dew_point(rh / 100 * goff_gratch_vapor_pressure(t + ZERO_CELSIUS_K));
  if (!t_d) return std::nullopt;
  return *t_d - ZERO_CELSIUS_K;
}

long double psychrometer_vapor_pressure(long double t, long double t_w, long double p) {
  return goff_gratch_vapor_pressure(t_w + ZERO_CELSIUS_K) -
         6.6e-4L * p * (t - t_w) * (1 + 0.00115L * t_w);
}

std::optional<long double> psychrometer_wet_bulb(long double t, long double e, long double p) {
  // The bracket reaches above t because supersaturated air, with e over the saturation value at t,
  // has its root there.
  return increasing_root(
      [=](long double t_w) { return psychrometer_vapor_pressure(t, t_w, p) - e; }, t - 60, t + 20);
}

StandardAtmosphere1976 us_standard_atmosphere_1976(long double z) {
  constexpr long double EARTH_RADIUS_M = 6356766.0L;
  constexpr long double SEA_LEVEL_TEMPERATURE = 288.15L;
  constexpr long double EXPONENT =
      STANDARD_GRAVITY * DRY_AIR_MOLAR_MASS / (GAS_CONSTANT_UNIVERSAL * STANDARD_LAPSE_RATE);
  // Geopotential height is slightly less than geometric: 1000 m becomes about 999.84 m, giving t
  // of about 281.65 K.
  const long double h = EARTH_RADIUS_M * z / (EARTH_RADIUS_M + z);
  const long double t = SEA_LEVEL_TEMPERATURE - STANDARD_LAPSE_RATE * h;
  return {t, 1013.25L * std::pow(t / SEA_LEVEL_TEMPERATURE, EXPONENT)};
}

long double hypsometric_sea_level_pressure(long double p, long double t, long double z) {
  const long double t_mean = layer_mean_temperature(t, z);
  if (!(p > 0 && t_mean > 0)) return NO_VALUE;
  return p * hypsometric_ratio(t_mean, z);
}

long double hypsometric_station_pressure(long double p0, long double t, long double z) {
  const long double t_mean = layer_mean_temperature(t, z);
  if (!(p0 > 0 && t_mean > 0)) return NO_VALUE;
  // Divides by the same ratio that the sea-level function multiplies by, so with equal t and z the
  // two undo each other up to rounding.
  return p0 / hypsometric_ratio(t_mean, z);
}

long double moist_air_density(long double p, long double t, long double e) {
  const long double t_k = t + ZERO_CELSIUS_K;
  if (!(p > 0 && t_k > 0)) return NO_VALUE;
  // The gas constants are in J/(kg K), so hPa must become Pa to give kg/m3: dry air at 1013.25 hPa
  // and 15 C gives about 1.225.
  return ((p - e) / DRY_AIR_GAS_CONSTANT + e / VAPOUR_GAS_CONSTANT) * PA_PER_HPA / t_k;
}

std::optional<long double> nws_wind_chill(long double t, long double v) {
  if (!(t <= 50 && v >= 3)) return std::nullopt;
  const long double v16 = std::pow(v, 0.16L);
  return 35.74L + 0.6215L * t - 35.75L * v16 + 0.4275L * t * v16;
}

long double rothfusz_heat_index(long double t, long double rh) {
  return -42.379L + 2.04901523L * t + 10.14333127L * rh - 0.22475541L * t * rh -
         6.83783e-3L * t * t - 5.481717e-2L * rh * rh + 1.22874e-3L * t * t * rh +
         8.5282e-4L * t * rh * rh - 1.99e-6L * t * t * rh * rh;
}

long double nws_heat_index(long double t, long double rh) {
  const long double simple = 0.5L * (t + 61 + (t - 68) * 1.2L + rh * 0.094L);
  // At 80 F, 40 % humidity gives a simple index of 79.58 and a mean of 79.79, so the simple form
  // stands; 50 % gives a mean of 80.025 and goes on to the regression.
  if ((simple + t) / 2 < 80) return simple;
  long double index = rothfusz_heat_index(t, rh);
  if (rh < 13 && t >= 80 && t <= 112) {
    // The limits 80 and 112 keep |t - 95| within 17, so the root is never taken of a negative
    // number.
    index -= (13 - rh) / 4 * std::sqrt((17 - std::fabs(t - 95)) / 17);
  } else if (rh > 85 && t >= 80 && t <= 87) {
    index += (rh - 85) / 10 * ((87 - t) / 5);
  }
  return index;
}

long double thom_discomfort_index(long double t, long double t_w) { return 0.4L * (t + t_w) + 15; }

long double bolton_lcl_temperature(long double t, long double t_d) {
  if (!(t > 0 && t_d > 56)) return NO_VALUE;
  // For saturated air t equals t_d, the logarithm is zero and the result is t_d itself.
  return 1 / (1 / (t_d - 56) + std::log(t / t_d) / 800) + 56;
}

long double bolton_lcl_temperature_from_humidity(long double t, long double rh) {
  if (!(t > 55 && rh > 0)) return NO_VALUE;
  return 1 / (1 / (t - 55) - std::log(rh / 100) / 2840) + 55;
}

long double bolton_lcl_pressure(long double t, long double p, long double t_lcl, long double r) {
  if (!(t > 0 && p > 0 && t_lcl > 0)) return NO_VALUE;
  const long double kappa = 0.2854L * (1 - 0.28e-3L * r);
  // The exponent is inverted because pressure is solved from temperature; for dry air 1 / 0.2854
  // is about 3.504.
  return p * std::pow(t_lcl / t, 1 / kappa);
}

long double mixing_ratio_of(long double e, long double p) { return 622 * e / (p - e); }

long double dry_adiabatic_rise(long double t, long double t_lcl) {
  // A drop of 10 K corresponds to a rise of about 1025.5 m.
  return (t - t_lcl) * 1005.7L / STANDARD_GRAVITY;
}

}  // namespace tarnwick
