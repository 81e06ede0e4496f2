// A value as the command line and the batch filter take it: a number in the
// grammar of the prompts, then optional blanks, then a unit, one of the
// scales the calculator offers for that quantity. Letter case is free.
#pragma once

#include <optional>
#include <string_view>

#include "arith/real.h"
#include "calculations/readings.h"
#include "catalog/problem_kind.h"
#include "catalog/quantities.h"

namespace tarnwick {

// A value's reading, or the problem that keeps it from being one: NONE,
// MISSING (a blank text), NOT_A_NUMBER, UNKNOWN_UNIT, NO_UNIT or
// OUT_OF_RANGE.
struct Reading {
  ProblemKind status = ProblemKind::MISSING;
  Real value{};
  Unit unit = Unit::NONE;
  // The number as the text wrote it, before a conversion to `unit`.
  Real written{};
};

// A value's text as written: its number and the unit it names (NONE where
// it names none), before any default unit or conversion. The status is NONE,
// MISSING, NOT_A_NUMBER, UNKNOWN_UNIT (a name that is no unit of the
// quantity) or OUT_OF_RANGE (a number too large for a Real; its unit is
// read all the same).
struct WrittenReading {
  ProblemKind status = ProblemKind::MISSING;
  Real number{};
  Unit unit = Unit::NONE;
};
WrittenReading read_written(std::string_view text, Quantity quantity);

// Reads "68F", "1013.2 mb", "60%". Without a unit of its own the value takes
// `default_unit`; NO_UNIT when that is NONE too and the quantity needs one.
// A number too large for a Real is OUT_OF_RANGE (the prompt would ask again).
// A unit with a conversion ("293.15K", "12kt") gives the converted reading
// and the scale it reaches (Celsius, km/h); OUT_OF_RANGE where the converted
// value is too large for a Real.
Reading read_value(std::string_view text, Quantity quantity, Unit default_unit);

// Blank cells and pandas' default missing-value tokens ("NA", "NaN", "NULL", ...).
bool is_missing(std::string_view cell);

// A reading on the scale its unit names, as the calculations take it.
TemperatureReading temperature_reading(const Reading& reading);
SpeedReading speed_reading(const Reading& reading);
PressureReading pressure_reading(const Reading& reading);
ElevationReading elevation_reading(const Reading& reading);

}  // namespace tarnwick
