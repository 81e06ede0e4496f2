// Code page 437, the character set of the screen model, as Unicode.
#pragma once

#include <cstdint>
#include <string>

namespace tarnwick {

// The Unicode code point shown for a code page 437 character. Character 0
// shows as a blank, as it does on the PC's text screen.
char32_t cp437_to_unicode(std::uint8_t ch);

// The code page 437 character typed as a Unicode code point: the code itself
// below 128, the character showing it from 128 up, 0 when there is none.
std::uint8_t unicode_to_cp437(char32_t c);

// Appends the UTF-8 form of a code point of the Basic Multilingual Plane
// (every character code page 437 has lies there).
void append_utf8(std::string& out, char32_t c);

// Appends the UTF-8 form of a code page 437 character.
void append_cp437_as_utf8(std::string& out, std::uint8_t ch);

}  // namespace tarnwick
