// Today's reference values beside each calculator's own results: for the
// readings of one run, the quantities that today's published formulas give,
// each worked out from the readings as they were given (not from the
// calculation's stored intermediate values), in long double, with the exact
// unit definitions (1 ft = 0.3048 m, 1 mph = 1.609344 km/h, 1 inHg =
// 33.86389 hPa). A reference that is undefined for the readings, or has no
// value for them, is empty. The calculation itself plays no part: one that
// faults, or refuses a reading, leaves the references as they are.
//
// Each calculator has a table of columns (a name with its unit, and a line
// naming its source) and a fill function that writes one value per column,
// in the columns' order.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "calculations/air_properties.h"
#include "calculations/air_stability.h"
#include "calculations/relative_humidity.h"
#include "calculations/temperature_humidity.h"
#include "calculations/values.h"
#include "calculations/windchill.h"

namespace tarnwick {

struct ReferenceColumn {
  std::string_view name;    // as a result column: "relative_humidity_wmo_pct"
  std::string_view source;  // one line, within 42 columns
};

// A calculator's reference columns and the function that fills them; the
// span given to `fill` holds at least columns.size() values.
template <typename Inputs>
struct CalculatorReferences {
  std::span<const ReferenceColumn> columns;
  void (*fill)(const Inputs& inputs, std::span<ReferenceValue> values);
};

inline constexpr ReferenceColumn RELATIVE_HUMIDITY_REFERENCE_COLUMNS[] = {
    {"relative_humidity_wmo_pct", "100 e(Td)/e_s(T), Goff-Gratch over water"},
};
inline constexpr ReferenceColumn WINDCHILL_REFERENCE_COLUMNS[] = {
    {"windchill_nws2001_f", "NWS wind chill (2001): <= 50 F, >= 3 mph"},
    {"windchill_nws2001_c", "the same, in C"},
};
inline constexpr ReferenceColumn TEMPERATURE_HUMIDITY_REFERENCE_COLUMNS[] = {
    {"heat_index_nws_f", "NWS heat index: Steadman, Rothfusz (1990)"},
};
inline constexpr ReferenceColumn AIR_PROPERTIES_REFERENCE_COLUMNS[] = {
    {"dew_point_wmo_c", "Goff-Gratch over water, inverted"},
    {"wet_bulb_psychrometric_c", "Ferrel's psychrometer, station pressure"},
    {"windchill_nws2001_f", "NWS wind chill (2001): <= 50 F, >= 3 mph"},
    {"heat_index_nws_f", "NWS heat index: Steadman, Rothfusz (1990)"},
    {"sea_level_pressure_hypsometric_mb", "hypsometric, outdoor temp., 6.5 K/km"},
    {"air_density_station_kg_m3", "dry air and vapour at station pressure"},
};
inline constexpr ReferenceColumn AIR_STABILITY_REFERENCE_COLUMNS[] = {
    {"lcl_bolton_c", "Bolton (1980), eq. 15"},
    {"lcl_bolton_mb", "Bolton (1980), Poisson, station pressure"},
    {"station_pressure_hypsometric_mb", "hypsometric, surface temp., 6.5 K/km"},
};

// The humidity as a ratio of vapor pressures, from the temperature and the
// dew point.
void fill_relative_humidity_references(const RelativeHumidityInputs& inputs,
                                       std::span<ReferenceValue> values);
// The 2001 index, empty above 50 F or below 3 mph; its C is its F converted.
void fill_windchill_references(const WindchillInputs& inputs, std::span<ReferenceValue> values);
void fill_temperature_humidity_references(const TemperatureHumidityInputs& inputs,
                                          std::span<ReferenceValue> values);
// The vapor pressure from the relative humidity over water, or from the
// wet bulb by the psychrometer at the station pressure (the wet bulb then
// is the reading itself); the moisture quantities, the sea-level pressure
// and the density at the station pressure, with the outdoor temperature.
// The indoor temperature takes no part.
void fill_air_properties_references(const AirPropertiesInputs& inputs,
                                    std::span<ReferenceValue> values);
// The same but for the dew point, values[0], left as it is: for a face
// that works it out in lanes (reference_rows.h).
void fill_air_properties_references_but_dew_point(const AirPropertiesInputs& inputs,
                                                  std::span<ReferenceValue> values);
// The station pressure reduced from the sea-level pressure with the surface
// temperature, and the surface air's condensation level at that pressure.
// The upper-air readings take no part: no reference parcel is standard for
// the parcel temperature and the lifted index.
void fill_air_stability_references(const AirStabilityInputs& inputs,
                                   std::span<ReferenceValue> values);

inline constexpr CalculatorReferences<RelativeHumidityInputs> RELATIVE_HUMIDITY_REFERENCES{
    RELATIVE_HUMIDITY_REFERENCE_COLUMNS, fill_relative_humidity_references};
inline constexpr CalculatorReferences<WindchillInputs> WINDCHILL_REFERENCES{
    WINDCHILL_REFERENCE_COLUMNS, fill_windchill_references};
inline constexpr CalculatorReferences<TemperatureHumidityInputs> TEMPERATURE_HUMIDITY_REFERENCES{
    TEMPERATURE_HUMIDITY_REFERENCE_COLUMNS, fill_temperature_humidity_references};
inline constexpr CalculatorReferences<AirPropertiesInputs> AIR_PROPERTIES_REFERENCES{
    AIR_PROPERTIES_REFERENCE_COLUMNS, fill_air_properties_references};
inline constexpr CalculatorReferences<AirStabilityInputs> AIR_STABILITY_REFERENCES{
    AIR_STABILITY_REFERENCE_COLUMNS, fill_air_stability_references};

// A reference as a cell or field holds it: two decimals, rounded half away
// from zero, a minus sign only on a value that does not round to zero
// ("-1.25", "0.00"); an empty value gives "".
std::string reference_text(const ReferenceValue& value);
// The same as a number: the double nearest the decimal of reference_text
// (0 where it is "0.00"), NaN where that is empty.
double reference_decimal(const ReferenceValue& value);

}  // namespace tarnwick
