// The quantities a calculator reads, each with its units: the names a value
// may carry after its number ("68F", "24 km/h"), the suffixes a column name
// may end with ("dew_point_c"), an example and the words of the help. Every
// face reads them here: the command line's options, the batch filter's
// headers and cells, the help and the Python module.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tarnwick {

enum class Quantity : std::uint8_t { TEMPERATURE, WIND_SPEED, PRESSURE, ELEVATION, HUMIDITY };

enum class Unit : std::uint8_t {
  NONE,
  FAHRENHEIT,
  CELSIUS,
  MPH,
  KMH,
  INHG,
  MB,
  METRES,
  FEET,
  PERCENT
};

struct UnitSpec {
  Unit unit;
  // What a value may say after its number, the first as the help writes it.
  std::span<const std::string_view> names;
  // What a column name may end with after an underscore (no "%" or "/"),
  // the first as the help lists it.
  std::span<const std::string_view> suffixes;
};

struct QuantitySpec {
  Quantity quantity;
  std::span<const UnitSpec> units;
  std::string_view unit_list;  // for messages: "F, C"
  std::string_view example;    // "68F or 20C"
  std::string_view help;       // its line of the help: "a temperature, F or C: 68F"
  bool needs_unit;             // a humidity is in percent without one
};

const QuantitySpec& quantity_spec(Quantity quantity);
std::span<const QuantitySpec> all_quantities();

// The unit of that name for the quantity ("F", "km/h"), if it has one;
// letter case is free.
std::optional<Unit> unit_named(std::string_view name, Quantity quantity);
// The unit a column name ends with after an underscore ("c" of "dew_point_c").
std::optional<Unit> unit_suffix(std::string_view suffix, Quantity quantity);

inline const char* unit_list(Quantity quantity) { return quantity_spec(quantity).unit_list.data(); }
inline bool needs_unit(Quantity quantity) { return quantity_spec(quantity).needs_unit; }
inline std::string_view value_example(Quantity quantity) { return quantity_spec(quantity).example; }

}  // namespace tarnwick
