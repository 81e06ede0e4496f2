// Each calculator's one-row calculation for the calculator table: its
// inputs, how its readings become the calculation's inputs, and the
// calculation with its values table and references, behind Calculation.
// For the calculator table and the engines alone.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>

#include "calculations/air_properties.h"
#include "calculations/air_stability.h"
#include "calculations/references.h"
#include "calculations/relative_humidity.h"
#include "calculations/temperature_humidity.h"
#include "calculations/windchill.h"
#include "catalog/calculators.h"
#include "catalog/reading.h"
#include "catalog/saturation_cache.h"

namespace tarnwick::table {

// The input that a rejection asks for again: the one marked with it.
inline int rejected_input(std::span<const InputSpec> inputs, Rejection rejection) {
  // The result is a position in `inputs`, which is also the reading's position. The first match
  // wins, so a rejection marked on two inputs would always point at the earlier one. For
  // Windchill, `WIND_SPEED` passes over the temperature at 0 and returns 1. A rejection that no
  // input is marked with gives -1.
  for (std::size_t k = 0; k < inputs.size(); ++k) {
    if (inputs[k].rejection == rejection) return static_cast<int>(k);
  }
  return -1;
}

// One calculator: Traits turns readings into inputs and runs the
// calculation, whose values table gives its values; the rest is the same for
// every calculator.
template <typename Traits>
class TableCalculation final : public Calculation {
 public:
  void calculate(std::span<const Reading> readings, Outcome& outcome) override {
    // Converted once, so that the results and the references below start from the same inputs.
    const auto inputs = Traits::inputs(readings);
    const auto results = traits_.calculate(inputs);
    Traits::Values::give(results, outcome);
    // Set on both paths: an outcome used again for a row without references must not keep the true
    // of an earlier row.
    outcome.references_taken = outcome.want_references;
    if (outcome.want_references) {
      // Emptied before the fill, so that a reference the fill leaves alone has no value instead of
      // one from an earlier row.
      outcome.references.fill(std::nullopt);
      Traits::REFERENCES.fill(inputs, outcome.references);
    }
    // Since -1 also stands for no rejection, each rejection a calculation can give needs its mark
    // in `INPUTS`; without one the caller could not tell it from success here.
    outcome.rejected =
        results.rejected == Rejection::NONE ? -1 : rejected_input(Traits::INPUTS, results.rejected);
  }

 private:
  // An object, not just a type, because traits may keep state from one call to the next, as the
  // saturation cache of Relative Humidity does.
  Traits traits_;
};

inline constexpr auto T = Quantity::TEMPERATURE;

// The order is a contract with `AirPropertiesTraits::inputs`, which takes readings by index. The
// last two entries are alternatives: the wet bulb at 6 is used when the humidity at 5 has a
// problem.
inline constexpr std::array AIR_PROPERTIES_INPUTS{
    InputSpec{"elevation", Quantity::ELEVATION},
    InputSpec{"outdoor-temperature", T},
    InputSpec{"indoor-temperature", T},
    InputSpec{"wind-speed", Quantity::WIND_SPEED, false, Rejection::WIND_SPEED},
    InputSpec{"station-pressure", Quantity::PRESSURE, false, Rejection::STATION_PRESSURE},
    InputSpec{"relative-humidity", Quantity::HUMIDITY, true},
    InputSpec{"wet-bulb", T, true},
};

inline constexpr std::array AIR_STABILITY_INPUTS{
    InputSpec{"elevation", Quantity::ELEVATION},
    InputSpec{"surface-temperature", T},
    InputSpec{"surface-dew-point", T},
    InputSpec{"temperature-850", T},
    InputSpec{"dew-point-850", T},
    InputSpec{"temperature-700", T},
    InputSpec{"dew-point-700", T},
    InputSpec{"temperature-500", T},
    InputSpec{"sea-level-pressure", Quantity::PRESSURE},
};

inline constexpr std::array RELATIVE_HUMIDITY_INPUTS{InputSpec{"temperature", T},
                                                     InputSpec{"dew-point", T}};

inline constexpr std::array WINDCHILL_INPUTS{
    InputSpec{"temperature", T},
    InputSpec{"wind-speed", Quantity::WIND_SPEED, false, Rejection::WIND_SPEED}};

inline constexpr std::array TEMPERATURE_HUMIDITY_INPUTS{
    InputSpec{"temperature", T},
    InputSpec{"relative-humidity", Quantity::HUMIDITY, false, Rejection::RELATIVE_HUMIDITY}};

struct RelativeHumidityTraits {
  static constexpr CalculatorId ID = CalculatorId::RELATIVE_HUMIDITY;
  using Values = RelativeHumidityValues;
  // Bound by reference, so the shared object is named here and not copied.
  static constexpr const auto& REFERENCES = RELATIVE_HUMIDITY_REFERENCES;
  static constexpr std::span<const InputSpec> INPUTS = RELATIVE_HUMIDITY_INPUTS;
  static RelativeHumidityInputs inputs(std::span<const Reading> r) {
    return {temperature_reading(r[0]), temperature_reading(r[1])};
  }
  // Not static, unlike the other calculators' `calculate`, because it goes through the cache
  // member.
  RelativeHumidityResults calculate(const RelativeHumidityInputs& in) {
    // The cache is asked by temperature alone; the dew point enters only in the finishing step, so
    // it may differ between rows of one temperature.
    return finish_relative_humidity(saturation.of(in.temperature), in);
  }
  SaturationCache saturation;
};

struct WindchillTraits {
  static constexpr CalculatorId ID = CalculatorId::WINDCHILL;
  using Values = WindchillValues;
  static constexpr const auto& REFERENCES = WINDCHILL_REFERENCES;
  static constexpr std::span<const InputSpec> INPUTS = WINDCHILL_INPUTS;
  static WindchillInputs inputs(std::span<const Reading> r) {
    return {temperature_reading(r[0]), speed_reading(r[1])};
  }
  static WindchillResults calculate(const WindchillInputs& in) { return calculate_windchill(in); }
};

struct TemperatureHumidityTraits {
  static constexpr CalculatorId ID = CalculatorId::TEMPERATURE_HUMIDITY;
  using Values = TemperatureHumidityValues;
  static constexpr const auto& REFERENCES = TEMPERATURE_HUMIDITY_REFERENCES;
  static constexpr std::span<const InputSpec> INPUTS = TEMPERATURE_HUMIDITY_INPUTS;
  static TemperatureHumidityInputs inputs(std::span<const Reading> r) {
    // The humidity's value is passed on as read, whatever the reading's unit, while the
    // temperature goes through its helper.
    return {temperature_reading(r[0]), r[1].value};
  }
  static TemperatureHumidityResults calculate(const TemperatureHumidityInputs& in) {
    return calculate_temperature_humidity(in);
  }
};

struct AirPropertiesTraits {
  static constexpr CalculatorId ID = CalculatorId::AIR_PROPERTIES;
  using Values = AirPropertiesValues;
  static constexpr const auto& REFERENCES = AIR_PROPERTIES_REFERENCES;
  static constexpr std::span<const InputSpec> INPUTS = AIR_PROPERTIES_INPUTS;
  // Inputs in the order of the table's: elevation, outdoor and indoor
  // temperature, wind speed, station pressure, relative humidity, wet bulb.
  static AirPropertiesInputs inputs(std::span<const Reading> r) {
    HumidityReading humidity{r[5].value, HumidityScale::PERCENT};
    // A good humidity wins even where a wet bulb was read too. Otherwise the wet bulb is taken
    // without a look at its own status, so the caller has to see that one of the two is usable. A
    // wet bulb of 60 in Fahrenheit becomes 60 on `WET_BULB_F`, its unit kept in the scale; any
    // other unit is taken as Celsius.
    if (r[5].status != ProblemKind::NONE) {
      humidity = {r[6].value, r[6].unit == Unit::FAHRENHEIT ? HumidityScale::WET_BULB_F
                                                            : HumidityScale::WET_BULB_C};
    }
    return {elevation_reading(r[0]), temperature_reading(r[1]), temperature_reading(r[2]),
            speed_reading(r[3]),     pressure_reading(r[4]),    humidity};
  }
  static AirPropertiesResults calculate(const AirPropertiesInputs& in) {
    return calculate_air_properties(in);
  }
};

// Air Properties with every reference but the dew point, which its engine
// takes from the lanes.
struct AirPropertiesButDewPointTraits : AirPropertiesTraits {
  // Hides the base's member of the same name, which works because `TableCalculation` looks it up
  // through `Traits`; inputs, values and calculation stay inherited. The columns are those of the
  // full set, so each reference keeps its position.
  static constexpr CalculatorReferences<AirPropertiesInputs> REFERENCES{
      AIR_PROPERTIES_REFERENCE_COLUMNS, fill_air_properties_references_but_dew_point};
};

struct AirStabilityTraits {
  static constexpr CalculatorId ID = CalculatorId::AIR_STABILITY;
  using Values = AirStabilityValues;
  static constexpr const auto& REFERENCES = AIR_STABILITY_REFERENCES;
  static constexpr std::span<const InputSpec> INPUTS = AIR_STABILITY_INPUTS;
  static AirStabilityInputs inputs(std::span<const Reading> r) {
    // Indexes 1 to 7 all go through the same helper, so two of them swapped would still compile
    // and quietly mix up levels, or temperature with dew point. Keep them in step with
    // `AIR_STABILITY_INPUTS`.
    return {elevation_reading(r[0]),   temperature_reading(r[1]), temperature_reading(r[2]),
            temperature_reading(r[3]), temperature_reading(r[4]), temperature_reading(r[5]),
            temperature_reading(r[6]), temperature_reading(r[7]), pressure_reading(r[8])};
  }
  static AirStabilityResults calculate(const AirStabilityInputs& in) {
    return calculate_air_stability(in);
  }
};

}  // namespace tarnwick::table
