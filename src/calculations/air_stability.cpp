/*
 * Takes a sounding from typed readings to the lifted index and K-index in three stages.
 * `reading_step` fills `converted` with the units the physics expects, `thermodynamics_step` works
 * upward from the surface to 500 mb and leaves its in-between values in the results, and
 * `report_step` derives the displayed units from those. `air_stability_step` picks the stage by
 * comparing enumerators, so the order of the step enum is part of the logic. Within the
 * thermodynamics each step reads what earlier ones stored, so they must run in sequence.
 */
#include "calculations/air_stability.h"

#include "arith/bounded.h"
#include "formulas/stability_thermodynamics.h"
#include "formulas/units.h"

namespace tarnwick {
namespace {

using Step = AirStabilityStep;

constexpr Real EPSILON{0.622F};  // dry air over water vapor
constexpr Real HALF{0.5F};
constexpr Real LAPSE_RATE{0.0065F};  // K per m
constexpr Real GRAVITY{-9.8F};       // negative: the pressure falls with height
constexpr Real TARGET_PRESSURE{500.0F};
constexpr Real THOUSAND_MB{1000.0F};
constexpr Real LATENT_HEAT_AT_ZERO{597.3F};     // cal per g
constexpr Real LATENT_HEAT_FALL{0.283F};        // cal per g per K
constexpr Real VAPOR_GAS_CONSTANT{0.11023F};    // cal per g per K
constexpr Real VAPOR_PRESSURE_AT_273{6.1078F};  // mb
constexpr Real SPECIFIC_HEAT_CAL{0.24F};        // cal per g per K
// 0.622 * 6.1078 / 0.24 and 2/7, both at double precision.
constexpr double MIXING_FACTOR = 15.829382;
// Kept as doubles and widened through `from_double`, because narrowing the mixing factor to a Real
// can change the last digits of `b`.
constexpr double DRY_EXPONENT = 0.285714286;

// Surface readings are kept in F and upper-air readings in C, whatever the
// scale they were typed on.
Real surface_fahrenheit(TemperatureReading reading) {
  // A Fahrenheit reading passes through unchanged; 25 C becomes 77 F.
  if (reading.scale != TemperatureScale::CELSIUS) return reading.value;
  FaultSite site{"surface reading"};
  return celsius_to_fahrenheit(reading.value);
}

Real upper_air_celsius(TemperatureReading reading) {
  if (reading.scale != TemperatureScale::FAHRENHEIT) return reading.value;
  FaultSite site{"upper-air reading"};
  return fahrenheit_to_celsius(reading.value);
}

Real sea_level_millibars(PressureReading reading) {
  // Readings already in millibars are not touched, so they pick up no conversion rounding.
  if (reading.scale == PressureScale::MB) return reading.value;
  FaultSite site{"sea-level pressure"};
  return inhg_to_mb(reading.value);
}

// Each reading in the unit the thermodynamics take it in.
void reading_step(const AirStabilityInputs& in, AirStabilityResults& r, Step step) {
  StabilityInputs& c = r.converted;
  switch (step) {
    case Step::ELEVATION:
      c.elevation = elevation_metres(in.elevation);
      break;
    case Step::SURFACE_TEMPERATURE:
      c.surface_temperature = surface_fahrenheit(in.surface_temperature);
      break;
    case Step::SURFACE_DEW_POINT:
      c.surface_dew_point = surface_fahrenheit(in.surface_dew_point);
      break;
    case Step::TEMPERATURE_850:
      c.temperature_850 = upper_air_celsius(in.temperature_850);
      break;
    case Step::DEW_POINT_850:
      c.dew_point_850 = upper_air_celsius(in.dew_point_850);
      break;
    case Step::TEMPERATURE_700:
      c.temperature_700 = upper_air_celsius(in.temperature_700);
      break;
    case Step::DEW_POINT_700:
      c.dew_point_700 = upper_air_celsius(in.dew_point_700);
      break;
    case Step::TEMPERATURE_500:
      c.temperature_500 = upper_air_celsius(in.temperature_500);
      break;
    case Step::SEA_LEVEL_PRESSURE:
      c.sea_level_pressure = sea_level_millibars(in.sea_level_pressure);
      break;
    // The steps of the other stages do nothing here; the caller routes them elsewhere.
    default:
      break;
  }
}

// The thermodynamics, one step at a time from the surface up to 500 mb.
void thermodynamics_step(AirStabilityResults& r, Step step) {
  const StabilityInputs& in = r.converted;
  StabilityResults& out = r.stability;
  switch (step) {
    case Step::SURFACE_KELVIN: {
      FaultSite site{"surface temperatures"};
      // A surface reading typed in Celsius has gone to Fahrenheit and now comes back, with a
      // stored value at each turn.
      out.surface_temperature = fahrenheit_to_celsius(in.surface_temperature);
      out.surface_dew_point = fahrenheit_to_celsius(in.surface_dew_point);
      // The stability code uses its own Kelvin offset, and `report_step` subtracts the same one.
      // Mixing in another offset would shift the displayed temperatures.
      r.surface_k = out.surface_temperature + STABILITY_KELVIN_OFFSET;
      r.dew_point_k = out.surface_dew_point + STABILITY_KELVIN_OFFSET;
      break;
    }
    case Step::STATION_PRESSURE: {
      // Reduced from sea level under a lapse rate of 0.0065 K per metre, with
      // the mean of the surface temperature and dew point.
      FaultSite site{"station pressure"};
      const Real mean_surface = (r.surface_k + r.dew_point_k) * HALF;
      // The lapse rate extends the mean surface temperature down to sea level, and `layer`
      // averages the two ends. For 80 F, 60 F and 200 m the mean is 294.27 K, sea level 295.57 K
      // and the layer 294.92 K.
      const Real sea_level = LAPSE_RATE * in.elevation + mean_surface;
      const Real layer = (sea_level + mean_surface) * HALF;
      const Real x = (GRAVITY * in.elevation) / (DRY_AIR_GAS_CONSTANT * layer);
      // The power is negative for a station above sea level: about -0.0232 in that example, which
      // takes 1013.25 mb to 990.06 mb. At zero elevation it is zero and the sea-level pressure
      // comes back unchanged.
      out.station_pressure =
          stored([](auto power, auto p) { return exp(power) * p; }, x, in.sea_level_pressure);
      break;
    }
    case Step::MIXING_RATIO: {
      r.vapor_pressure = poly_vapor_pressure(out.surface_dew_point);
      FaultSite site{"mixing ratio"};
      // In kg per kg: 17.66 mb of vapor at 990.06 mb gives about 0.0113. A station pressure equal
      // to the vapor pressure faults here as a division by zero.
      out.mixing_ratio = (EPSILON * r.vapor_pressure) / (out.station_pressure - r.vapor_pressure);
      break;
    }
    case Step::LCL_TEMPERATURE: {
      {
        FaultSite site{"condensation level"};
        // w * p / (EPSILON + w) recovers the surface vapor pressure. Dividing it by T ^ (1 /
        // kappa) leaves a constant that holds while the air rises dry with its mixing ratio
        // unchanged.
        r.lcl_constant =
            stored([](auto w, auto p, auto t,
                      auto inverse) { return (w * p) / ((EPSILON + w) * pow(t, inverse)); },
                   out.mixing_ratio, out.station_pressure, r.surface_k, inverse_kappa());
      }
      // The trace records the passes made and whether the bracketing search had to take over from
      // Newton's method. If no level can be found, the fault stops the chain at this step.
      out.lcl_temperature = solve_lcl_temperature(r.lcl_constant, r.dew_point_k, &r.lcl_solver);
      break;
    }
    case Step::LCL_PRESSURE: {
      FaultSite site{"condensation level pressure"};
      // The temperature the surface air would have if brought dry to 1000 mb; `theta_e` scales it
      // up later.
      r.potential_temperature =
          stored([](auto p, auto exponent, auto t) { return pow(THOUSAND_MB / p, exponent) * t; },
                 out.station_pressure, kappa(), r.surface_k);
      // The same dry relation solved for pressure: cooling from 299.83 K to 286.20 K takes 990.06
      // mb to 841.34 mb. A dew point above the surface temperature gives a level below the
      // station, with a higher pressure.
      out.lcl_pressure =
          stored([](auto t, auto surface, auto exponent,
                    auto p) { return pow(t / surface, exponent) * p; },
                 out.lcl_temperature, r.surface_k, inverse_kappa(), out.station_pressure);
      break;
    }
    case Step::SATURATED_ASCENT: {
      // The latent heat, in cal per g, stays that of the LCL for the whole
      // ascent.
      FaultSite site{"saturated ascent"};
      const Real target = TARGET_PRESSURE;
      r.temperature_500_k = in.temperature_500 + STABILITY_KELVIN_OFFSET;
      // An LCL at 13.04 C gives 597.3 - 13.04 * 0.283 = 593.61 cal per g, and so a `lambda` of
      // about 5385 K and a `b` of about 18.79.
      const Real latent_heat =
          LATENT_HEAT_AT_ZERO - (out.lcl_temperature - STABILITY_KELVIN_OFFSET) * LATENT_HEAT_FALL;
      r.lambda = latent_heat / VAPOR_GAS_CONSTANT;
      r.b = (latent_heat * Ext::from_double(MIXING_FACTOR)) / target;
      // Uses the exponential law instead of the polynomial of the MIXING_RATIO step, so that it
      // matches the vapor pressure in the parcel equation.
      const Real lcl_vapor_pressure = stored(
          [](auto t, auto lambda) {
            return exp((RECIPROCAL_273 - 1 / t) * lambda) * VAPOR_PRESSURE_AT_273;
          },
          out.lcl_temperature, r.lambda);
      // Worked out afresh from the LCL values, not copied from `out.mixing_ratio`, so the two can
      // differ slightly.
      const Real lcl_mixing_ratio =
          (EPSILON * lcl_vapor_pressure) / (out.lcl_pressure - lcl_vapor_pressure);
      // Adds the warming from condensing the vapor to the potential temperature, giving 331.88 K
      // in the worked example.
      r.theta_e =
          stored([](auto heat, auto w, auto t,
                    auto theta) { return exp((heat * w) / (SPECIFIC_HEAT_CAL * t)) * theta; },
                 latent_heat, lcl_mixing_ratio, out.lcl_temperature, r.potential_temperature);
      // Depends on the target pressure alone: 2 ^ (2/7) is about 1.219 for any sounding.
      r.c = stored(
          [](auto p) {
            using Number = decltype(p);
            return pow(THOUSAND_MB / p, Number::from_double(DRY_EXPONENT));
          },
          target);
      break;
    }
    case Step::PARCEL_TEMPERATURE:
      // Finds the temperature T where c * T * exp(b * e / T) equals `theta_e`, with e the
      // saturation vapor pressure at T. The constants must therefore all come from the same
      // ascent.
      out.parcel_temperature = solve_parcel_temperature(out.lcl_temperature, r.lambda, r.b, r.c,
                                                        r.theta_e, &r.parcel_solver);
      break;
    case Step::INDICES: {
      FaultSite site{"stability indices"};
      // Surroundings minus parcel, so a negative value means the parcel is warmer: 258.16 - 263.13
      // = -4.97.
      out.lifted_index = r.temperature_500_k - out.parcel_temperature;
      // Uses upper-air readings alone. With 15 and 10 C at 850 mb, 5 and -2 C at 700 mb and -15 C
      // at 500 mb it is 30 + (10 - 7) = 33.
      out.k_index = (in.temperature_850 - in.temperature_500) +
                    (in.dew_point_850 - (in.temperature_700 - in.dew_point_700));
      break;
    }
    default:
      break;
  }
}

// Each second field is stored as a Real just before its line is written.
void report_step(AirStabilityResults& r, Step step) {
  FaultSite site{"stability report"};
  const StabilityResults& out = r.stability;
  switch (step) {
    case Step::TEMPERATURE_LINE:
      r.surface_temperature_c = out.surface_temperature;
      // Converted from the computed Celsius value, not copied from the reading in `converted`.
      r.surface_temperature_f = celsius_to_fahrenheit(out.surface_temperature);
      break;
    case Step::DEW_POINT_LINE:
      r.surface_dew_point_c = out.surface_dew_point;
      r.surface_dew_point_f = celsius_to_fahrenheit(out.surface_dew_point);
      break;
    case Step::SEA_LEVEL_PRESSURE_LINE:
      r.sea_level_pressure_mb = r.converted.sea_level_pressure;
      r.sea_level_pressure_in = mb_to_inhg(r.converted.sea_level_pressure);
      break;
    case Step::STATION_PRESSURE_LINE:
      r.station_pressure_mb = out.station_pressure;
      r.station_pressure_in = mb_to_inhg(out.station_pressure);
      break;
    case Step::MIXING_RATIO_LINE:
      // From kg per kg to g/kg, so 0.0113 is shown as 11.30.
      r.mixing_ratio = out.mixing_ratio * 1000;
      break;
    case Step::LCL_TEMPERATURE_LINE:
      // Kelvin to Celsius to Fahrenheit in one expression, rounded once.
      r.lcl_temperature_c = out.lcl_temperature - STABILITY_KELVIN_OFFSET;
      r.lcl_temperature_f = celsius_to_fahrenheit(out.lcl_temperature - STABILITY_KELVIN_OFFSET);
      break;
    case Step::LCL_PRESSURE_LINE:
      r.lcl_pressure_mb = out.lcl_pressure;
      r.lcl_pressure_in = mb_to_inhg(out.lcl_pressure);
      break;
    case Step::PARCEL_TEMPERATURE_LINE:
      r.parcel_temperature_c = out.parcel_temperature - STABILITY_KELVIN_OFFSET;
      r.parcel_temperature_f =
          celsius_to_fahrenheit(out.parcel_temperature - STABILITY_KELVIN_OFFSET);
      // Both indices are copied with the parcel temperature because their report lines wait for
      // the same step.
      r.lifted_index = out.lifted_index;
      r.k_index = out.k_index;
      break;
    default:
      break;
  }
}

}  // namespace

bool air_stability_step(const AirStabilityInputs& in, AirStabilityResults& r,
                        AirStabilityStep step) noexcept {
  return detail::run_step(r, step, [&] {
    // Each comparison names the last step of its stage. A new step must be placed inside the right
    // range of the enum, or it falls into a `default` branch and does nothing.
    if (step <= Step::SEA_LEVEL_PRESSURE) {
      reading_step(in, r, step);
    } else if (step <= Step::INDICES) {
      thermodynamics_step(r, step);
    } else {
      report_step(r, step);
    }
    return Rejection::NONE;
  });
}

void finish_air_stability(const AirStabilityInputs& inputs, AirStabilityResults& results) noexcept {
  detail::run_remaining(inputs, results, air_stability_step);
}

AirStabilityResults calculate_air_stability(const AirStabilityInputs& inputs) noexcept {
  AirStabilityResults results;
  finish_air_stability(inputs, results);
  return results;
}

// Even the heading waits for INDICES, so a chain stopped by a fault in the thermodynamics gives an
// empty report.
Report air_stability_report(const AirStabilityResults& results) {
  return report_of(AirStabilityValues::of(results));
}

}  // namespace tarnwick
