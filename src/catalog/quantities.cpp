/*
 * Holds the compile-time table of quantities, each row pointing at its units and each unit at its
 * names, suffixes and conversion. Lookups by name and by suffix share one search that ignores
 * letter case and differ only in the list they compare. A second table, indexed by unit, is
 * derived from the first, so a reading's conversion is found by index. Static assertions stop the
 * build if a row is out of order or a conversion leads to a scale its quantity does not offer
 * directly.
 */
#include "catalog/quantities.h"

#include <array>

#include "arith/fault.h"
#include "formulas/units.h"

namespace tarnwick {
namespace {

using namespace std::string_view_literals;

// Folds A to Z alone, whatever the locale; any other byte comes back unchanged and has to match
// exactly.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_letters(std::string_view a, std::string_view b) {
  // Equal lengths keep b[i] in range below, and stop "k" from matching "kt".
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The unit specs hold spans into these arrays, not copies, so the arrays need static storage and
// must come before the tables that use them.
constexpr std::array FAHRENHEIT_NAMES{"F"sv};
constexpr std::array FAHRENHEIT_SUFFIXES{"f"sv};
constexpr std::array CELSIUS_NAMES{"C"sv};
constexpr std::array CELSIUS_SUFFIXES{"c"sv};
constexpr std::array KELVIN_NAMES{"K"sv};
constexpr std::array KELVIN_SUFFIXES{"k"sv};
// Kelvin less 273.15 is Celsius, for every calculator (Air Stability then
// adds its own 273.16, as it does to a reading typed in Celsius).
constexpr Conversion KELVIN_TO_CELSIUS{Conversion::Operation::SUBTRACT, Unit::CELSIUS,
                                       KELVIN_OFFSET};
constexpr std::array TEMPERATURE_UNITS{
    UnitSpec{Unit::FAHRENHEIT, FAHRENHEIT_NAMES, FAHRENHEIT_SUFFIXES},
    UnitSpec{Unit::CELSIUS, CELSIUS_NAMES, CELSIUS_SUFFIXES},
    UnitSpec{Unit::KELVIN, KELVIN_NAMES, KELVIN_SUFFIXES, KELVIN_TO_CELSIUS,
             "kelvin less 273.15 to C"},
};

constexpr std::array MPH_NAMES{"mph"sv};
constexpr std::array KMH_NAMES{"kmh"sv, "km/h"sv};
constexpr std::array KMH_SUFFIXES{"kmh"sv};
constexpr std::array KNOT_NAMES{"kt"sv, "kn"sv, "knots"sv};
// A knot is 1.852 km/h exactly; the calculators take km/h from there.
constexpr Conversion KNOTS_TO_KMH{Conversion::Operation::MULTIPLY, Unit::KMH, Real{1.852F}};
// One array serves as both names and suffixes where no name has a slash, so a spelling added to
// MPH_NAMES or KNOT_NAMES is accepted in column names too.
constexpr std::array SPEED_UNITS{
    UnitSpec{Unit::MPH, MPH_NAMES, MPH_NAMES},
    UnitSpec{Unit::KMH, KMH_NAMES, KMH_SUFFIXES},
    UnitSpec{Unit::KNOTS, KNOT_NAMES, KNOT_NAMES, KNOTS_TO_KMH, "knots times 1.852 to km/h"},
};

// Millibars first: the help lists their suffix first.
constexpr std::array MB_NAMES{"mb"sv, "hPa"sv};
// Lookups fold case, so lower case here affects only how a suffix is shown: "hPa" is found as
// well.
constexpr std::array MB_SUFFIXES{"mb"sv, "hpa"sv};
constexpr std::array INHG_NAMES{"in"sv, "inHg"sv};
constexpr std::array INHG_SUFFIXES{"in"sv, "inhg"sv};
constexpr std::array PRESSURE_UNITS{
    UnitSpec{Unit::MB, MB_NAMES, MB_SUFFIXES},
    UnitSpec{Unit::INHG, INHG_NAMES, INHG_SUFFIXES},
};

constexpr std::array METRE_NAMES{"m"sv};
constexpr std::array FOOT_NAMES{"ft"sv};
constexpr std::array ELEVATION_UNITS{
    UnitSpec{Unit::METRES, METRE_NAMES, METRE_NAMES},
    UnitSpec{Unit::FEET, FOOT_NAMES, FOOT_NAMES},
};

constexpr std::array PERCENT_NAMES{"%"sv};
constexpr std::array PERCENT_SUFFIXES{"pct"sv, "percent"sv};
constexpr std::array HUMIDITY_UNITS{UnitSpec{Unit::PERCENT, PERCENT_NAMES, PERCENT_SUFFIXES}};

// The unit lists must stay whole string literals, since unit_list() hands out data() as a C string
// and relies on the terminating null. The texts repeat the units by hand, so a new unit has to be
// added to them too.
constexpr std::array QUANTITIES{
    QuantitySpec{Quantity::TEMPERATURE, TEMPERATURE_UNITS, "F, C, K", "68F or 20C",
                 "a temperature, F, C or K: 68F", true},
    QuantitySpec{Quantity::WIND_SPEED, SPEED_UNITS, "mph, kmh (km/h), kt (kn, knots)",
                 "15mph or 24kmh", "a wind speed, mph, kmh (km/h) or kt: 15mph", true},
    QuantitySpec{Quantity::PRESSURE, PRESSURE_UNITS, "in (inHg), mb (hPa)", "29.92in or 1013.2mb",
                 "a pressure, in (inHg) or mb (hPa): 29.92in", true},
    QuantitySpec{Quantity::ELEVATION, ELEVATION_UNITS, "m, ft", "300m or 1000ft",
                 "an elevation, m or ft: 300m", true},
    QuantitySpec{Quantity::HUMIDITY, HUMIDITY_UNITS, "% or none", "60 or 60%",
                 "a relative humidity in percent (60 or 60%)", false},
};

// The table is in the order of the enumeration, so a quantity is its index.
constexpr bool in_order() {
  for (std::size_t q = 0; q < QUANTITIES.size(); ++q) {
    if (static_cast<std::size_t>(QUANTITIES[q].quantity) != q) return false;
  }
  return true;
}
static_assert(in_order());

// Each unit's conversion, by the unit: found once, not searched for a cell.
constexpr std::array<Conversion, UNIT_COUNT> conversions() {
  // Entries start with Operation::NONE, so Unit::NONE, which no quantity lists, also has a valid
  // entry that leaves a reading as it is. KNOTS is 10 in the enumeration, so table[10] holds the
  // multiplication by 1.852.
  std::array<Conversion, UNIT_COUNT> table{};
  for (const QuantitySpec& quantity : QUANTITIES) {
    for (const UnitSpec& unit : quantity.units) {
      table[static_cast<std::size_t>(unit.unit)] = unit.conversion;
    }
  }
  return table;
}

// A conversion gives a scale that the calculators offer, of its own quantity.
constexpr bool conversions_reach_scales() {
  for (const QuantitySpec& quantity : QUANTITIES) {
    for (const UnitSpec& unit : quantity.units) {
      if (unit.conversion.operation == Conversion::Operation::NONE) continue;
      bool found = false;
      for (const UnitSpec& other : quantity.units) {
        // The target must itself need no conversion, because a reading is converted once: a chain
        // of two would leave it on a scale the calculators do not offer.
        found = found || (other.unit == unit.conversion.scale &&
                          other.conversion.operation == Conversion::Operation::NONE);
      }
      if (!found) return false;
    }
  }
  return true;
}
static_assert(conversions_reach_scales());

// `names` picks which list of a unit to search. Only the given quantity's units are tried, so "m"
// is found for an elevation but not for a temperature. An empty name finds nothing, as no listed
// spelling is empty.
template <typename Names>
std::optional<Unit> find_unit(std::string_view name, Quantity quantity, Names names) {
  for (const UnitSpec& unit : quantity_spec(quantity).units) {
    for (const std::string_view known : names(unit)) {
      if (same_letters(name, known)) return unit.unit;
    }
  }
  return std::nullopt;
}

}  // namespace

const QuantitySpec& quantity_spec(Quantity quantity) {
  // The index is not checked here: `quantity` must be one of the enumerators, not a number cast
  // from elsewhere.
  return QUANTITIES[static_cast<std::size_t>(quantity)];
}

std::span<const QuantitySpec> all_quantities() { return QUANTITIES; }

std::optional<Unit> unit_named(std::string_view name, Quantity quantity) {
  return find_unit(name, quantity, [](const UnitSpec& unit) { return unit.names; });
}

std::optional<Unit> unit_suffix(std::string_view suffix, Quantity quantity) {
  return find_unit(suffix, quantity, [](const UnitSpec& unit) { return unit.suffixes; });
}

// Stands outside the unnamed namespace because the inline conversion_of() in the header reads it
// from other translation units.
const std::array<Conversion, UNIT_COUNT> UNIT_CONVERSIONS = conversions();

std::optional<Real> converted(Real value, const Conversion& conversion) {
  Real result = value;
  // Both the arithmetic and the rounding into `result` happen inside the lambda, so that a fault
  // from either is caught. 12 knots give 12 * 1.852 = 22.224 km/h, and 293.15 kelvin give 293.15 -
  // 273.15 = 20 Celsius. With Operation::NONE the value passes through unchanged.
  const Fault fault = catch_fault([&] {
    switch (conversion.operation) {
      case Conversion::Operation::NONE:
        break;
      case Conversion::Operation::MULTIPLY:
        result = value * conversion.constant;
        break;
      case Conversion::Operation::SUBTRACT:
        result = value - conversion.constant;
        break;
    }
  });
  if (fault) return std::nullopt;
  return result;
}

}  // namespace tarnwick
