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

// The colour pairs of a terminal, numbered as each combination of a
// foreground and a background first appears, so that a terminal with only
// 64 pairs still has room for every one in use.
class ColorPairs {
 public:
  // `available`: how many pairs the terminal has, the fixed pair 0 among them.
  explicit ColorPairs(int available) : available_(available) {}

  struct Pair {
    short number;  // 0, the terminal's own colours, once every pair is taken
    bool is_new;   // just numbered: the terminal is still to be told its colours
  };
  // The pair for a foreground (0 to 15) and a background (0 to 7), in curses
  // colour numbers.
  Pair pair_for(short foreground, short background);

 private:
  short pairs_[16][8] = {};
  int next_ = 1;
  int available_;
};

}  // namespace tarnwick
