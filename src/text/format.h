// Report fields and result cells: a value rounded half away from zero on its
// magnitude into a field such as "###.##", and whole report lines. The
// console shows the fields, the command line and the batch filter write
// their text as cells.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "arith/real.h"

namespace tarnwick {

// One field of `integer_positions` "#" before the point and `decimals` after
// it, holding `value`: right-aligned, or in the "%" overflow form when the
// integer digits (and a minus sign) need more positions than the field has.
std::string format_field(Real value, int integer_positions, int decimals = 2);

// Room for the text of any field that a report template holds (at most 48
// positions in all, with its sign, point and exponent).
inline constexpr std::size_t FIELD_TEXT_CAPACITY = 64;

// The same field as data shows it: without its padding, and without the "%"
// (and the blank after it) of the overflow forms. Writes into `out`, which
// has room for FIELD_TEXT_CAPACITY bytes, and returns the length; allocates
// nothing for a report's fields.
std::size_t write_field_text(Real value, int integer_positions, int decimals, char* out);

// The same text cut from format_field's: the reference that
// write_field_text agrees with.
std::string unpadded_field(Real value, int integer_positions, int decimals);

// The whole line: the template's literal text with each field replaced by the
// next value. A field left without a value stays as literal text.
std::string format_report_line(std::string_view report_template, std::span<const Real> values);

}  // namespace tarnwick
