#include "arith/fault.h"
#include "dialogues/dialogues.h"
#include "formulas/stability_thermodynamics.h"
#include "dialogues/elevation.h"
#include "formulas/units.h"
#include "dialogues/end_prompt.h"

namespace tarnwick {
namespace {

constexpr int FAHRENHEIT = 1;
constexpr int CELSIUS = 2;
constexpr int INCHES = 1;
constexpr int MILLIBARS = 2;

// Surface readings are kept in F and upper-air readings in C, whatever the
// scale they were typed on.
Real read_surface_temperature(Console& console, const char* prompt, Real scale) {
  Real value = console.prompt_number(prompt);
  if (scale == CELSIUS) {
    FaultSite site{"surface reading"};
    value = celsius_to_fahrenheit(value);
  }
  return value;
}

Real read_upper_air_temperature(Console& console, const char* prompt, Real scale) {
  Real value = console.prompt_number(prompt);
  if (scale == FAHRENHEIT) {
    FaultSite site{"upper-air reading"};
    value = fahrenheit_to_celsius(value);
  }
  return value;
}

StabilityInputs read_stability_inputs(Console& console) {
  StabilityInputs in;
  in.elevation = read_elevation(console);

  console.write_line("1 - Fahrenheit");
  console.write_line("2 - Celcius");
  Real scale;
  do {
    scale = console.prompt_number("Enter Temperature Scale Choice");
  } while (scale != FAHRENHEIT && scale != CELSIUS);

  in.surface_temperature = read_surface_temperature(console, "Surface Temperature Value", scale);
  in.surface_dew_point = read_surface_temperature(console, "Surface Dew Point Value", scale);
  in.temperature_850 = read_upper_air_temperature(console, "850 Mb Temperature Value", scale);
  in.dew_point_850 = read_upper_air_temperature(console, "850 Mb Dew Point Value", scale);
  in.temperature_700 = read_upper_air_temperature(console, "700 Mb Temperature Value", scale);
  in.dew_point_700 = read_upper_air_temperature(console, "700 Mb Dep Point Value", scale);
  in.temperature_500 = read_upper_air_temperature(console, "500 Mb Temperature Value", scale);

  Real pressure_scale;
  do {
    console.write_line("1 - Inches Of Mercury");
    console.write_line("2 - Millibars of Mercury");
    pressure_scale = console.prompt_number("Enter Pressure Scale Choice");
  } while (pressure_scale != INCHES && pressure_scale != MILLIBARS);

  in.sea_level_pressure = console.prompt_number("Mean Sea Level Pressure Value");
  if (pressure_scale != MILLIBARS) {
    FaultSite site{"sea-level pressure"};
    in.sea_level_pressure = inhg_to_mb(in.sea_level_pressure);
  }
  return in;
}

// Each value is stored as a Real just before its line is written.
void write_stability_report(Console& console, const StabilityInputs& in,
                            const StabilityResults& out) {
  FaultSite site{"stability report"};
  console.clear_screen();
  console.write_line("");
  console.write_line("                  ATMOSPHERIC STABILITY");
  console.write_line("");
  console.write_line("");
  Real second = celsius_to_fahrenheit(out.surface_temperature);
  console.write_formatted("Temperature           ###.## C   ###.## F",
                          {out.surface_temperature, second});
  second = celsius_to_fahrenheit(out.surface_dew_point);
  console.write_formatted("Dew Point             ###.## C   ###.## F",
                          {out.surface_dew_point, second});
  second = mb_to_inhg(in.sea_level_pressure);
  console.write_formatted("Sea Level Pressure   ####.## mb   ##.## in",
                          {in.sea_level_pressure, second});
  second = mb_to_inhg(out.station_pressure);
  console.write_formatted("Station Pressure     ####.## mb   ##.## in",
                          {out.station_pressure, second});
  Real first = out.mixing_ratio * 1000;
  console.write_formatted("Mixing Ratio(ppt)      ##.## g/kg", {first});
  // Kelvin to Celsius to Fahrenheit in one expression, rounded once.
  first = out.lcl_temperature - STABILITY_KELVIN_OFFSET;
  second = celsius_to_fahrenheit(out.lcl_temperature - STABILITY_KELVIN_OFFSET);
  console.write_formatted("Lcl Temperature       ###.## C   ###.## F", {first, second});
  second = mb_to_inhg(out.lcl_pressure);
  console.write_formatted("Lcl Pressure         ####.## mb   ##.## in", {out.lcl_pressure, second});
  first = out.parcel_temperature - STABILITY_KELVIN_OFFSET;
  second = celsius_to_fahrenheit(out.parcel_temperature - STABILITY_KELVIN_OFFSET);
  console.write_formatted("Parcel Temperature    ###.## C   ###.## F", {first, second});
  console.write_formatted("Lifted Index          ###.##", {out.lifted_index});
  console.write_formatted("K-Index               ###.##", {out.k_index});
}

}  // namespace

void run_air_stability(Console& console) {
  console.clear_screen();
  // Another run starts here, below the last report.
  for (;;) {
    const StabilityInputs in = read_stability_inputs(console);
    const StabilityResults out = compute_stability(in);
    write_stability_report(console, in, out);
    console.write_line("");
    console.write_line("");
    if (run_end_prompt(console) == EndOfRun::MAIN_MENU) return;
  }
}

}  // namespace tarnwick
