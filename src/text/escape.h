// Input echoed in a message for a terminal: a cell, a column name, a path or
// an option's value shown so that it cannot drive the terminal it is shown
// on, and so that the bytes can be read back from what is shown.
#pragma once

#include <string>
#include <string_view>

namespace tarnwick {

// `text` with each control character (C0, DEL, and C1 as UTF-8 or as a
// byte) and each byte that is not part of a UTF-8 character written as an
// escape: "\n", "\t", "\r", "\xNN" (lower-case hex) for the others, and a
// backslash as "\\". Every escape stands for one byte. Other UTF-8
// characters ("°F", "é") stay as they are. Meant for a message's pieces
// taken from input (or for a one-line message whose own words are plain
// text), never for the line end that the message adds.
std::string escape_controls(std::string_view text);

}  // namespace tarnwick
