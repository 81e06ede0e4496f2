// Cells and JSON strings as the batch output writes them.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "io/output.h"

namespace tarnwick {

// A CSV cell, quoted (RFC 4180) when it holds the delimiter, a quote or a
// line break.
void write_csv_cell(Output& out, std::string_view cell, char delimiter);
// The same for a cell whose text is these pieces one after another: a long
// piece is written from where it lies.
void write_csv_cell(Output& out, std::span<const std::string_view> pieces, char delimiter);
bool csv_cell_needs_quotes(std::string_view cell, char delimiter);
std::string csv_cell(std::string_view cell, char delimiter);

// A JSON string with its quotes. Bytes that are not UTF-8 become U+FFFD, so
// that the output is always valid JSON text.
void write_json_string(Output& out, std::string_view text);
// The same for text in pieces, each whole UTF-8 sequences.
void write_json_string(Output& out, std::span<const std::string_view> pieces);
std::string json_string(std::string_view text);

}  // namespace tarnwick
