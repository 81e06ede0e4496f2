/*
 * Builds, once, the table that says how each of the 256 code page characters is drawn. A character
 * keeps its Unicode form if that is ASCII, or if the locale is UTF-8 and gives it one column;
 * otherwise it becomes "?" with a line-drawing letter where one fits. The widths come from the
 * current LC_CTYPE, so the locale must be set before a table is built.
 */
#include "platform/terminal_glyphs.h"

#include <cwchar>

#include "platform/cp437.h"

namespace tarnwick {
namespace {

// The line-drawing characters of a terminal's alternate character set.
constexpr char VERTICAL_LINE = 'x';
constexpr char HORIZONTAL_LINE = 'q';
constexpr char UPPER_LEFT_CORNER = 'l';
constexpr char UPPER_RIGHT_CORNER = 'k';
constexpr char LOWER_LEFT_CORNER = 'm';
constexpr char LOWER_RIGHT_CORNER = 'j';
constexpr char TEE_POINTING_RIGHT = 't';
constexpr char TEE_POINTING_LEFT = 'u';
constexpr char TEE_POINTING_DOWN = 'w';
constexpr char TEE_POINTING_UP = 'v';
constexpr char CROSSING = 'n';
constexpr char CHECKER_BOARD = 'a';
constexpr char SOLID_BLOCK = '0';
constexpr char DEGREE_SIGN = 'f';
constexpr char PLUS_MINUS = 'g';

// What the box and block characters become where the locale cannot show
// them: single and double lines alike as the terminal's one kind of line.
char line_drawing_fallback(std::uint8_t ch) {
  switch (ch) {
    case 0xB3:
    case 0xBA:
      return VERTICAL_LINE;
    case 0xC4:
    case 0xCD:
      return HORIZONTAL_LINE;
    case 0xDA:
    case 0xC9:
    // 0xD5 and 0xD6 mix a single with a double line; such mixed corners and tees join the plain
    // ones of the same shape.
    case 0xD5:
    case 0xD6:
      return UPPER_LEFT_CORNER;
    case 0xBF:
    case 0xBB:
    case 0xB7:
    case 0xB8:
      return UPPER_RIGHT_CORNER;
    case 0xC0:
    case 0xC8:
    case 0xD3:
    case 0xD4:
      return LOWER_LEFT_CORNER;
    case 0xD9:
    case 0xBC:
    case 0xBD:
    case 0xBE:
      return LOWER_RIGHT_CORNER;
    case 0xC3:
    case 0xCC:
    case 0xC6:
    case 0xC7:
      return TEE_POINTING_RIGHT;
    case 0xB4:
    case 0xB9:
    case 0xB5:
    case 0xB6:
      return TEE_POINTING_LEFT;
    case 0xC2:
    case 0xCB:
    case 0xD1:
    case 0xD2:
      return TEE_POINTING_DOWN;
    case 0xC1:
    case 0xCA:
    case 0xCF:
    case 0xD0:
      return TEE_POINTING_UP;
    case 0xC5:
    case 0xCE:
    case 0xD7:
    case 0xD8:
      return CROSSING;
    case 0xB0:
    case 0xB1:
    case 0xB2:
      return CHECKER_BOARD;
    case 0xDB:
    // Half blocks become full ones too, as the set has no halves.
    case 0xDC:
    case 0xDD:
    case 0xDE:
    case 0xDF:
      return SOLID_BLOCK;
    case 0xF8:
      return DEGREE_SIGN;
    case 0xF1:
      return PLUS_MINUS;
    default:
      return 0;
  }
}

}  // namespace

GlyphTable::GlyphTable(bool utf8) {
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never end the loop.
  for (int ch = 0; ch < 256; ++ch) {
    const auto code = static_cast<std::uint8_t>(ch);
    const char32_t unicode = cp437_to_unicode(code);
    Glyph& glyph = glyphs_[ch];
    glyph.character = static_cast<wchar_t>(unicode);
    // wcwidth gives 2 for a wide character and -1 for an unprintable one; either would upset a
    // layout of one column per cell. Without UTF-8 it is not asked at all.
    if (unicode >= 0x80 && (!utf8 || ::wcwidth(glyph.character) != 1)) {
      glyph.character = L'?';
      glyph.line_drawing = line_drawing_fallback(code);
    }
  }
}

}  // namespace tarnwick
