// Today's published reference formulas, beside which the calculators' own
// older formulas can be read. Unlike the calculators' formulas these are
// not the system's arithmetic: each is evaluated in Extended from its
// arguments as given, with its constants as the source prints them, and no
// value is stored part-way. They raise no arithmetic fault: a closed form
// gives NaN (or an infinity) where it has no value, and a formula that may
// have none by definition, or by having no root, gives an empty optional.
//
// Units are the sources' own: kelvin or Celsius as each says, Fahrenheit and
// mph for the comfort indices, hPa (= mb) for every pressure, metres.
#pragma once

#include <optional>

#include "arith/extended.h"

namespace tarnwick {

inline constexpr Extended ZERO_CELSIUS_K = 273.15_ext;

// Saturation vapor pressure over a plane surface of pure water (hPa) at t
// (K): Goff-Gratch in the form of Goff (1957), referred to the triple point
// 273.16 K, that the WMO adopted (WMO-No. 49, WMO-No. 188). Used below 0 C
// too, over supercooled water.
Extended goff_gratch_vapor_pressure(Extended t);
// The dew point (K) of vapor pressure e (hPa): Goff-Gratch inverted, between
// 150 and 400 K; none for e outside that span (e at or below zero included).
std::optional<Extended> goff_gratch_dew_point(Extended e);
// Relative humidity (%) of air at t (C) with dew point t_d (C): the WMO's
// ratio of vapor pressures, 100 e(t_d) / e_s(t), both over water.
Extended wmo_relative_humidity(Extended t, Extended t_d);
// Dew point (C) of air at t (C) and relative humidity rh (%): the vapor
// pressure rh / 100 e_s(t), inverted. None at rh 0 and below.
std::optional<Extended> wmo_dew_point(Extended t, Extended rh);

// Vapor pressure (hPa) read by a ventilated psychrometer at air temperature
// t and wet-bulb temperature t_w (C) at pressure p (hPa): Ferrel's (1886)
// equation as the U.S. psychrometric tables use it (Marvin 1941),
// e = e_s(t_w) - 6.6e-4 p (t - t_w) (1 + 0.00115 t_w), with a wet bulb of
// water (never ice) and e_s by Goff-Gratch.
Extended psychrometer_vapor_pressure(Extended t, Extended t_w, Extended p);
// The wet-bulb temperature (C) of air at t (C) with vapor pressure e (hPa)
// at p (hPa): the root of the equation above between t - 60 and t + 20.
std::optional<Extended> psychrometer_wet_bulb(Extended t, Extended e, Extended p);

// U.S. Standard Atmosphere, 1976, its lowest layer (to 11 km geopotential):
// temperature (K) and pressure (hPa) at geometric height z (m), taken at the
// geopotential height r0 z / (r0 + z), r0 = 6356766 m.
struct StandardAtmosphere1976 {
  Extended temperature;
  Extended pressure;
};
StandardAtmosphere1976 us_standard_atmosphere_1976(Extended z);

// The hypsometric equation over a layer of depth z (m) whose mean
// temperature is the station's t (C) plus half the standard lapse of
// 6.5 K/km over it, with the 1976 standard atmosphere's g0 and gas constant
// of dry air: the pressure (hPa) at sea level under a station at p (hPa),
// and the pressure at the station under sea-level pressure p0 (hPa).
// NaN where the pressure or the mean temperature is at or below zero.
Extended hypsometric_sea_level_pressure(Extended p, Extended t, Extended z);
Extended hypsometric_station_pressure(Extended p0, Extended t, Extended z);

// Density (kg/m3) of moist air at pressure p (hPa) and t (C) with vapor
// pressure e (hPa): dry air and water vapor as ideal gases, with the gas
// constants of the 1976 standard atmosphere (R* = 8314.32 J/(kmol K),
// M = 28.9644 and 18.01528 kg/kmol). NaN where p or t in kelvin is at or
// below zero.
Extended moist_air_density(Extended p, Extended t, Extended e);

// The wind chill index (F) of the U.S. National Weather Service since 2001,
// at t (F) in wind v (mph, at 10 m) (Osczevski and Bluestein 2005). None above
// 50 F and below 3 mph, where the index is not defined.
std::optional<Extended> nws_wind_chill(Extended t, Extended v);

// Heat index (F) of air at t (F) and relative humidity rh (%): the bare
// regression of Rothfusz (1990, NWS Technical Attachment SR 90-23) on
// Steadman's (1979) apparent temperature.
Extended rothfusz_heat_index(Extended t, Extended rh);
// The heat index as the National Weather Service computes it: Steadman's
// simple form 0.5 (t + 61 + 1.2 (t - 68) + 0.094 rh), unless its mean with t
// reaches 80 F; then the regression above, less (13 - rh) / 4
// sqrt((17 - |t - 95|) / 17) below 13 % from 80 to 112 F, plus
// (rh - 85) / 10 (87 - t) / 5 above 85 % from 80 to 87 F.
Extended nws_heat_index(Extended t, Extended rh);

// Thom's (1959) discomfort index from the dry-bulb t and wet-bulb t_w
// temperatures (F): 0.4 (t + t_w) + 15.
Extended thom_discomfort_index(Extended t, Extended t_w);

// Temperature (K) at the lifting condensation level of air at t (K) with dew
// point t_d (K): Bolton (1980), eq. 15. NaN unless t > 0 and t_d > 56 K, where
// its form has a pole.
Extended bolton_lcl_temperature(Extended t, Extended t_d);
// The same from the relative humidity rh (%): Bolton (1980), eq. 22. NaN
// unless t > 55 K and rh > 0.
Extended bolton_lcl_temperature_from_humidity(Extended t, Extended rh);
// Pressure (hPa) at the LCL t_lcl (K) of air at t (K) and p (hPa) with mixing
// ratio r (g/kg): Poisson's equation with Bolton's exponent
// 0.2854 (1 - 0.28e-3 r). NaN unless t, p and t_lcl are above zero.
Extended bolton_lcl_pressure(Extended t, Extended p, Extended t_lcl, Extended r);
// Mixing ratio (g/kg) of vapor pressure e in air at p (hPa): 622 e / (p - e).
Extended mixing_ratio_of(Extended e, Extended p);
// Height (m) of the LCL t_lcl (K) above air at t (K), along the dry adiabat
// dz = -(cp / g) dT with Bolton's cp = 1005.7 J/(kg K) and g = 9.80665 m/s2.
Extended dry_adiabatic_rise(Extended t, Extended t_lcl);

// F to C and back, and the exact unit definitions, for readings given on
// other scales.
inline Extended reference_celsius(Extended f) { return (f - 32) / 1.8_ext; }
inline Extended reference_fahrenheit(Extended c) { return c * 1.8_ext + 32; }
inline constexpr Extended METRES_PER_FOOT_EXACT = 0.3048_ext;
inline constexpr Extended KMH_PER_MPH_EXACT = 1.609344_ext;
// Standard inches of mercury (at 0 C, standard gravity): 3386.389 Pa.
inline constexpr Extended HPA_PER_INHG_STANDARD = 33.86389_ext;

}  // namespace tarnwick
