/*
 * Holds the constant tables of units for each quantity and looks them up by spelling. A unit joins
 * its value names to its column suffixes, a quantity joins its units to its help words, and a
 * quantity's number is its place in the outer table. Lookups by name and by suffix share one
 * search and differ only in the spelling list it reads. Nothing here is built or changed at run
 * time, so references and spans handed out stay valid throughout the program.
 */
#include "calculators/quantities.h"

#include <array>

namespace tarnwick {
namespace {

using namespace std::string_view_literals;

// Changes only A to Z, whatever the locale, so '/' and '%' compare as themselves.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

constexpr std::array FAHRENHEIT_NAMES{"F"sv};
constexpr std::array FAHRENHEIT_SUFFIXES{"f"sv};
constexpr std::array CELSIUS_NAMES{"C"sv};
constexpr std::array CELSIUS_SUFFIXES{"c"sv};
// The specs hold spans, not copies, so the name arrays must be objects that live as long as the
// tables.
constexpr std::array TEMPERATURE_UNITS{
    UnitSpec{Unit::FAHRENHEIT, FAHRENHEIT_NAMES, FAHRENHEIT_SUFFIXES},
    UnitSpec{Unit::CELSIUS, CELSIUS_NAMES, CELSIUS_SUFFIXES},
};

constexpr std::array MPH_NAMES{"mph"sv};
constexpr std::array KMH_NAMES{"kmh"sv, "km/h"sv};
constexpr std::array KMH_SUFFIXES{"kmh"sv};
constexpr std::array SPEED_UNITS{
    UnitSpec{Unit::MPH, MPH_NAMES, MPH_NAMES},
    UnitSpec{Unit::KMH, KMH_NAMES, KMH_SUFFIXES},
};

// Millibars first: the help lists their suffix first.
constexpr std::array MB_NAMES{"mb"sv, "hPa"sv};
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

// unit_list() hands out the raw pointer of the unit list, so that text must stay a null-terminated
// literal.
constexpr std::array QUANTITIES{
    QuantitySpec{Quantity::TEMPERATURE, TEMPERATURE_UNITS, "F, C", "68F or 20C",
                 "a temperature, F or C: 68F", true},
    QuantitySpec{Quantity::WIND_SPEED, SPEED_UNITS, "mph, kmh (km/h)", "15mph or 24kmh",
                 "a wind speed, mph or kmh (km/h): 15mph", true},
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

// `names` picks which list of a unit to search. The whole spelling must match: for a wind speed
// "KM/H" finds KMH among the names, but nothing among the suffixes, which hold only "kmh".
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

// Does no range check: the value must be one of the enumerators, for which the assertion above
// makes the index right.
const QuantitySpec& quantity_spec(Quantity quantity) {
  return QUANTITIES[static_cast<std::size_t>(quantity)];
}

std::span<const QuantitySpec> all_quantities() { return QUANTITIES; }

std::optional<Unit> unit_named(std::string_view name, Quantity quantity) {
  return find_unit(name, quantity, [](const UnitSpec& unit) { return unit.names; });
}

std::optional<Unit> unit_suffix(std::string_view suffix, Quantity quantity) {
  return find_unit(suffix, quantity, [](const UnitSpec& unit) { return unit.suffixes; });
}

}  // namespace tarnwick
