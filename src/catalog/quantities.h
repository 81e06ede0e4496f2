// The quantities a calculator reads, each with its units: the names a value
// may carry after its number ("68F", "24 km/h"), the suffixes a column name
// may end with ("dew_point_c"), an example and the words of the help. Every
// face reads them here: the command line's options, the batch filter's
// headers and cells, the help and the Python module.
//
// A unit that no calculator offers among its scales (knots, kelvin) comes
// with its conversion to one that they do: the reading is converted before
// the calculation, and the calculation takes it as if it had been given on
// that scale.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "arith/real.h"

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
  PERCENT,
  KNOTS,
  KELVIN
};
inline constexpr std::size_t UNIT_COUNT = 12;

// A reading on a unit of its own made one on a calculator's scale: the
// reading times (or less) the constant, evaluated at extended precision from
// the stored reading and the float nearest the constant's literal, and
// rounded once when the converted reading is stored.
struct Conversion {
  enum class Operation : std::uint8_t { NONE, MULTIPLY, SUBTRACT };
  Operation operation = Operation::NONE;
  Unit scale = Unit::NONE;  // the calculators' unit it gives
  Real constant{};
};

struct UnitSpec {
  Unit unit;
  // What a value may say after its number, the first as the help writes it.
  std::span<const std::string_view> names;
  // What a column name may end with after an underscore (no "%" or "/"),
  // the first as the help lists it.
  std::span<const std::string_view> suffixes;
  // NONE for a scale the calculators offer themselves.
  Conversion conversion{};
  // The conversion as the help words it: "knots times 1.852 to km/h".
  std::string_view conversion_words = {};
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

// How a reading in `unit` reaches a calculator's scale; Operation::NONE for
// the scales they offer. Read for every cell: a table by the unit.
extern const std::array<Conversion, UNIT_COUNT> UNIT_CONVERSIONS;
inline const Conversion& conversion_of(Unit unit) {
  return UNIT_CONVERSIONS[static_cast<std::size_t>(unit)];
}
// The reading converted, or nothing where the result is too large for a Real.
std::optional<Real> converted(Real value, const Conversion& conversion);

inline const char* unit_list(Quantity quantity) { return quantity_spec(quantity).unit_list.data(); }
inline bool needs_unit(Quantity quantity) { return quantity_spec(quantity).needs_unit; }
inline std::string_view value_example(Quantity quantity) { return quantity_spec(quantity).example; }

}  // namespace tarnwick
