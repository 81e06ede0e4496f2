// The terminal's window: the screen model drawn into it with curses,
// centred in a larger one with the border colour around it, or a notice
// while it is too small to hold the screen. Only the rows that changed are
// drawn again, unless the window may have been drawn over.
#pragma once

#include <array>

#include "platform/screen.h"
#include "platform/terminal_glyphs.h"
#include "platform/terminal_style.h"

namespace tarnwick {

class TerminalWindow {
 public:
  // Call it once curses has the terminal. `output_fd`: the terminal, for its
  // size as the kernel knows it. `utf8`: whether the locale's character set
  // is UTF-8. `colors`: the colours to draw with (16, 8, or 0 for none).
  TerminalWindow(int output_fd, bool utf8, int colors);

  // Whether the screen can be shown: 80 columns, and the 24 rows that hold
  // every text. Row 25 never holds any, only its colour, which a terminal of
  // 24 rows does not show.
  static bool fits();

  // Brings the window up to `screen`: the rows that differ from what it
  // holds, or every one with `everything`.
  void draw(const Screen& screen, bool everything = false);
  // The window may have changed size or been drawn over (after a stop):
  // follows the terminal's size and draws the screen last shown anew.
  void window_changed();

 private:
  void follow_window_size();
  void draw_surround(int border);
  void draw_size_notice();

  int output_fd_;
  int colors_;
  GlyphTable glyphs_;
  ColorPairs pairs_;

  Screen shown_;  // the screen model as last shown, for drawing it again
  bool have_shown_ = false;
  std::array<Cell, Screen::ROWS * Screen::COLUMNS> drawn_{};  // what the window holds
  bool drawn_valid_ = false;
  int shown_border_ = -1;
  int drawn_lines_ = 0;  // the terminal's size when the surround was drawn
  int drawn_columns_ = 0;
  bool notice_shown_ = false;
  int notice_rows_ = 0;
  int notice_columns_ = 0;
};

}  // namespace tarnwick
