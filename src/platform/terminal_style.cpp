/*
 * Splits an attribute byte into curses colours and flags to suit the terminal's colour count, and
 * hands out pair numbers on first use.
 */
#include "platform/terminal_style.h"

namespace tarnwick {
namespace {

// PC colour 0 to 7 → curses colour (COLOR_BLACK 0, RED 1, GREEN 2, YELLOW 3,
// BLUE 4, MAGENTA 5, CYAN 6, WHITE 7).
constexpr short CURSES_COLOR[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

CellStyle cell_style(std::uint8_t attribute, int colors) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  CellStyle style;
  style.blink = (attribute & 0x80) != 0;
  const bool bright = (foreground & 0x08) != 0;
  if (colors < 8) {
    style.foreground = -1;
    style.background = -1;
    style.bold = bright;
    // 0x70 has background 7 and foreground 0, so it is reversed; 0x07 has background 0 and is not.
    style.reverse = background != 0 && (foreground & 0x07) == 0;
    return style;
  }
  style.background = CURSES_COLOR[background];
  style.foreground = CURSES_COLOR[foreground & 0x07];
  if (bright && colors >= 16) {
    style.foreground = static_cast<short>(style.foreground + 8);
  } else {
    style.bold = bright;
  }
  return style;
}

ColorPairs::Pair ColorPairs::pair_for(short foreground, short background) {
  short& pair = pairs_[foreground & 0x0F][background & 0x07];
  // A 0 entry means no number yet. Once the numbers run out it stays 0, so that combination keeps
  // getting pair 0.
  if (pair == 0 && next_ < available_) {
    pair = static_cast<short>(next_++);
    return Pair{pair, true};
  }
  return Pair{pair, false};
}

}  // namespace tarnwick
