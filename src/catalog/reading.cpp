/*
 * Turns a cell's text into a number with its unit in two stages. The first trims the text, finds
 * where the number ends and looks up what follows as a unit; read_written() stops there.
 * read_value() goes on to apply the default unit and convert to a calculator's scale. is_missing()
 * is a separate test that neither of them calls, so a caller who wants "NA" counted as missing
 * must ask it. The last four functions hand a finished reading to the calculations.
 */
#include "catalog/reading.h"

#include <array>

#include "text/answer.h"

namespace tarnwick {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// pandas' default missing-value tokens, matched exactly.
constexpr std::array<std::string_view, 18> MISSING_TOKENS{
    "#N/A", "#N/A N/A", "#NA", "-1.#IND", "-1.#QNAN", "-NaN", "-nan", "1.#IND", "1.#QNAN",
    "<NA>", "N/A",      "NA",  "NULL",    "NaN",      "None", "n/a",  "nan",    "null"};

// Every cell of a batch reads its value here: kept within this file, so
// that read_value works from it without a call.
[[gnu::always_inline]] inline WrittenReading split_written(std::string_view text,
                                                           Quantity quantity) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && is_blank(text[begin])) ++begin;
  while (end > begin && is_blank(text[end - 1])) --end;
  if (begin == end) return {ProblemKind::MISSING};

  // The number's extent by the prompts' grammar: "2D" is a number and an
  // unknown unit.
  const std::size_t i = begin + number_extent(text.substr(begin, end - begin));
  std::size_t unit_begin = i;
  while (unit_begin < end && is_blank(text[unit_begin])) ++unit_begin;
  const std::string_view unit_text = text.substr(unit_begin, end - unit_begin);
  if (!unit_text.empty()) {
    const char c = unit_text.front();
    // A rest that starts like another number is a malformed number, not an unknown unit: "5" left
    // over after "12 " gives NOT_A_NUMBER.
    if (is_digit(c) || c == '.' || c == '+' || c == '-') return {ProblemKind::NOT_A_NUMBER};
  }

  const ParsedAnswer number = parse_answer(text.substr(begin, i - begin));
  // An empty extent is refused here whatever parse_answer() makes of an empty text.
  if (i == begin || number.status == AnswerStatus::NOT_A_NUMBER) {
    return {ProblemKind::NOT_A_NUMBER};
  }
  Unit unit = Unit::NONE;
  if (!unit_text.empty()) {
    const std::optional<Unit> named = unit_named(unit_text, quantity);
    if (!named) return {ProblemKind::UNKNOWN_UNIT};
    unit = *named;
  }
  // Tested after the unit, so an unknown unit takes precedence over an overflow, and an
  // overflowing number still reports the unit it named.
  if (number.status == AnswerStatus::OVERFLOW) return {ProblemKind::OUT_OF_RANGE, Real{}, unit};
  return {ProblemKind::NONE, number.value, unit};
}

}  // namespace

WrittenReading read_written(std::string_view text, Quantity quantity) {
  return split_written(text, quantity);
}

Reading read_value(std::string_view text, Quantity quantity, Unit default_unit) {
  const WrittenReading written = split_written(text, quantity);
  // The text's own unit wins: "20C" stays Celsius in a column whose default is Fahrenheit.
  Unit unit = written.unit == Unit::NONE ? default_unit : written.unit;
  switch (written.status) {
    case ProblemKind::NONE:
      break;
    case ProblemKind::OUT_OF_RANGE:
      return {ProblemKind::OUT_OF_RANGE, Real{}, unit};
    default:
      return {written.status, Real{}, Unit::NONE};
  }
  const Real number = written.number;
  // Comes before the NO_UNIT test, so "60" and "60%" read alike, whatever the default unit.
  if (quantity == Quantity::HUMIDITY) unit = Unit::PERCENT;
  if (unit == Unit::NONE) return {ProblemKind::NO_UNIT, number, Unit::NONE, number};
  const Conversion& conversion = conversion_of(unit);
  if (conversion.operation != Conversion::Operation::NONE) {
    const std::optional<Real> value = converted(number, conversion);
    // `value` is zero here while `written` keeps the number, so callers must look at the status
    // before using the value.
    if (!value) return {ProblemKind::OUT_OF_RANGE, Real{}, unit, number};
    // "12kt" becomes value 22.224 in KMH with 12 as `written`; the unit returned is the scale
    // reached, not the one typed.
    return {ProblemKind::NONE, *value, conversion.scale, number};
  }
  return {ProblemKind::NONE, number, unit, number};
}

bool is_missing(std::string_view cell) {
  // A number's first character rules out every token but "1.#IND" and "1.#QNAN".
  if (!cell.empty() && ((cell[0] >= '2' && cell[0] <= '9') || cell[0] == '0')) return false;
  std::size_t begin = 0;
  std::size_t end = cell.size();
  while (begin < end && is_blank(cell[begin])) ++begin;
  while (end > begin && is_blank(cell[end - 1])) --end;
  if (begin == end) return true;
  const char c = cell[begin];
  // Repeats the quick test for cells with leading blanks, such as " 25", which pass the first one.
  // A leading 1 goes on to the tokens because of "1.#IND".
  if (is_digit(c) && c != '1') return false;
  for (const std::string_view token : MISSING_TOKENS) {
    if (cell.substr(begin, end - begin) == token) return true;
  }
  return false;
}

// Any unit but CELSIUS counts as Fahrenheit, even NONE, so the reading must have status NONE
// first. Kelvin does not arise from read_value(), which has made it Celsius.
TemperatureReading temperature_reading(const Reading& r) {
  return {r.value,
          r.unit == Unit::CELSIUS ? TemperatureScale::CELSIUS : TemperatureScale::FAHRENHEIT};
}

// Knots left unconverted would pass as mph here; read_value() has already turned them into km/h.
SpeedReading speed_reading(const Reading& r) {
  return {r.value, r.unit == Unit::KMH ? SpeedScale::KMH : SpeedScale::MPH};
}

// The fallback is millibars, so a reading without a unit would be taken as mb.
PressureReading pressure_reading(const Reading& r) {
  return {r.value, r.unit == Unit::INHG ? PressureScale::INHG : PressureScale::MB};
}

ElevationReading elevation_reading(const Reading& r) {
  return {r.value, r.unit == Unit::FEET ? ElevationScale::FEET : ElevationScale::METRES};
}

}  // namespace tarnwick
