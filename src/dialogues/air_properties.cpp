#include "formulas/standard_atmosphere.h"

#include "dialogues/dialogues.h"
#include "formulas/comfort.h"
#include "dialogues/elevation.h"
#include "formulas/moisture.h"
#include "formulas/units.h"
#include "dialogues/end_prompt.h"

namespace tarnwick {
namespace {

constexpr Real SEA_LEVEL_TEMPERATURE{288.15F};  // K
constexpr Real LAPSE_RATE{0.0065F};             // K/m
constexpr Real SEA_LEVEL_PRESSURE{1013.25F};    // mb
constexpr Real PRESSURE_EXPONENT{5.25588F};
constexpr Real VIRTUAL_TEMPERATURE_FACTOR{0.61F};
constexpr Real GAS_CONSTANT{2.87F};  // dry air, in units that give kg/m3 from mb
constexpr int FEET_PER_DEGREE_OF_DEPRESSION = 400;
constexpr int SEA_LEVEL_REDUCTION_DIVISOR = 221;

// Every working value of one run, all zero at its start. The wet-bulb
// temperature stays 0 unless a wet-bulb reading sets it; 0 then means
// "solve for it".
struct AirProperties {
  Real choice;
  Real elevation;  // m
  StandardAtmosphere standard;
  Real outdoor;              // K, Celsius from the report on
  Real outdoor_f;            // F
  Real indoor;               // K; F and back on the report
  Real saturation_pressure;  // e_s, mb
  Real saturation_ratio;     // w_s, g/kg
  Real wind_speed;           // mph
  Real station_pressure;     // mb
  Real reading;              // %, F or C
  Real wet_bulb;             // K, then C on the report
  Real wet_bulb_f;
  Real vapor_pressure;  // e, mb
  Real ratio;           // w, g/kg
  Real humidity;        // RH, %
  Real dew_point;       // K, then C on the report
  Real dew_point_f;
  Real condensation_level;   // ft
  Real virtual_temperature;  // K
  Real air_density;          // kg/m3
  Real vapour_density;       // kg/m3
  Real windchill;            // F
  Real humiture;             // F
  Real index;                // F
  Real elevation_feet;
  Real log_station_pressure;
  Real sea_level_pressure;  // mb
};

void read_temperatures(Console& console, AirProperties& v) {
  for (;;) {
    console.write_line("1 - Dry bulb Temperature (F)");
    console.write_line("2 - Dry Bulb Temperature (C)");
    v.choice = console.prompt_number("Enter Temperature Scale Choice");
    v.outdoor = console.prompt_number("Outdoor Temperature Value");
    v.indoor = console.prompt_number("Indoor Temperature Value");
    console.write_line("");
    if (v.choice == 1) {
      FaultSite site{"temperature"};
      v.outdoor = fahrenheit_to_celsius(v.outdoor);
      v.indoor = fahrenheit_to_celsius(v.indoor);
      break;
    }
    if (v.choice == 2) break;
  }
  FaultSite site{"saturation vapour pressure"};
  v.outdoor = v.outdoor + KELVIN_OFFSET;
  v.indoor = v.indoor + KELVIN_OFFSET;
  v.saturation_pressure = saturation_vapor_pressure(v.outdoor);
  v.saturation_ratio = mixing_ratio(v.saturation_pressure, v.standard.pressure);
}

// A rejected answer writes the two lines again straight below the last prompt.
void read_wind(Console& console, AirProperties& v) {
  for (;;) {
    console.write_line("1 - Wind Speed (Mph)");
    console.write_line("2 - Wind Speed (Km/h)");
    v.choice = console.prompt_number("Enter Wind Speed Scale Choice");
    v.wind_speed = console.prompt_number("Wind Speed Value");
    if (v.choice == 2) v.wind_speed = kmh_to_mph(v.wind_speed);
    if (v.choice > 2) continue;
    if (v.wind_speed < 0) continue;
    return;
  }
}

// The step opens with its own blank line, so a repeat stands two lines lower.
void read_pressure(Console& console, AirProperties& v) {
  for (;;) {
    console.write_line("");
    console.write_line("1 - Station Pressure (in)");
    console.write_line("2 - Station Pressure (mb)");
    v.choice = console.prompt_number("Enter Pressure Scale Choice");
    v.station_pressure = console.prompt_number("Station Pressure Value");
    console.write_line("");
    if (v.choice == 1) {
      FaultSite site{"station pressure"};
      v.station_pressure = inhg_to_mb(v.station_pressure);
    }
    if (v.choice > 2) continue;
    if (v.station_pressure < 0) continue;
    return;
  }
}

void read_humidity(Console& console, AirProperties& v) {
  for (;;) {
    console.write_line("1 - Relative Humidity (%)");
    console.write_line("2 - Wet-Bulb Temperature (F)");
    console.write_line("3 - Wet-Bulb Temperature (C)");
    v.choice = console.prompt_number("Enter Menu Choice");
    v.reading = console.prompt_number("Reading Value");
    if (v.choice == 1) {
      FaultSite site{"vapour pressure"};
      v.ratio = (v.reading * v.saturation_ratio) / 100;
      v.vapor_pressure = vapor_pressure_from_mixing_ratio(v.ratio, v.standard.pressure);
      return;
    }
    if (v.choice > 3) continue;
    // Every other choice up to 3 reads a wet bulb, in Fahrenheit only for 2.
    FaultSite site{"vapour pressure"};
    if (v.choice == 2) v.reading = fahrenheit_to_celsius(v.reading);
    v.wet_bulb = v.reading + KELVIN_OFFSET;
    v.vapor_pressure = vapor_pressure_from_wet_bulb(v.outdoor, v.wet_bulb, v.standard.pressure);
    return;
  }
}

void derive(AirProperties& v) {
  const Real p = v.standard.pressure;
  {
    FaultSite site{"mixing ratio"};
    v.ratio = mixing_ratio(v.vapor_pressure, p);
    v.humidity = relative_humidity(v.ratio, v.saturation_ratio);
  }
  {
    FaultSite site{"dew point"};
    v.dew_point = dew_point_kelvin(v.vapor_pressure);
    v.condensation_level = (v.outdoor - v.dew_point) * FEET_PER_DEGREE_OF_DEPRESSION;
  }
  if (v.wet_bulb == 0) {
    FaultSite site{"wet-bulb temperature"};
    v.wet_bulb = solve_wet_bulb(v.outdoor, v.dew_point, v.vapor_pressure, p);
  }
  FaultSite site{"air density"};
  v.virtual_temperature = ((VIRTUAL_TEMPERATURE_FACTOR * v.ratio) / 1000 + 1) * v.outdoor;
  v.air_density = p / (v.virtual_temperature * GAS_CONSTANT);
  v.vapour_density = v.air_density / (1000 / v.ratio + 1);
}

// A second field worked out as its line is written is stored first, like
// every value a report line shows.
void write_report(Console& console, AirProperties& v) {
  console.clear_screen();
  console.write_line("Prevailing Air Properties");
  console.write_line("");
  if (v.vapor_pressure > v.saturation_pressure) {
    console.write_line("State is supersaturated");
    console.write_line("");
  }
  {
    FaultSite site{"temperature"};
    v.outdoor = v.outdoor - KELVIN_OFFSET;
    v.outdoor_f = celsius_to_fahrenheit(v.outdoor);
  }
  console.write_formatted("Temperature        ####.## F        ###.## C", {v.outdoor_f, v.outdoor});
  v.windchill = windchill_f(v.outdoor_f, v.wind_speed);
  {
    FaultSite site{"indoor temperature"};
    v.indoor = v.indoor - KELVIN_OFFSET;
    v.indoor = celsius_to_fahrenheit(v.indoor);
    console.write_formatted("Indoor Temp.       ####.## F        ###.## C",
                            {v.indoor, Real(fahrenheit_to_celsius(v.indoor))});
    // Back to kelvin, every step stored, for the sea-level pressure.
    v.indoor = fahrenheit_to_celsius(v.indoor);
    v.indoor = v.indoor + KELVIN_OFFSET;
  }
  {
    FaultSite site{"dew point"};
    v.dew_point = v.dew_point - KELVIN_OFFSET;
    v.dew_point_f = celsius_to_fahrenheit(v.dew_point);
  }
  console.write_formatted("Dew Point          ####.## F        ###.## C",
                          {v.dew_point_f, v.dew_point});
  {
    FaultSite site{"wet-bulb temperature"};
    v.wet_bulb = v.wet_bulb - KELVIN_OFFSET;
    v.wet_bulb_f = celsius_to_fahrenheit(v.wet_bulb);
  }
  console.write_formatted("Wet-bulb temp.     ####.## F        ###.## C",
                          {v.wet_bulb_f, v.wet_bulb});
  {
    FaultSite site{"windchill"};
    console.write_formatted("Windchill          ####.## F       ####.## C",
                            {v.windchill, Real(fahrenheit_to_celsius(v.windchill))});
  }
  {
    FaultSite site{"wind speed"};
    console.write_formatted("Wind speed          ###.## mph     ####.## km/h",
                            {v.wind_speed, Real(mph_to_kmh(v.wind_speed))});
  }
  {
    // Reduced with the indoor temperature, through the stored common logarithm.
    FaultSite site{"sea-level pressure"};
    v.elevation_feet = metres_to_feet(v.elevation);
    v.log_station_pressure = log(v.station_pressure) * (1 / log(10));
    v.sea_level_pressure = pow(
        10, (v.elevation_feet / (SEA_LEVEL_REDUCTION_DIVISOR * v.indoor)) + v.log_station_pressure);
    console.write_formatted("Station pressure   ####.## mb        ##.## in",
                            {v.station_pressure, Real(mb_to_inhg(v.station_pressure))});
    console.write_formatted("Sea-level pressure ####.## mb        ##.## in",
                            {v.sea_level_pressure, Real(mb_to_inhg(v.sea_level_pressure))});
  }
  console.write_formatted("Vapor pressure       ##.## prev      ##.## sat",
                          {v.vapor_pressure, v.saturation_pressure});
  v.humiture = humiture(v.outdoor_f, v.vapor_pressure);
  console.write_formatted("Mixing ratio(ppt)    ##.## prev      ##.## sat",
                          {v.ratio, v.saturation_ratio});
  console.write_formatted("Relative humidity   ###.## (percent)", {v.humidity});
  v.index = temperature_humidity_index(v.outdoor_f, v.humidity);
  console.write_formatted("T.H.I.             ####.##", {v.index});
  console.write_formatted("Humiture           ####.##", {v.humiture});
  {
    FaultSite site{"condensation level"};
    console.write_formatted("Cond. level       #####.## (ft)   #####.## (m)",
                            {v.condensation_level, Real(feet_to_metres(v.condensation_level))});
  }
  console.write_formatted("Air density          ##.##(kg/cu m)", {v.air_density});
  console.write_formatted("W.V. density         ##.##(kg.cu m)", {v.vapour_density});
  console.write_line("");
  console.write_line("");
}

}  // namespace

StandardAtmosphere standard_atmosphere(Real elevation) {
  FaultSite site{"standard atmosphere"};
  StandardAtmosphere standard;
  standard.temperature = SEA_LEVEL_TEMPERATURE - LAPSE_RATE * elevation;
  standard.pressure =
      pow(standard.temperature / SEA_LEVEL_TEMPERATURE, PRESSURE_EXPONENT) * SEA_LEVEL_PRESSURE;
  return standard;
}

// Only the entry from the main menu clears the screen: another run continues
// below the previous report.
void run_air_properties(Console& console) {
  console.clear_screen();
  do {
    AirProperties v;
    v.elevation = read_elevation(console);
    v.standard = standard_atmosphere(v.elevation);
    read_temperatures(console, v);
    read_wind(console, v);
    read_pressure(console, v);
    read_humidity(console, v);
    derive(v);
    write_report(console, v);
  } while (run_end_prompt(console) == EndOfRun::ANOTHER_RUN);
}

}  // namespace tarnwick
