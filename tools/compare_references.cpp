// How far tarnwick's results lie from today's published reference formulas,
// over the ranges users meet. The system's side is computed by the system's
// own formulas and calculators, with their stored Real values; the reference
// side is each published formula evaluated at extended precision. For every
// quantity it prints the median and the worst absolute difference, in the
// quantity's own unit, and the inputs where the worst one lies.
//
//   compare_references             one tab-separated line per quantity, after a header
//   compare_references --markdown  the same as the table in README.md
//   compare_references --man       the same as the list in the manual page's NOTES
//
// tests/readme_test.cpp compares the README's table and the manual's list
// with this output; tools/update_readme.sh writes them from it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "arith/real.h"
#include "calculations/air_properties.h"
#include "calculations/air_stability.h"
#include "calculations/relative_humidity.h"
#include "calculations/temperature_humidity.h"
#include "calculations/windchill.h"
#include "formulas/stability_thermodynamics.h"
#include "formulas/standard_atmosphere.h"

namespace {

using tarnwick::Ext;
using tarnwick::Real;

// ---------------------------------------------------------------------------
// The reference formulas, at extended precision, in their published units.

constexpr long double ZERO_CELSIUS_K = 273.15L;

// Saturation vapor pressure over a plane surface of pure water, hPa (= mb),
// at T in kelvin: the Goff-Gratch formulation in the form of Goff (1957) that
// the WMO adopted (Technical Regulations, WMO-No. 49, and International
// Meteorological Tables, WMO-No. 188), referred to the triple point 273.16 K:
//   log10 e = 10.79574 (1 - T1/T) - 5.02800 log10(T/T1)
//             + 1.50475e-4 (1 - 10^(-8.2969 (T/T1 - 1)))
//             + 0.42873e-3 (10^(4.76955 (1 - T1/T)) - 1) + 0.78614.
long double power_of_ten(long double x) {
  constexpr long double LN_10 = 2.302585092994045684017991454684364208L;
  return std::exp(x * LN_10);
}

long double goff_gratch(long double t) {
  constexpr long double TRIPLE_POINT_K = 273.16L;
  const long double ratio = t / TRIPLE_POINT_K;
  const long double log10_e = 10.79574L * (1 - 1 / ratio) - 5.02800L * std::log10(ratio) +
                              1.50475e-4L * (1 - power_of_ten(-8.2969L * (ratio - 1))) +
                              0.42873e-3L * (power_of_ten(4.76955L * (1 - 1 / ratio)) - 1) +
                              0.78614L;
  return power_of_ten(log10_e);
}

// The root of an increasing function on [low, high]: Newton's method with a
// numerical slope, kept inside the bracket by bisection, to well below the
// last digit any table here shows.
long double increasing_root(const std::function<long double(long double)>& f, long double low,
                            long double high) {
  constexpr long double TOLERANCE = 1e-12L;
  constexpr long double DELTA = 1e-6L;
  long double x = (low + high) / 2;
  for (int i = 0; i < 200 && high - low > TOLERANCE; ++i) {
    const long double fx = f(x);
    if (fx == 0) return x;
    (fx < 0 ? low : high) = x;
    const long double slope = (f(x + DELTA) - fx) / DELTA;
    long double next = slope > 0 ? x - fx / slope : (low + high) / 2;
    if (!(next > low && next < high)) next = (low + high) / 2;
    if (std::fabs(next - x) < TOLERANCE) return next;
    x = next;
  }
  return x;
}

// The dew point (K) of vapor pressure e (hPa): Goff-Gratch inverted.
long double goff_gratch_dew_point(long double e) {
  return increasing_root([e](long double t) { return goff_gratch(t) - e; }, 150.0L, 400.0L);
}

// Vapor pressure (hPa) read by a ventilated psychrometer at air temperature
// t and wet-bulb temperature t_w (both C) and pressure p (hPa): Ferrel's
// psychrometric equation of the U.S. psychrometric tables (Ferrel, 1886;
// Marvin, 1941), e = e_s(Tw) - 6.6e-4 p (T - Tw)(1 + 0.00115 Tw), with e_s by
// Goff-Gratch.
long double psychrometer_vapor_pressure(long double t, long double t_w, long double p) {
  return goff_gratch(t_w + ZERO_CELSIUS_K) - 6.6e-4L * p * (t - t_w) * (1 + 0.00115L * t_w);
}

// The wet-bulb temperature (C) of air at t (C) with vapor pressure e (hPa)
// at p (hPa): the root of the psychrometric equation above.
long double psychrometer_wet_bulb(long double t, long double e, long double p) {
  return increasing_root(
      [=](long double t_w) { return psychrometer_vapor_pressure(t, t_w, p) - e; }, t - 60, t + 20);
}

// U.S. Standard Atmosphere, 1976 (NOAA, NASA and USAF, 1976), its lowest
// layer: temperature (K) and pressure (hPa) at geometric height z (m), with
// geopotential height H = r0 z / (r0 + z), r0 = 6356766 m, and
// T = 288.15 - L H, p = 1013.25 (T / 288.15) ^ (g0 M0 / (R* L)), where
// g0 = 9.80665 m/s2, M0 = 28.9644 kg/kmol, R* = 8314.32 J/(kmol K) and the
// lapse rate L = 0.0065 K/m (written -6.5 K/km there, with the power's sign
// turned accordingly).
struct Atmosphere {
  long double temperature;
  long double pressure;
};
Atmosphere standard_atmosphere_1976(long double z) {
  constexpr long double EARTH_RADIUS_M = 6356766.0L;
  constexpr long double LAPSE_K_PER_M = 0.0065L;
  constexpr long double EXPONENT = 9.80665L * 28.9644L / (8314.32L * LAPSE_K_PER_M);
  const long double h = EARTH_RADIUS_M * z / (EARTH_RADIUS_M + z);
  const long double t = 288.15L - LAPSE_K_PER_M * h;
  return {t, 1013.25L * std::pow(t / 288.15L, EXPONENT)};
}

// Wind chill temperature (F) of air at t (F) in wind v (mph, at 10 m), the
// index of the U.S. National Weather Service since November 2001
// (Osczevski and Bluestein, 2005). Defined for t <= 50 F and v >= 3 mph.
long double nws_wind_chill(long double t, long double v) {
  const long double v16 = std::pow(v, 0.16L);
  return 35.74L + 0.6215L * t - 35.75L * v16 + 0.4275L * t * v16;
}

// Heat index (F) of air at t (F) and relative humidity rh (%): the
// regression of Rothfusz (1990, NWS Technical Attachment SR 90-23) on
// Steadman's (1979) apparent temperature, as the National Weather Service
// uses it. It holds where Steadman's table has values: here t from 80 to
// 110 F, rh from 40 %, and a heat index up to 137 F.
long double rothfusz_heat_index(long double t, long double rh) {
  return -42.379L + 2.04901523L * t + 10.14333127L * rh - 0.22475541L * t * rh -
         6.83783e-3L * t * t - 5.481717e-2L * rh * rh + 1.22874e-3L * t * t * rh +
         8.5282e-4L * t * rh * rh - 1.99e-6L * t * t * rh * rh;
}

// Thom's (1959) discomfort index, the temperature-humidity index, from the
// dry-bulb and wet-bulb temperatures in F: 0.4 (Td + Tw) + 15.
long double thom_index(long double t_f, long double t_w_f) { return 0.4L * (t_f + t_w_f) + 15; }

// Temperature (K) at the lifting condensation level of air at t (K) with
// dew point t_d (K): Bolton (1980), eq. 15.
long double bolton_lcl_temperature(long double t, long double t_d) {
  return 1 / (1 / (t_d - 56) + std::log(t / t_d) / 800) + 56;
}

// The same from the relative humidity rh (%): Bolton (1980), eq. 22.
long double bolton_lcl_temperature_rh(long double t, long double rh) {
  return 1 / (1 / (t - 55) - std::log(rh / 100) / 2840) + 55;
}

// Pressure (hPa) at the LCL of air at t (K) and p (hPa) with mixing ratio r
// (g/kg): Poisson's equation with Bolton's (1980) exponent 0.2854 (1 - 0.28e-3 r).
long double bolton_lcl_pressure(long double t, long double p, long double t_lcl, long double r) {
  const long double kappa = 0.2854L * (1 - 0.28e-3L * r);
  return p * std::pow(t_lcl / t, 1 / kappa);
}

// Height (m) of the LCL above the station: the dry adiabat, dz = -(cp / g) dT,
// with Bolton's cp = 1005.7 J/(kg K) and g = 9.80665 m/s2.
long double dry_adiabatic_rise(long double t, long double t_lcl) {
  return (t - t_lcl) * 1005.7L / 9.80665L;
}

constexpr long double F_PER_C = 1.8L;
long double to_fahrenheit(long double c) { return c * F_PER_C + 32; }
constexpr long double METRES_PER_FOOT = 0.3048L;

// ---------------------------------------------------------------------------
// The system's side: each calculator's own calculation, on readings typed in
// Celsius, percent, mph, metres and millibars.

Real typed(long double v) { return Real(static_cast<float>(v)); }
long double value(Real r) { return r.value(); }

// A calculation that stopped before its end is a range this tool should not
// have used: say so and stop, rather than print a table without it.
template <typename Results>
const Results& finished(const Results& results, const char* calculator) {
  if (results.fault || results.rejected != tarnwick::Rejection::NONE) {
    std::fprintf(stderr, "compare_references: %s stopped: %s\n", calculator,
                 results.fault ? results.fault.text().c_str() : "a reading was refused");
    std::exit(1);
  }
  return results;
}

tarnwick::TemperatureReading celsius(long double t) {
  return {typed(t), tarnwick::TemperatureScale::CELSIUS};
}

tarnwick::RelativeHumidityResults relative_humidity_calculator(long double t, long double t_d) {
  return finished(tarnwick::calculate_relative_humidity({celsius(t), celsius(t_d)}),
                  "Relative Humidity");
}

tarnwick::WindchillResults windchill_calculator(long double t, long double v) {
  return finished(
      tarnwick::calculate_windchill({celsius(t), {typed(v), tarnwick::SpeedScale::MPH}}),
      "Windchill");
}

tarnwick::TemperatureHumidityResults temperature_humidity_calculator(long double t,
                                                                     long double rh) {
  return finished(tarnwick::calculate_temperature_humidity({celsius(t), typed(rh)}),
                  "Temperature Humidity");
}

// Air Properties at elevation z (m) with air at t (C) and a humidity reading;
// the indoor temperature, the wind and the station pressure do not enter the
// results compared here.
tarnwick::AirPropertiesResults air_properties_calculator(long double z, long double t,
                                                         tarnwick::HumidityReading humidity) {
  tarnwick::AirPropertiesInputs in;
  in.elevation = {typed(z), tarnwick::ElevationScale::METRES};
  in.outdoor_temperature = celsius(t);
  in.indoor_temperature = celsius(t);
  in.wind_speed = {typed(10), tarnwick::SpeedScale::MPH};
  in.station_pressure = {typed(1013.25L), tarnwick::PressureScale::MB};
  in.humidity = humidity;
  return finished(tarnwick::calculate_air_properties(in), "Air Properties");
}

tarnwick::HumidityReading percent(long double rh) {
  return {typed(rh), tarnwick::HumidityScale::PERCENT};
}

// Air Stability at elevation 0, where the station pressure is the sea-level
// pressure p (mb) typed, with a surface temperature t and dew point t_d (C).
// The upper-air readings do not enter the results compared here.
tarnwick::AirStabilityResults air_stability_calculator(long double t, long double t_d,
                                                       long double p) {
  tarnwick::AirStabilityInputs in;
  in.elevation = {typed(0), tarnwick::ElevationScale::METRES};
  in.surface_temperature = celsius(t);
  in.surface_dew_point = celsius(t_d);
  in.temperature_850 = celsius(15);
  in.dew_point_850 = celsius(10);
  in.temperature_700 = celsius(5);
  in.dew_point_700 = celsius(-2);
  in.temperature_500 = celsius(-15);
  in.sea_level_pressure = {typed(p), tarnwick::PressureScale::MB};
  return finished(tarnwick::calculate_air_stability(in), "Air Stability");
}

// ---------------------------------------------------------------------------
// Grids and statistics.

// first, first + step, ... up to last, each value exact in decimal.
std::vector<long double> steps(long double first, long double last, long double step) {
  std::vector<long double> values;
  const long double count = std::round((last - first) / step);
  for (long double i = 0; i <= count; ++i) values.push_back(first + i * step);
  return values;
}

// A number as the tables print it: a true minus sign, and no sign on a zero.
std::string number(long double v, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*Lf", decimals, v);
  std::string s = text;
  if (s[0] != '-') return s;
  if (s.find_first_not_of("0.", 1) == std::string::npos) return s.substr(1);
  return "\u2212" + s.substr(1);
}

struct Comparison {
  Comparison(std::string quantity_, std::string range_, std::string unit_, std::string reference_,
             int decimals_)
      : quantity(std::move(quantity_)),
        range(std::move(range_)),
        unit(std::move(unit_)),
        reference(std::move(reference_)),
        decimals(decimals_) {}

  std::string quantity;
  std::string range;
  std::string unit;
  std::string reference;
  int decimals;
  std::vector<long double> differences;
  long double worst = -1;
  std::string worst_at;

  // The difference system - reference at one point; `where` names the point.
  void add(long double system, long double reference_value,
           const std::function<std::string()>& where) {
    const long double d = std::fabs(system - reference_value);
    differences.push_back(d);
    if (d > worst) {
      worst = d;
      worst_at = where();
    }
  }

  long double median() const {
    std::vector<long double> sorted = differences;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  }
  std::string with_unit(long double v) const { return number(v, decimals) + " " + unit; }
};

std::string celsius_text(long double c) { return number(c, 1) + " \u00b0C"; }
std::string percent_text(long double rh) { return number(rh, 0) + " %"; }
std::string mb_text(long double p) { return number(p, 0) + " mb"; }

// ---------------------------------------------------------------------------
// The comparisons.

const std::vector<long double> TEMPERATURES_C = steps(-30, 45, 0.5L);
const std::vector<long double> HUMIDITIES = steps(10, 100, 5);
const std::vector<long double> PRESSURES_MB = steps(700, 1050, 50);
const std::vector<long double> ELEVATIONS_M = steps(0, 3000, 10);
const std::vector<long double> STATION_ELEVATIONS_M = steps(0, 3000, 500);
const std::vector<long double> WINDS_MPH = steps(5, 50, 1);

std::string place(long double t, long double rh) {
  return celsius_text(t) + ", " + percent_text(rh);
}
std::string place(long double t, long double rh, const std::string& third) {
  return place(t, rh) + ", " + third;
}
std::string metres_text(long double z) { return number(z, 0) + " m"; }

// A dew point (C) for air at t (C) and relative humidity rh, as a user types it.
long double dew_point_for(long double t, long double rh) {
  const long double t_d =
      goff_gratch_dew_point(rh / 100 * goff_gratch(t + ZERO_CELSIUS_K)) - ZERO_CELSIUS_K;
  return value(typed(t_d));
}

Comparison saturation_vapor_pressure() {
  Comparison c{"Saturation vapour pressure (Air Properties, Relative Humidity)",
               "\u221230 to 45 \u00b0C", "mb", "Goff\u2013Gratch, WMO form (Goff 1957)", 2};
  for (long double t : TEMPERATURES_C) {
    const Real system = relative_humidity_calculator(t, t).saturation_vapor_pressure;
    c.add(value(system), goff_gratch(t + ZERO_CELSIUS_K), [&] { return celsius_text(t); });
  }
  return c;
}

Comparison stability_vapor_pressure() {
  Comparison c{"Saturation vapour pressure (Air Stability)", "\u221230 to 45 \u00b0C", "mb",
               "Goff\u2013Gratch, WMO form (Goff 1957)", 3};
  for (long double t : TEMPERATURES_C) {
    const Real system = tarnwick::poly_vapor_pressure(typed(t));
    c.add(value(system), goff_gratch(t + ZERO_CELSIUS_K), [&] { return celsius_text(t); });
  }
  return c;
}

Comparison relative_humidity() {
  Comparison c{"Relative humidity (Relative Humidity)", "\u221230 to 45 \u00b0C, 10 to 100 %",
               "points", "100 e(Td) / e_s(T), Goff\u2013Gratch (WMO)", 2};
  for (long double t : TEMPERATURES_C) {
    for (long double rh : HUMIDITIES) {
      const long double t_d = dew_point_for(t, rh);
      const Real system = relative_humidity_calculator(t, t_d).relative_humidity;
      const long double reference =
          100 * goff_gratch(t_d + ZERO_CELSIUS_K) / goff_gratch(t + ZERO_CELSIUS_K);
      c.add(value(system), reference, [&] { return place(t, rh); });
    }
  }
  return c;
}

// The Air Properties results that follow from a relative-humidity reading.
std::vector<Comparison> air_properties() {
  const std::string range = "\u221230 to 45 \u00b0C, 10 to 100 %, 0 to 3000 m";
  Comparison wet_bulb{"Wet-bulb temperature (Air Properties)", range, "K",
                      "Ventilated psychrometer (Ferrel 1886)", 2};
  Comparison humiture{"Humiture (Air Properties)",
                      "27 to 43 \u00b0C, 40 to 100 %, heat index up to 137 \u00b0F, 0 to 3000 m",
                      "\u00b0F", "NWS heat index (Rothfusz 1990)", 2};
  Comparison level{"Cond. level (Air Properties)", range, "ft",
                   "Bolton (1980), eq. 22, dry adiabat", 0};
  for (long double t : TEMPERATURES_C) {
    for (long double rh : HUMIDITIES) {
      for (long double z : STATION_ELEVATIONS_M) {
        const tarnwick::AirPropertiesResults r = air_properties_calculator(z, t, percent(rh));
        const auto where = [&] { return place(t, rh, metres_text(z)); };
        // The wet bulb of the calculator's own vapor pressure, at its pressure.
        wet_bulb.add(value(r.wet_bulb_c),
                     psychrometer_wet_bulb(t, value(r.vapor_pressure), value(r.standard.pressure)),
                     where);
        // Where the regression holds: the region of Steadman's table it was fitted to.
        const long double t_f = value(r.outdoor_f);
        const long double heat_index = rothfusz_heat_index(t_f, rh);
        if (t_f >= 80 && t_f <= 110 && rh >= 40 && heat_index <= 137) {
          humiture.add(value(r.humiture), heat_index, where);
        }
        const long double t_k = t + ZERO_CELSIUS_K;
        const long double rise = dry_adiabatic_rise(t_k, bolton_lcl_temperature_rh(t_k, rh));
        level.add(value(r.condensation_level), rise / METRES_PER_FOOT, where);
      }
    }
  }
  return {wet_bulb, humiture, level};
}

Comparison wet_bulb_vapor_pressure() {
  Comparison c{"Vapour pressure from a wet-bulb reading (Air Properties)",
               "\u221230 to 45 \u00b0C, 10 to 100 %, 0 to 3000 m", "mb",
               "Ventilated psychrometer (Ferrel 1886)", 3};
  for (long double t : TEMPERATURES_C) {
    for (long double rh : HUMIDITIES) {
      for (long double z : STATION_ELEVATIONS_M) {
        const long double p = value(tarnwick::standard_atmosphere(typed(z)).pressure);
        const long double e = rh / 100 * goff_gratch(t + ZERO_CELSIUS_K);
        const long double t_w = value(typed(psychrometer_wet_bulb(t, e, p)));
        const tarnwick::AirPropertiesResults r =
            air_properties_calculator(z, t, {typed(t_w), tarnwick::HumidityScale::WET_BULB_C});
        c.add(value(r.vapor_pressure),
              psychrometer_vapor_pressure(t, t_w, value(r.standard.pressure)),
              [&] { return place(t, rh, metres_text(z)); });
      }
    }
  }
  return c;
}

std::vector<Comparison> standard_atmospheres() {
  Comparison pressure{"Standard-atmosphere pressure (Air Properties)", "0 to 3000 m", "mb",
                      "U.S. Standard Atmosphere, 1976", 3};
  Comparison temperature{"Standard-atmosphere temperature (Air Properties)", "0 to 3000 m", "K",
                         "U.S. Standard Atmosphere, 1976", 3};
  for (long double z : ELEVATIONS_M) {
    const tarnwick::StandardAtmosphere system = tarnwick::standard_atmosphere(typed(z));
    const Atmosphere reference = standard_atmosphere_1976(z);
    pressure.add(value(system.pressure), reference.pressure, [&] { return metres_text(z); });
    temperature.add(value(system.temperature), reference.temperature,
                    [&] { return metres_text(z); });
  }
  return {pressure, temperature};
}

Comparison windchill() {
  Comparison c{"Windchill (Windchill, Air Properties)", "\u221230 to 10 \u00b0C, 5 to 50 mph",
               "\u00b0F", "NWS wind chill index (2001)", 2};
  for (long double t : TEMPERATURES_C) {
    for (long double v : WINDS_MPH) {
      const tarnwick::WindchillResults r = windchill_calculator(t, v);
      if (value(r.temperature) > 50) break;  // the 2001 index is defined up to 50 F
      c.add(value(r.windchill), nws_wind_chill(value(r.temperature), v),
            [&] { return celsius_text(t) + ", " + number(v, 0) + " mph"; });
    }
  }
  return c;
}

Comparison temperature_humidity_index() {
  Comparison c{"T.H.I. (Temperature Humidity, Air Properties)",
               "\u221230 to 45 \u00b0C, 10 to 100 %", "\u00b0F",
               "Thom (1959), wet bulb at 1013.25 mb", 2};
  for (long double t : TEMPERATURES_C) {
    for (long double rh : HUMIDITIES) {
      const tarnwick::TemperatureHumidityResults r = temperature_humidity_calculator(t, rh);
      const long double e = rh / 100 * goff_gratch(t + ZERO_CELSIUS_K);
      const long double t_w = psychrometer_wet_bulb(t, e, 1013.25L);
      c.add(value(r.index), thom_index(value(r.temperature), to_fahrenheit(t_w)),
            [&] { return place(t, rh); });
    }
  }
  return c;
}

std::vector<Comparison> lcl() {
  const std::string range = "\u221230 to 45 \u00b0C, 10 to 100 %, 700 to 1050 mb";
  Comparison temperature{"LCL temperature (Air Stability)", range, "K", "Bolton (1980), eq. 15", 2};
  Comparison pressure{"LCL pressure (Air Stability)", range, "mb",
                      "Bolton (1980), eq. 15 and Poisson", 2};
  for (long double t : TEMPERATURES_C) {
    for (long double rh : HUMIDITIES) {
      const long double t_d = dew_point_for(t, rh);
      for (long double p : PRESSURES_MB) {
        const tarnwick::AirStabilityResults s = air_stability_calculator(t, t_d, p);
        // The same air: the calculator's own surface values, in kelvin.
        const long double t_k = value(s.surface_temperature_c) + ZERO_CELSIUS_K;
        const long double t_d_k = value(s.surface_dew_point_c) + ZERO_CELSIUS_K;
        const long double t_lcl = bolton_lcl_temperature(t_k, t_d_k);
        const auto where = [&] { return place(t, rh, mb_text(p)); };
        temperature.add(value(s.lcl_temperature_c), t_lcl - ZERO_CELSIUS_K, where);
        const long double e = goff_gratch(t_d_k);
        const long double station = value(s.station_pressure_mb);
        const long double r = 622 * e / (station - e);
        pressure.add(value(s.lcl_pressure_mb), bolton_lcl_pressure(t_k, station, t_lcl, r), where);
      }
    }
  }
  return {temperature, pressure};
}

// ---------------------------------------------------------------------------
// Output.

// The manual page's escapes for the few characters outside ASCII used here;
// a unit stays on the line of its number.
std::string roff(std::string text) {
  const std::pair<const char*, const char*> escapes[] = {
      {" \u00b0", "\\~\\(de"}, {" %", "\\~%"},      {"\u2212", "\\(mi"},
      {"\u2013", "\\(en"},     {"\u00b0", "\\(de"}, {"-", "\\-"}};
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [from, to] : escapes) {
      const std::size_t n = std::strlen(from);
      if (text.compare(i, n, from) == 0) {
        out += to;
        i += n;
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  enum class Form { TABS, MARKDOWN, MAN } form = Form::TABS;
  if (argc == 2 && std::strcmp(argv[1], "--markdown") == 0) {
    form = Form::MARKDOWN;
  } else if (argc == 2 && std::strcmp(argv[1], "--man") == 0) {
    form = Form::MAN;
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: %s [--markdown | --man]\n", argv[0]);
    return 2;
  }

  std::vector<Comparison> all;
  const auto append = [&all](std::vector<Comparison> some) {
    for (Comparison& c : some) all.push_back(std::move(c));
  };
  const std::vector<Comparison> from_humidity = air_properties();
  all.push_back(saturation_vapor_pressure());
  all.push_back(stability_vapor_pressure());
  all.push_back(relative_humidity());
  all.push_back(from_humidity[0]);  // the wet bulb
  all.push_back(wet_bulb_vapor_pressure());
  append(standard_atmospheres());
  all.push_back(windchill());
  all.push_back(from_humidity[1]);  // the humiture
  all.push_back(temperature_humidity_index());
  append(lcl());
  all.push_back(from_humidity[2]);  // the condensation level

  switch (form) {
    case Form::TABS:
      std::printf("quantity\trange\tmedian\tworst\tworst at\treference\n");
      for (const Comparison& c : all) {
        std::printf("%s\t%s\t%s\t%s\t%s\t%s\n", c.quantity.c_str(), c.range.c_str(),
                    c.with_unit(c.median()).c_str(), c.with_unit(c.worst).c_str(),
                    c.worst_at.c_str(), c.reference.c_str());
      }
      break;
    case Form::MARKDOWN:
      std::printf("| Quantity | Range | Median | Worst | Worst at | Reference |\n");
      std::printf("|---|---|---:|---:|---|---|\n");
      for (const Comparison& c : all) {
        std::printf("| %s | %s | %s | %s | %s | %s |\n", c.quantity.c_str(), c.range.c_str(),
                    c.with_unit(c.median()).c_str(), c.with_unit(c.worst).c_str(),
                    c.worst_at.c_str(), c.reference.c_str());
      }
      break;
    case Form::MAN:
      for (const Comparison& c : all) {
        std::printf(".TP\n.B %s\n%s: median %s, worst %s at %s; %s.\n", roff(c.quantity).c_str(),
                    roff(c.range).c_str(), roff(c.with_unit(c.median())).c_str(),
                    roff(c.with_unit(c.worst)).c_str(), roff(c.worst_at).c_str(),
                    roff(c.reference).c_str());
      }
      break;
  }
  return 0;
}
