// The row loop's number work: reading a typed number and writing a result
// cell, with the same results as parse_answer and format_field but without
// their allocations. Anything out of the common run (an exponent, very many
// digits, a value whose decimal rounding could go either way, a field in the
// exponential overflow form) goes to those two, so no digit can differ.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "arith/real.h"
#include "console/answer.h"

namespace tarnwick {

// parse_answer, bit for bit.
ParsedAnswer parse_number_fast(std::string_view text);

// Room enough for any cell format_cell writes.
inline constexpr std::size_t CELL_CAPACITY = 48;

// A result cell: the report's field of `integer_positions` "#" and two
// decimals, without its padding, and without the "%" (and the blank after it)
// of the overflow form. Writes into `out`, returns the length.
std::size_t format_cell(Real value, int integer_positions, char* out);

// The same cell cut from format_field's text: the reference for format_cell.
std::string cell_from_field(Real value, int integer_positions);

}  // namespace tarnwick
