// How each character of the screen's code page shows on this terminal: as
// its own Unicode character where the locale can show it, else as the
// terminal's line-drawing character that stands for it, else as "?".
#pragma once

#include <array>
#include <cstdint>

namespace tarnwick {

struct Glyph {
  wchar_t character = L'?';
  // Where the locale cannot show the character: the line-drawing character
  // that stands for it, by the letter that names it in a terminal's
  // alternate character set ('x' a vertical line, 'q' a horizontal one,
  // 'l' an upper left corner, ...), or 0 when none does.
  char line_drawing = 0;
};

class GlyphTable {
 public:
  // `utf8`: whether the locale's character set is UTF-8. Characters that
  // are not one column wide in the locale are shown by stand-ins too.
  explicit GlyphTable(bool utf8);

  const Glyph& operator[](std::uint8_t ch) const { return glyphs_[ch]; }

 private:
  std::array<Glyph, 256> glyphs_{};
};

}  // namespace tarnwick
