// The row loop's number work: reading a typed number with the same result as
// parse_answer but without its allocations (anything out of the common run,
// an exponent, very many digits, a value whose decimal rounding could go
// either way, goes to parse_answer, so no digit can differ), and writing a
// result cell, which is the report field's own text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "arith/real.h"
#include "console/answer.h"
#include "console/format.h"

namespace tarnwick {

// parse_answer, bit for bit.
ParsedAnswer parse_number_fast(std::string_view text);

// Room enough for any cell format_cell writes.
inline constexpr std::size_t CELL_CAPACITY = FIELD_TEXT_CAPACITY;

// A result cell: the report's field of `integer_positions` "#" and two
// decimals (as every report field has), without its padding, and without the
// "%" (and the blank after it) of the overflow form. Writes into `out`,
// returns the length.
inline std::size_t format_cell(Real value, int integer_positions, char* out) {
  return write_field_text(value, integer_positions, 2, out);
}

// The same cell cut from format_field's text: the reference for format_cell.
std::string cell_from_field(Real value, int integer_positions);

}  // namespace tarnwick
