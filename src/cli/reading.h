// A value as the command line and the batch filter take it: a number in the
// grammar of the prompts, then optional blanks, then a unit, one of the
// scales the calculator offers for that quantity. Letter case is free.
#pragma once

#include <optional>
#include <string_view>

#include "arith/real.h"

namespace tarnwick {

enum class Quantity { TEMPERATURE, WIND_SPEED, PRESSURE, ELEVATION, HUMIDITY };

enum class Unit { NONE, FAHRENHEIT, CELSIUS, MPH, KMH, INHG, MB, METRES, FEET, PERCENT };

// The unit of that name for the quantity ("68F", "24 km/h"), if it has one.
std::optional<Unit> unit_named(std::string_view name, Quantity quantity);
// The unit a column name ends with after an underscore ("dew_point_c").
std::optional<Unit> unit_suffix(std::string_view suffix, Quantity quantity);
// The units of a quantity, for messages: "F, C".
const char* unit_list(Quantity quantity);
// Whether a value needs a unit: a humidity is in percent without one.
bool needs_unit(Quantity quantity);

enum class ReadingStatus { OK, EMPTY, NOT_A_NUMBER, OUT_OF_RANGE, UNKNOWN_UNIT, NO_UNIT };

struct Reading {
  ReadingStatus status = ReadingStatus::EMPTY;
  Real value{};
  Unit unit = Unit::NONE;
};

// Reads "68F", "1013.2 mb", "60%". Without a unit of its own the value takes
// `default_unit`; NO_UNIT when that is NONE too and the quantity needs one.
// A number too large for a Real is OUT_OF_RANGE (the prompt would ask again).
Reading read_value(std::string_view text, Quantity quantity, Unit default_unit);

// Blank cells and pandas' default missing-value tokens ("NA", "NaN", "NULL", ...).
bool is_missing(std::string_view cell);

}  // namespace tarnwick
