// How far tarnwick's results lie from today's published reference formulas,
// over the ranges users meet. The system's side is computed by the system's
// own calculators, with their stored Real values; the reference side is each
// published formula evaluated at extended precision: where the calculators
// have a reference column, that column's own value for the same readings.
// For every quantity it prints the median and the worst absolute difference,
// in the quantity's own unit, and the inputs where the worst one lies.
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
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "arith/real.h"
#include "calculations/air_properties.h"
#include "calculations/air_stability.h"
#include "calculations/references.h"
#include "calculations/relative_humidity.h"
#include "calculations/temperature_humidity.h"
#include "calculations/windchill.h"
#include "formulas/references.h"
#include "formulas/stability_thermodynamics.h"
#include "formulas/standard_atmosphere.h"

namespace {

using namespace tarnwick;

constexpr Extended METRES_PER_FOOT = 0.3048_ext;

// ---------------------------------------------------------------------------
// The system's side: each calculator's own calculation, on readings typed in
// Celsius, percent, mph, metres and millibars.

Real typed(Extended v) { return Real(v.to_float()); }
Extended value(Real r) { return r.value(); }

// A calculation that stopped before its end is a range this tool should not
// have used: say so and stop, rather than print a table without it.
template <typename Results>
const Results& finished(const Results& results, const char* calculator) {
  if (results.fault || results.rejected != Rejection::NONE) {
    std::fprintf(stderr, "compare_references: %s stopped: %s\n", calculator,
                 results.fault ? results.fault.text().c_str() : "a reading was refused");
    std::exit(1);
  }
  return results;
}

// Likewise a reference that has no value where this tool asks for one.
Extended defined(const ReferenceValue& v, const char* column) {
  if (!v) {
    std::fprintf(stderr, "compare_references: %s has no value in the range compared\n", column);
    std::exit(1);
  }
  return *v;
}

// A calculator's reference columns for one set of inputs, by name.
template <typename Inputs>
class References {
 public:
  References(const CalculatorReferences<Inputs>& table, const Inputs& inputs) : table_(table) {
    table.fill(inputs, values_);
  }

  Extended operator[](std::string_view name) const {
    for (std::size_t i = 0; i < table_.columns.size(); ++i) {
      if (table_.columns[i].name == name) return defined(values_[i], table_.columns[i].name.data());
    }
    std::fprintf(stderr, "compare_references: no reference column %.*s\n",
                 static_cast<int>(name.size()), name.data());
    std::exit(1);
  }

 private:
  const CalculatorReferences<Inputs>& table_;
  ReferenceValues values_;
};

TemperatureReading celsius(Extended t) { return {typed(t), TemperatureScale::CELSIUS}; }

RelativeHumidityInputs relative_humidity_inputs(Extended t, Extended t_d) {
  return {celsius(t), celsius(t_d)};
}

WindchillInputs windchill_inputs(Extended t, Extended v) {
  return {celsius(t), {typed(v), SpeedScale::MPH}};
}

// Air Properties at elevation z (m) with air at t (C), the indoor
// temperature the same, a wind of 10 mph and a station pressure p (mb).
AirPropertiesInputs air_properties_inputs(Extended z, Extended t, HumidityReading humidity,
                                          Extended p = 1013.25_ext) {
  AirPropertiesInputs in;
  in.elevation = {typed(z), ElevationScale::METRES};
  in.outdoor_temperature = celsius(t);
  in.indoor_temperature = celsius(t);
  in.wind_speed = {typed(10), SpeedScale::MPH};
  in.station_pressure = {typed(p), PressureScale::MB};
  in.humidity = humidity;
  return in;
}

HumidityReading percent(Extended rh) { return {typed(rh), HumidityScale::PERCENT}; }

// Air Stability at elevation z with a surface temperature t and dew point
// t_d (C) under a sea-level pressure p (mb); the upper-air readings do not
// enter the results compared here.
AirStabilityInputs air_stability_inputs(Extended z, Extended t, Extended t_d, Extended p) {
  AirStabilityInputs in;
  in.elevation = {typed(z), ElevationScale::METRES};
  in.surface_temperature = celsius(t);
  in.surface_dew_point = celsius(t_d);
  in.temperature_850 = celsius(15);
  in.dew_point_850 = celsius(10);
  in.temperature_700 = celsius(5);
  in.dew_point_700 = celsius(-2);
  in.temperature_500 = celsius(-15);
  in.sea_level_pressure = {typed(p), PressureScale::MB};
  return in;
}

// ---------------------------------------------------------------------------
// Grids and statistics.

// first, first + step, ... up to last, each value exact in decimal.
std::vector<Extended> steps(Extended first, Extended last, Extended step) {
  std::vector<Extended> values;
  const Extended count = round((last - first) / step);
  for (Extended i = 0; i <= count; i = i + 1) values.push_back(first + i * step);
  return values;
}

// A number as the tables print it: a true minus sign, and no sign on a zero.
std::string number(Extended v, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v.to_double());
  std::string s = text;
  if (s[0] != '-') return s;
  if (s.find_first_not_of("0.", 1) == std::string::npos) return s.substr(1);
  return "\u2212" + s.substr(1);
}

// The shortest text of a grid value: 0.5, 5, 1013.25.
std::string plain(Extended v) {
  std::string s = number(v, 2);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// One axis of a comparison's grid.
struct Axis {
  Extended first;
  Extended last;
  Extended step;
  const char* unit;  // with its separating space where one is written

  std::vector<Extended> values() const { return steps(first, last, step); }
  std::string text() const {
    if (first == last) return plain(first) + unit;
    return plain(first) + " to " + plain(last) + unit + " by " + plain(step);
  }
};

std::string ranges(std::initializer_list<Axis> axes, const std::string& more = "") {
  std::string text;
  for (const Axis& axis : axes) text += (text.empty() ? "" : ", ") + axis.text();
  return more.empty() ? text : text + ", " + more;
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
  std::vector<Extended> differences;
  Extended worst = -1;
  std::string worst_at;

  // The difference system - reference at one point; `where` names the point.
  void add(Extended system, Extended reference_value, const std::function<std::string()>& where) {
    const Extended d = abs(system - reference_value);
    differences.push_back(d);
    if (d > worst) {
      worst = d;
      worst_at = where();
    }
  }

  Extended median() const {
    std::vector<Extended> sorted = differences;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  }
  std::string with_unit(Extended v) const { return number(v, decimals) + " " + unit; }
};

std::string celsius_text(Extended c) { return number(c, 1) + " \u00b0C"; }
std::string percent_text(Extended rh) { return number(rh, 0) + " %"; }
std::string mb_text(Extended p) { return number(p, 0) + " mb"; }
std::string metres_text(Extended z) { return number(z, 0) + " m"; }

std::string place(Extended t, Extended rh) { return celsius_text(t) + ", " + percent_text(rh); }
std::string place(Extended t, Extended rh, const std::string& third) {
  return place(t, rh) + ", " + third;
}

// ---------------------------------------------------------------------------
// The comparisons.

const Axis TEMPERATURE{-30, 45, 0.5_ext, " \u00b0C"};
const Axis HUMIDITY{10, 100, 5, " %"};
const Axis LCL_PRESSURE{700, 1050, 50, " mb"};
const Axis DENSITY_PRESSURE{950, 1050, 50, " mb"};
const Axis ELEVATION{0, 3000, 10, " m"};
const Axis STATION_ELEVATION{0, 3000, 500, " m"};
const Axis WIND{5, 50, 1, " mph"};
const Axis COLD{-30, 10, 0.5_ext, " \u00b0C"};
const Axis HOT{27, 43, 0.5_ext, " \u00b0C"};
const Axis HUMID{40, 100, 5, " %"};

const std::vector<Extended> TEMPERATURES_C = TEMPERATURE.values();
const std::vector<Extended> HUMIDITIES = HUMIDITY.values();
const std::vector<Extended> STATION_ELEVATIONS_M = STATION_ELEVATION.values();

const char* const GOFF_GRATCH = "Goff\u2013Gratch, WMO form (Goff 1957)";
const char* const PSYCHROMETER = "Ventilated psychrometer (Ferrel 1886)";
const char* const HYPSOMETRIC = "Hypsometric, mean layer temperature with 6.5 K/km";

// A dew point (C) for air at t (C) and relative humidity rh, as a user types it.
Extended dew_point_for(Extended t, Extended rh) {
  return value(typed(defined(wmo_dew_point(t, rh), "the dew point of a grid point")));
}

// The pressure (mb) of the 1976 standard atmosphere at z, as a user types it.
Extended standard_pressure_for(Extended z) {
  return value(typed(us_standard_atmosphere_1976(z).pressure));
}

Comparison saturation_vapor_pressure() {
  Comparison c{"Saturation vapour pressure (Air Properties, Relative Humidity)",
               ranges({TEMPERATURE}), "mb", GOFF_GRATCH, 2};
  for (Extended t : TEMPERATURES_C) {
    const Real system =
        finished(calculate_relative_humidity(relative_humidity_inputs(t, t)), "Relative Humidity")
            .saturation_vapor_pressure;
    c.add(value(system), goff_gratch_vapor_pressure(t + ZERO_CELSIUS_K),
          [&] { return celsius_text(t); });
  }
  return c;
}

Comparison stability_vapor_pressure() {
  Comparison c{"Saturation vapour pressure (Air Stability; in no report, feeds its LCL)",
               ranges({TEMPERATURE}), "mb", GOFF_GRATCH, 3};
  for (Extended t : TEMPERATURES_C) {
    const Real system = poly_vapor_pressure(typed(t));
    c.add(value(system), goff_gratch_vapor_pressure(t + ZERO_CELSIUS_K),
          [&] { return celsius_text(t); });
  }
  return c;
}

Comparison relative_humidity() {
  Comparison c{"Relative humidity (Relative Humidity)", ranges({TEMPERATURE, HUMIDITY}), "points",
               "100 e(Td) / e_s(T), Goff\u2013Gratch (WMO)", 2};
  for (Extended t : TEMPERATURES_C) {
    for (Extended rh : HUMIDITIES) {
      const RelativeHumidityInputs in = relative_humidity_inputs(t, dew_point_for(t, rh));
      const Real system =
          finished(calculate_relative_humidity(in), "Relative Humidity").relative_humidity;
      c.add(value(system),
            References(RELATIVE_HUMIDITY_REFERENCES, in)["relative_humidity_wmo_pct"],
            [&] { return place(t, rh); });
    }
  }
  return c;
}

// The Air Properties results that follow from a relative-humidity reading.
struct FromHumidity {
  Comparison vapor_pressure;
  Comparison dew_point;
  Comparison wet_bulb;
  Comparison humiture;
  Comparison level;
};

FromHumidity air_properties() {
  const std::string range = ranges({TEMPERATURE, HUMIDITY, STATION_ELEVATION});
  FromHumidity c{
      {"Vapour pressure from a relative humidity (Air Properties)", range, "mb",
       "RH / 100 \u00d7 e_s(T), Goff\u2013Gratch (WMO)", 2},
      {"Dew point (Air Properties)", range, "K", "Goff\u2013Gratch (WMO), inverted", 2},
      {"Wet-bulb temperature (Air Properties)", range, "K", PSYCHROMETER, 2},
      {"Humiture (Air Properties)",
       ranges({HOT, HUMID}, "heat index up to 137 \u00b0F, " + STATION_ELEVATION.text()), "\u00b0F",
       "NWS heat index (Steadman; Rothfusz 1990, adjusted)", 2},
      {"Cond. level (Air Properties)", range, "ft", "Bolton (1980), eq. 22, dry adiabat", 0}};
  for (Extended t : TEMPERATURES_C) {
    for (Extended rh : HUMIDITIES) {
      for (Extended z : STATION_ELEVATIONS_M) {
        const AirPropertiesInputs in =
            air_properties_inputs(z, t, percent(rh), standard_pressure_for(z));
        const AirPropertiesResults r = finished(calculate_air_properties(in), "Air Properties");
        const References references(AIR_PROPERTIES_REFERENCES, in);
        const auto where = [&] { return place(t, rh, metres_text(z)); };
        c.vapor_pressure.add(value(r.vapor_pressure),
                             rh / 100 * goff_gratch_vapor_pressure(t + ZERO_CELSIUS_K), where);
        c.dew_point.add(value(r.dew_point_c), references["dew_point_wmo_c"], where);
        // The wet bulb of the calculator's own vapor pressure, at its pressure.
        c.wet_bulb.add(
            value(r.wet_bulb_c),
            defined(psychrometer_wet_bulb(t, value(r.vapor_pressure), value(r.standard.pressure)),
                    "the wet bulb"),
            where);
        // Where the regression holds: the region of Steadman's table it was fitted to.
        const Extended t_f = value(r.outdoor_f);
        const Extended heat_index = references["heat_index_nws_f"];
        if (t_f >= 80 && t_f <= 110 && rh >= 40 && heat_index <= 137) {
          c.humiture.add(value(r.humiture), heat_index, where);
        }
        const Extended t_k = t + ZERO_CELSIUS_K;
        const Extended rise =
            dry_adiabatic_rise(t_k, bolton_lcl_temperature_from_humidity(t_k, rh));
        c.level.add(value(r.condensation_level), rise / METRES_PER_FOOT, where);
      }
    }
  }
  return c;
}

Comparison wet_bulb_vapor_pressure() {
  Comparison c{"Vapour pressure from a wet-bulb reading (Air Properties)",
               ranges({TEMPERATURE, HUMIDITY, STATION_ELEVATION}), "mb", PSYCHROMETER, 3};
  for (Extended t : TEMPERATURES_C) {
    for (Extended rh : HUMIDITIES) {
      for (Extended z : STATION_ELEVATIONS_M) {
        const Extended p = value(standard_atmosphere(typed(z)).pressure);
        const Extended e = rh / 100 * goff_gratch_vapor_pressure(t + ZERO_CELSIUS_K);
        const Extended t_w = value(typed(defined(psychrometer_wet_bulb(t, e, p), "the wet bulb")));
        const AirPropertiesResults r = finished(calculate_air_properties(air_properties_inputs(
                                                    z, t, {typed(t_w), HumidityScale::WET_BULB_C})),
                                                "Air Properties");
        c.add(value(r.vapor_pressure),
              psychrometer_vapor_pressure(t, t_w, value(r.standard.pressure)),
              [&] { return place(t, rh, metres_text(z)); });
      }
    }
  }
  return c;
}

// The station pressure typed is the standard atmosphere's at the elevation;
// the humidity plays no part.
Comparison sea_level_pressure() {
  Comparison c{"Sea-level pressure (Air Properties)",
               ranges({TEMPERATURE, STATION_ELEVATION}, "the standard atmosphere's pressure typed"),
               "mb", HYPSOMETRIC, 2};
  for (Extended t : TEMPERATURES_C) {
    for (Extended z : STATION_ELEVATIONS_M) {
      const AirPropertiesInputs in =
          air_properties_inputs(z, t, percent(50), standard_pressure_for(z));
      const AirPropertiesResults r = finished(calculate_air_properties(in), "Air Properties");
      c.add(value(r.sea_level_pressure),
            References(AIR_PROPERTIES_REFERENCES, in)["sea_level_pressure_hypsometric_mb"],
            [&] { return celsius_text(t) + ", " + metres_text(z); });
    }
  }
  return c;
}

// At sea level, where the calculator takes 1013.25 mb whatever the station
// pressure typed.
Comparison air_density() {
  Comparison c{"Air density (Air Properties)",
               ranges({TEMPERATURE, HUMIDITY, DENSITY_PRESSURE}, "0 m"), "kg/m\u00b3",
               "Dry air and vapour at the station pressure", 3};
  for (Extended t : TEMPERATURES_C) {
    for (Extended rh : HUMIDITIES) {
      for (Extended p : DENSITY_PRESSURE.values()) {
        const AirPropertiesInputs in = air_properties_inputs(0, t, percent(rh), p);
        const AirPropertiesResults r = finished(calculate_air_properties(in), "Air Properties");
        c.add(value(r.air_density),
              References(AIR_PROPERTIES_REFERENCES, in)["air_density_station_kg_m3"],
              [&] { return place(t, rh, mb_text(p)); });
      }
    }
  }
  return c;
}

Comparison standard_atmosphere_pressure() {
  Comparison c{"Standard-atmosphere pressure (Air Properties; in no report, feeds its moisture)",
               ranges({ELEVATION}), "mb", "U.S. Standard Atmosphere, 1976", 3};
  for (Extended z : ELEVATION.values()) {
    const StandardAtmosphere system = standard_atmosphere(typed(z));
    c.add(value(system.pressure), us_standard_atmosphere_1976(z).pressure,
          [&] { return metres_text(z); });
  }
  return c;
}

Comparison windchill() {
  Comparison c{"Windchill (Windchill, Air Properties)", ranges({COLD, WIND}), "\u00b0F",
               "NWS wind chill index (2001)", 2};
  for (Extended t : COLD.values()) {
    for (Extended v : WIND.values()) {
      const WindchillInputs in = windchill_inputs(t, v);
      const WindchillResults r = finished(calculate_windchill(in), "Windchill");
      c.add(value(r.windchill), References(WINDCHILL_REFERENCES, in)["windchill_nws2001_f"],
            [&] { return celsius_text(t) + ", " + number(v, 0) + " mph"; });
    }
  }
  return c;
}

Comparison temperature_humidity_index() {
  Comparison c{"T.H.I. (Temperature Humidity, Air Properties)", ranges({TEMPERATURE, HUMIDITY}),
               "\u00b0F", "Thom (1959), wet bulb at 1013.25 mb", 2};
  for (Extended t : TEMPERATURES_C) {
    for (Extended rh : HUMIDITIES) {
      const TemperatureHumidityResults r =
          finished(calculate_temperature_humidity({celsius(t), typed(rh)}), "Temperature Humidity");
      const Extended e = rh / 100 * goff_gratch_vapor_pressure(t + ZERO_CELSIUS_K);
      const Extended t_w = defined(psychrometer_wet_bulb(t, e, 1013.25_ext), "the wet bulb");
      c.add(value(r.index), thom_discomfort_index(value(r.temperature), reference_fahrenheit(t_w)),
            [&] { return place(t, rh); });
    }
  }
  return c;
}

// Under a sea-level pressure of 1013.25 mb: the difference scales with it.
Comparison station_pressure() {
  const Axis elevations{500, 3000, 500, " m"};
  Comparison c{"Station pressure (Air Stability)",
               ranges({TEMPERATURE, HUMIDITY, elevations}, "1013.25 mb at sea level"), "mb",
               HYPSOMETRIC, 2};
  for (Extended t : TEMPERATURES_C) {
    for (Extended rh : HUMIDITIES) {
      const Extended t_d = dew_point_for(t, rh);
      for (Extended z : elevations.values()) {
        const AirStabilityInputs in = air_stability_inputs(z, t, t_d, 1013.25_ext);
        const AirStabilityResults s = finished(calculate_air_stability(in), "Air Stability");
        c.add(value(s.station_pressure_mb),
              References(AIR_STABILITY_REFERENCES, in)["station_pressure_hypsometric_mb"],
              [&] { return place(t, rh, metres_text(z)); });
      }
    }
  }
  return c;
}

// At elevation 0, where the station pressure is the sea-level pressure typed.
std::vector<Comparison> lcl() {
  const std::string range = ranges({TEMPERATURE, HUMIDITY, LCL_PRESSURE}, "0 m");
  Comparison temperature{"LCL temperature (Air Stability)", range, "K", "Bolton (1980), eq. 15", 2};
  Comparison pressure{"LCL pressure (Air Stability)", range, "mb",
                      "Bolton (1980), eq. 15 and Poisson", 2};
  for (Extended t : TEMPERATURES_C) {
    for (Extended rh : HUMIDITIES) {
      const Extended t_d = dew_point_for(t, rh);
      for (Extended p : LCL_PRESSURE.values()) {
        const AirStabilityInputs in = air_stability_inputs(0, t, t_d, p);
        const AirStabilityResults s = finished(calculate_air_stability(in), "Air Stability");
        const References references(AIR_STABILITY_REFERENCES, in);
        const auto where = [&] { return place(t, rh, mb_text(p)); };
        temperature.add(value(s.lcl_temperature_c), references["lcl_bolton_c"], where);
        pressure.add(value(s.lcl_pressure_mb), references["lcl_bolton_mb"], where);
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
      {" \u00b0", "\\~\\(de"}, {" %", "\\~%"},      {"\u2212", "\\(mi"}, {"\u2013", "\\(en"},
      {"\u00b0", "\\(de"},     {"\u00d7", "\\(mu"}, {"\u00b3", "\\(S3"}, {"-", "\\-"}};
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

  FromHumidity from_humidity = air_properties();
  std::vector<Comparison> lcls = lcl();
  std::vector<Comparison> all;
  all.push_back(saturation_vapor_pressure());
  all.push_back(relative_humidity());
  all.push_back(std::move(from_humidity.vapor_pressure));
  all.push_back(std::move(from_humidity.dew_point));
  all.push_back(std::move(from_humidity.wet_bulb));
  all.push_back(wet_bulb_vapor_pressure());
  all.push_back(sea_level_pressure());
  all.push_back(air_density());
  all.push_back(windchill());
  all.push_back(std::move(from_humidity.humiture));
  all.push_back(temperature_humidity_index());
  all.push_back(std::move(from_humidity.level));
  all.push_back(station_pressure());
  all.push_back(std::move(lcls[0]));
  all.push_back(std::move(lcls[1]));
  all.push_back(standard_atmosphere_pressure());
  all.push_back(stability_vapor_pressure());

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
