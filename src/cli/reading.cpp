/*
 * Turns the text of one value into a number and a unit, or into a status that says why it cannot.
 * read_value trims the text, finds where the number stops, and looks up what follows as a unit of
 * the quantity asked for. Column-name endings go through the same lookup with a table of their
 * own. A separate test tells whether a cell stands for a missing value; read_value does not call
 * it, so a caller that wants such cells treated apart has to ask first.
 */
#include "cli/reading.h"

#include <array>

#include "cli/fast_number.h"

namespace tarnwick {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Folds ASCII letters only, so the result does not depend on the locale.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

struct UnitName {
  Quantity quantity;
  const char* name;
  Unit unit;
};

// What a value may say after its number.
constexpr std::array UNIT_NAMES{
    UnitName{Quantity::TEMPERATURE, "F", Unit::FAHRENHEIT},
    UnitName{Quantity::TEMPERATURE, "C", Unit::CELSIUS},
    UnitName{Quantity::WIND_SPEED, "mph", Unit::MPH},
    UnitName{Quantity::WIND_SPEED, "kmh", Unit::KMH},
    UnitName{Quantity::WIND_SPEED, "km/h", Unit::KMH},
    UnitName{Quantity::PRESSURE, "in", Unit::INHG},
    UnitName{Quantity::PRESSURE, "inHg", Unit::INHG},
    UnitName{Quantity::PRESSURE, "mb", Unit::MB},
    UnitName{Quantity::PRESSURE, "hPa", Unit::MB},
    UnitName{Quantity::ELEVATION, "m", Unit::METRES},
    UnitName{Quantity::ELEVATION, "ft", Unit::FEET},
    UnitName{Quantity::HUMIDITY, "%", Unit::PERCENT},
};

// What a column name may end with; a column name cannot hold "%" or "/".
constexpr std::array UNIT_SUFFIXES{
    UnitName{Quantity::TEMPERATURE, "f", Unit::FAHRENHEIT},
    UnitName{Quantity::TEMPERATURE, "c", Unit::CELSIUS},
    UnitName{Quantity::WIND_SPEED, "mph", Unit::MPH},
    UnitName{Quantity::WIND_SPEED, "kmh", Unit::KMH},
    UnitName{Quantity::PRESSURE, "in", Unit::INHG},
    UnitName{Quantity::PRESSURE, "inhg", Unit::INHG},
    UnitName{Quantity::PRESSURE, "mb", Unit::MB},
    UnitName{Quantity::PRESSURE, "hpa", Unit::MB},
    UnitName{Quantity::ELEVATION, "m", Unit::METRES},
    UnitName{Quantity::ELEVATION, "ft", Unit::FEET},
    UnitName{Quantity::HUMIDITY, "pct", Unit::PERCENT},
    UnitName{Quantity::HUMIDITY, "percent", Unit::PERCENT},
};

// An entry must match in quantity as well as in name, ignoring case: "M" is metres for an
// elevation but finds nothing for a temperature, and "MB" finds millibars for a pressure.
template <std::size_t N>
std::optional<Unit> find_unit(const std::array<UnitName, N>& table, std::string_view name,
                              Quantity quantity) {
  for (const UnitName& entry : table) {
    if (entry.quantity == quantity && same_letters(name, entry.name)) return entry.unit;
  }
  return std::nullopt;
}

// pandas' default missing-value tokens, matched exactly.
constexpr std::array<std::string_view, 18> MISSING_TOKENS{
    "#N/A", "#N/A N/A", "#NA", "-1.#IND", "-1.#QNAN", "-NaN", "-nan", "1.#IND", "1.#QNAN",
    "<NA>", "N/A",      "NA",  "NULL",    "NaN",      "None", "n/a",  "nan",    "null"};

}  // namespace

std::optional<Unit> unit_named(std::string_view name, Quantity quantity) {
  return find_unit(UNIT_NAMES, name, quantity);
}

std::optional<Unit> unit_suffix(std::string_view suffix, Quantity quantity) {
  return find_unit(UNIT_SUFFIXES, suffix, quantity);
}

const char* unit_list(Quantity quantity) {
  switch (quantity) {
    case Quantity::TEMPERATURE:
      return "F, C";
    case Quantity::WIND_SPEED:
      return "mph, kmh (km/h)";
    case Quantity::PRESSURE:
      return "in (inHg), mb (hPa)";
    case Quantity::ELEVATION:
      return "m, ft";
    case Quantity::HUMIDITY:
      return "% or none";
  }
  // Reached only by a value that is none of the enumerators above.
  return "";
}

// Humidity can go without a unit because read_value always makes it percent.
bool needs_unit(Quantity quantity) { return quantity != Quantity::HUMIDITY; }

// Checks run in a fixed order, which decides the status when several things are wrong: empty, not
// a number, unknown unit, out of range, no unit. A unit in the text wins over `default_unit`, so
// "10 C" is Celsius even where the default is Fahrenheit.
Reading read_value(std::string_view text, Quantity quantity, Unit default_unit) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && is_blank(text[begin])) ++begin;
  while (end > begin && is_blank(text[end - 1])) --end;
  if (begin == end) return {ReadingStatus::EMPTY, Real{}, Unit::NONE};

  // The number's extent by the prompts' grammar; an exponent only where a
  // digit follows its letter, so "2D" stays a number and an unknown unit.
  std::size_t i = begin;
  // Safe to index, since the text is not empty here.
  if (text[i] == '+' || text[i] == '-') ++i;
  while (i < end && (is_digit(text[i]) || text[i] == '.')) ++i;
  if (i < end && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    // `j` looks ahead and `i` moves only once a digit is found: "1e+5C" gives the number "1e+5"
    // and the unit "C", while "2D" leaves `i` at the "D".
    std::size_t j = i + 1;
    if (j < end && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < end && is_digit(text[j])) {
      while (j < end && is_digit(text[j])) ++j;
      i = j;
    }
  }
  std::size_t unit_begin = i;
  while (unit_begin < end && is_blank(text[unit_begin])) ++unit_begin;
  const std::string_view unit_text = text.substr(unit_begin, end - unit_begin);
  if (!unit_text.empty()) {
    const char c = unit_text.front();
    // What follows the number looks like more of a number, as in "68 50" or "5-3", so the whole
    // text is refused as a number instead of being called an unknown unit.
    if (is_digit(c) || c == '.' || c == '+' || c == '-') {
      return {ReadingStatus::NOT_A_NUMBER, Real{}, Unit::NONE};
    }
  }

  const ParsedAnswer number = parse_number_fast(text.substr(begin, i - begin));
  // With `i == begin` no character was taken as a number, as for "abc", whatever the parser says
  // of the empty text.
  if (i == begin || number.status == AnswerStatus::NOT_A_NUMBER) {
    return {ReadingStatus::NOT_A_NUMBER, Real{}, Unit::NONE};
  }
  Unit unit = default_unit;
  if (!unit_text.empty()) {
    const std::optional<Unit> named = unit_named(unit_text, quantity);
    if (!named) return {ReadingStatus::UNKNOWN_UNIT, Real{}, Unit::NONE};
    unit = *named;
  }
  // Tested after the unit, so an overflowing number with an unknown unit is told as UNKNOWN_UNIT,
  // and the unit found goes along with this status.
  if (number.status == AnswerStatus::OVERFLOW) return {ReadingStatus::OUT_OF_RANGE, Real{}, unit};
  if (quantity == Quantity::HUMIDITY) unit = Unit::PERCENT;
  // The number itself was good, so its value is still returned.
  if (unit == Unit::NONE) return {ReadingStatus::NO_UNIT, number.value, Unit::NONE};
  return {ReadingStatus::OK, number.value, unit};
}

bool is_missing(std::string_view cell) {
  // A number's first character rules out every token but "1.#IND" and "1.#QNAN".
  if (!cell.empty() && ((cell[0] >= '2' && cell[0] <= '9') || cell[0] == '0')) return false;
  std::size_t begin = 0;
  std::size_t end = cell.size();
  while (begin < end && is_blank(cell[begin])) ++begin;
  while (end > begin && is_blank(cell[end - 1])) --end;
  // An empty or all-blank cell counts as missing.
  if (begin == end) return true;
  const char c = cell[begin];
  // Repeats the quick test for cells with leading blanks, such as " 68"; "1" must pass on to the
  // tokens.
  if (is_digit(c) && c != '1') return false;
  for (const std::string_view token : MISSING_TOKENS) {
    if (cell.substr(begin, end - begin) == token) return true;
  }
  return false;
}

}  // namespace tarnwick
