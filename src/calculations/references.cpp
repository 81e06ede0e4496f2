#include "calculations/references.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "formulas/references.h"

namespace tarnwick {
namespace {

// The readings as given, in the references' units.
Extended celsius(TemperatureReading reading) {
  const Extended v = reading.value.value();
  return reading.scale == TemperatureScale::FAHRENHEIT ? reference_celsius(v) : v;
}
Extended fahrenheit(TemperatureReading reading) {
  const Extended v = reading.value.value();
  return reading.scale == TemperatureScale::CELSIUS ? reference_fahrenheit(v) : v;
}
Extended mph(SpeedReading reading) {
  const Extended v = reading.value.value();
  return reading.scale == SpeedScale::KMH ? v / KMH_PER_MPH_EXACT : v;
}
Extended millibars(PressureReading reading) {
  const Extended v = reading.value.value();
  return reading.scale == PressureScale::INHG ? v * HPA_PER_INHG_STANDARD : v;
}
Extended metres(ElevationReading reading) {
  const Extended v = reading.value.value();
  return reading.scale == ElevationScale::FEET ? v * METRES_PER_FOOT_EXACT : v;
}

// A value a reference can have: finite, and far within any quantity's
// range. The bound rather than isfinite alone, because where extended
// precision is emulated in double (valgrind) an infinity can come back as
// the largest finite extended value.
bool has_value(Extended v) { return abs(v) < 1e300_ext; }

ReferenceValue finite(Extended v) {
  if (!has_value(v)) return std::nullopt;
  return v;
}

ReferenceValue finite(const std::optional<Extended>& v) { return v ? finite(*v) : std::nullopt; }

// Air Properties' dew point (C) of vapor pressure e.
ReferenceValue air_properties_dew_point(Extended e) {
  const std::optional<Extended> dew_point = goff_gratch_dew_point(e);
  return dew_point ? finite(*dew_point - ZERO_CELSIUS_K) : std::nullopt;
}

// The caller must supply enough slots; the fill functions index without another check. The casts
// keep the parameters used when NDEBUG removes the assert.
void check_room(std::span<const ReferenceColumn> columns, std::span<ReferenceValue> values) {
  assert(values.size() >= columns.size());
  (void)columns;
  (void)values;
}

}  // namespace

void fill_relative_humidity_references(const RelativeHumidityInputs& in,
                                       std::span<ReferenceValue> values) {
  check_room(RELATIVE_HUMIDITY_REFERENCE_COLUMNS, values);
  values[0] = finite(wmo_relative_humidity(celsius(in.temperature), celsius(in.dew_point)));
}

void fill_windchill_references(const WindchillInputs& in, std::span<ReferenceValue> values) {
  check_room(WINDCHILL_REFERENCE_COLUMNS, values);
  const ReferenceValue chill =
      finite(nws_wind_chill(fahrenheit(in.temperature), mph(in.wind_speed)));
  values[0] = chill;
  // Converted from the unrounded Fahrenheit value, so rounding happens once, in the text, and both
  // columns are empty together.
  values[1] = chill ? finite(reference_celsius(*chill)) : std::nullopt;
}

void fill_temperature_humidity_references(const TemperatureHumidityInputs& in,
                                          std::span<ReferenceValue> values) {
  check_room(TEMPERATURE_HUMIDITY_REFERENCE_COLUMNS, values);
  values[0] = finite(nws_heat_index(fahrenheit(in.temperature), in.relative_humidity.value()));
}

namespace {

// Air Properties' references, with the dew point (values[0]) where
// `dew_point`, and values[0] left as it is where not.
void fill_air_properties(const AirPropertiesInputs& in, std::span<ReferenceValue> values,
                         bool dew_point) {
  check_room(AIR_PROPERTIES_REFERENCE_COLUMNS, values);
  const Extended z = metres(in.elevation);
  const Extended t = celsius(in.outdoor_temperature);
  const Extended p = millibars(in.station_pressure);
  const Extended e_s = goff_gratch_vapor_pressure(t + ZERO_CELSIUS_K);
  const Extended reading = in.humidity.value.value();
  Extended e = 0;
  Extended rh = 0;
  ReferenceValue wet_bulb;
  if (in.humidity.scale == HumidityScale::PERCENT) {
    rh = reading;
    e = rh / 100 * e_s;
    wet_bulb = finite(psychrometer_wet_bulb(t, e, p));
  } else {
    const Extended t_w =
        in.humidity.scale == HumidityScale::WET_BULB_F ? reference_celsius(reading) : reading;
    e = psychrometer_vapor_pressure(t, t_w, p);
    rh = 100 * e / e_s;
    wet_bulb = finite(t_w);
  }
  if (dew_point) values[0] = air_properties_dew_point(e);
  values[1] = wet_bulb;
  values[2] = finite(nws_wind_chill(reference_fahrenheit(t), mph(in.wind_speed)));
  values[3] = finite(nws_heat_index(reference_fahrenheit(t), rh));
  values[4] = finite(hypsometric_sea_level_pressure(p, t, z));
  values[5] = finite(moist_air_density(p, t, e));
}

}  // namespace

void fill_air_properties_references(const AirPropertiesInputs& inputs,
                                    std::span<ReferenceValue> values) {
  fill_air_properties(inputs, values, true);
}

void fill_air_properties_references_but_dew_point(const AirPropertiesInputs& inputs,
                                                  std::span<ReferenceValue> values) {
  fill_air_properties(inputs, values, false);
}

void fill_air_stability_references(const AirStabilityInputs& in, std::span<ReferenceValue> values) {
  check_room(AIR_STABILITY_REFERENCE_COLUMNS, values);
  const Extended z = metres(in.elevation);
  const Extended t = celsius(in.surface_temperature);
  const Extended t_d = celsius(in.surface_dew_point);
  const Extended station = hypsometric_station_pressure(millibars(in.sea_level_pressure), t, z);
  const Extended t_k = t + ZERO_CELSIUS_K;
  const Extended t_lcl = bolton_lcl_temperature(t_k, t_d + ZERO_CELSIUS_K);
  const Extended r = mixing_ratio_of(goff_gratch_vapor_pressure(t_d + ZERO_CELSIUS_K), station);
  values[0] = finite(t_lcl - ZERO_CELSIUS_K);
  values[1] = finite(bolton_lcl_pressure(t_k, station, t_lcl, r));
  values[2] = finite(station);
}

// A reference's magnitude in hundredths, half away from zero. Scaled in
// the extended type: the reference itself is good to far fewer digits than
// the scaling keeps.
namespace {
Extended hundredths_of(Extended value) { return round(abs(value) * 100); }

// The decimal digits of a whole number of at most 2^1024 (at least three,
// with leading zeros).
std::string whole_digits(Extended whole) {
  // whole = significand x 2^shift; the significand in 32-bit words, then
  // doubled `shift` times, then written out nine digits at a time.
  const int power = exponent_of(whole);
  std::vector<std::uint32_t> words;  // least significant first
  std::uint64_t significand = whole.significand();
  int shift = power - 63;
  if (shift < 0) {
    significand >>= -shift;
    shift = 0;
  }
  words.push_back(static_cast<std::uint32_t>(significand));
  words.push_back(static_cast<std::uint32_t>(significand >> 32));
  for (int i = 0; i < shift; ++i) {
    std::uint32_t carry = 0;
    for (std::uint32_t& w : words) {
      const std::uint64_t t = (std::uint64_t{w} << 1) | carry;
      w = static_cast<std::uint32_t>(t);
      carry = static_cast<std::uint32_t>(t >> 32);
    }
    if (carry != 0) words.push_back(carry);
  }
  std::string digits;
  const auto is_zero = [&words] {
    return std::all_of(words.begin(), words.end(), [](std::uint32_t w) { return w == 0; });
  };
  do {
    std::uint64_t remainder = 0;
    for (auto it = words.rbegin(); it != words.rend(); ++it) {
      const std::uint64_t t = (remainder << 32) | *it;
      *it = static_cast<std::uint32_t>(t / 1000000000U);
      remainder = t % 1000000000U;
    }
    for (int k = 0; k < 9; ++k) {
      digits.insert(digits.begin(), static_cast<char>('0' + remainder % 10));
      remainder /= 10;
    }
  } while (!is_zero());
  const auto first = digits.find_first_not_of('0');
  digits.erase(0, first == std::string::npos ? digits.size() : first);
  while (digits.size() < 3) digits.insert(digits.begin(), '0');
  return digits;
}
}  // namespace

std::string reference_text(const ReferenceValue& value) {
  if (!value || !has_value(*value)) return {};
  const Extended hundredths = hundredths_of(*value);
  std::string text = hundredths == 0 ? std::string("000") : whole_digits(hundredths);
  text.insert(text.size() - 2, ".");
  if (*value < 0 && !(hundredths == 0)) text.insert(0, "-");
  return text;
}

double reference_decimal(const ReferenceValue& value) {
  if (!value || !has_value(*value)) return std::numeric_limits<double>::quiet_NaN();
  // As reference_text rounds it. Below 2^53 hundredths are exact in double,
  // and their quotient by 100 is correctly rounded, as reading back their
  // text is; the rest is read back.
  const Extended hundredths = hundredths_of(*value);
  if (hundredths >= 0x1p53_ext) return std::strtod(reference_text(value).c_str(), nullptr);
  const double decimal = hundredths.to_double() / 100;
  return *value < 0 && !(hundredths == 0) ? -decimal : decimal;
}

}  // namespace tarnwick
