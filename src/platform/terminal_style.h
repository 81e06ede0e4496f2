// How a cell's attribute byte shows on a terminal: the PC's colour numbers
// (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey,
// 8 to 15 their bright forms) as curses colours, which number red and blue
// the other way round.
#pragma once

#include <cstdint>

namespace tarnwick {

struct CellStyle {
  short foreground = 7;  // curses colour numbers; -1 on a terminal without colours
  short background = 0;
  bool bold = false;  // bright foreground where only 8 colours exist
  bool blink = false;
  bool reverse = false;  // dark on light, on a terminal without colours
};

// `colors`: how many colours the terminal has (0 for none).
CellStyle cell_style(std::uint8_t attribute, int colors);

}  // namespace tarnwick
