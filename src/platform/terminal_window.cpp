/*
 * Keeps curses' standard screen in step with a screen model. draw copies the model, then either
 * puts up a notice when the terminal is too small or compares each row with the cells last written
 * and passes on those that differ. The remembered cells, border and terminal size decide what may
 * be skipped, and the notice erases the window, so it marks the cells as no longer valid. Curses
 * must be running, with colours started if they are used, before a window is constructed, as
 * LINES, COLS and COLOR_PAIRS are read there.
 */
#include "platform/terminal_window.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <cstddef>
#include <string>

// ncurses' wide-character interface, last: its macros must not reach our
// headers.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

namespace tarnwick {
namespace {

// The terminal's size as the kernel knows it.
bool window_size(int fd, int& rows, int& columns) {
  winsize size{};
  // A size of zero counts as unknown. On failure the outputs are left alone, so the caller's
  // starting values stand.
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
  rows = size.ws_row;
  columns = size.ws_col;
  return true;
}

// The rows of the screen shown, and where it stands: centred, the offsets
// rounded down.
int rows_shown() { return std::min(LINES, Screen::ROWS); }
// With 30 lines and 25 rows shown, (30 - 25) / 2 = 2 lines stay above and 3 below.
int top() { return (LINES - rows_shown()) / 2; }
// Negative on a terminal narrower than the screen, so draw asks fits() first.
int left() { return (COLS - Screen::COLUMNS) / 2; }

// The curses attributes and colour pair of an attribute byte.
void style_of(std::uint8_t attribute, int colors, ColorPairs& pairs, attr_t& attributes,
              short& pair) {
  const CellStyle style = cell_style(attribute, colors);
  attributes = A_NORMAL;
  if (style.bold) attributes |= A_BOLD;
  if (style.blink) attributes |= A_BLINK;
  if (style.reverse) attributes |= A_REVERSE;
  pair = 0;
  // Without colours the pair stays 0, the terminal's default, and init_pair is never reached.
  if (colors > 0) {
    const ColorPairs::Pair made = pairs.pair_for(style.foreground, style.background);
    if (made.is_new) init_pair(made.number, style.foreground, style.background);
    pair = made.number;
  }
}

// A cell of the screen model as curses draws it.
cchar_t cell_of(const Cell& cell, const GlyphTable& glyphs, int colors, ColorPairs& pairs) {
  attr_t attributes = A_NORMAL;
  short pair = 0;
  style_of(cell.attr, colors, pairs, attributes, pair);
  const Glyph& glyph = glyphs[cell.ch];
  wchar_t text[2] = {glyph.character, L'\0'};
  if (glyph.line_drawing != 0) {
    // The terminal's own line drawing, which may need attributes of its own.
    const chtype line = NCURSES_ACS(glyph.line_drawing);
    // The alternate character set flag travels in the attribute bits of the chtype, and setcchar
    // takes text and attributes apart. Dropping those bits would show a plain letter in place of
    // the line.
    text[0] = static_cast<wchar_t>(line & A_CHARTEXT);
    attributes |= line & A_ATTRIBUTES;
  }
  cchar_t out{};
  setcchar(&out, text, attributes, pair, nullptr);
  return out;
}

}  // namespace

TerminalWindow::TerminalWindow(int output_fd, bool utf8, int colors)
    : output_fd_(output_fd), colors_(colors), glyphs_(utf8), pairs_(COLOR_PAIRS) {
  follow_window_size();
}

bool TerminalWindow::fits() { return LINES >= Screen::TEXT_ROWS && COLS >= Screen::COLUMNS; }

void TerminalWindow::follow_window_size() {
  // Starting from curses' own size makes a failed query mean no change. resizeterm updates LINES
  // and COLS, which the placing and drawing code reads.
  int rows = LINES;
  int columns = COLS;
  if (window_size(output_fd_, rows, columns) && (rows != LINES || columns != COLS)) {
    resizeterm(rows, columns);
  }
}

void TerminalWindow::window_changed() {
  // The window may also have changed while the program was stopped.
  follow_window_size();
  // Curses redraws by comparing with what it believes is on the terminal, which is wrong once
  // something else has written there. This makes the next refresh clear and repaint it all.
  clearok(curscr, TRUE);
  if (have_shown_) draw(shown_, true);
}

void TerminalWindow::draw(const Screen& screen, bool everything) {
  // window_changed passes shown_ itself, which needs no copy. The copy is made before the size
  // check, so a model that arrives while the notice is up appears once the terminal grows.
  if (!have_shown_ || &screen != &shown_) {
    shown_ = screen;
    have_shown_ = true;
  }
  if (!fits()) {
    draw_size_notice();
    return;
  }
  const int top_row = top();
  const int left_column = left();
  // Each of these leaves something outside the row comparison out of date: the notice covers the
  // window, and a new border or size changes the surround.
  if (notice_shown_ || shown_border_ != screen.border || drawn_lines_ != LINES ||
      drawn_columns_ != COLS) {
    everything = true;
  }
  notice_shown_ = false;
  if (everything) {
    draw_surround(screen.border);
    drawn_valid_ = false;
  }
  std::array<cchar_t, Screen::COLUMNS> row_cells{};
  for (int row = 1; row <= rows_shown(); ++row) {
    const std::size_t start = static_cast<std::size_t>(row - 1) * Screen::COLUMNS;
    const auto first = screen.cells.begin() + static_cast<std::ptrdiff_t>(start);
    const auto last = first + Screen::COLUMNS;
    if (drawn_valid_ &&
        std::equal(first, last, drawn_.begin() + static_cast<std::ptrdiff_t>(start))) {
      continue;
    }
    for (int column = 0; column < Screen::COLUMNS; ++column) {
      row_cells[column] = cell_of(first[column], glyphs_, colors_, pairs_);
    }
    // Row 1 of the model lands on top_row. This call neither advances the cursor nor wraps, so a
    // full row may end at the terminal's last column.
    mvwadd_wchnstr(stdscr, top_row + row - 1, left_column, row_cells.data(), Screen::COLUMNS);
    std::copy(first, last, drawn_.begin() + static_cast<std::ptrdiff_t>(start));
  }
  drawn_valid_ = true;
  wmove(stdscr, top_row + std::clamp(screen.cursor_row, 1, rows_shown()) - 1,
        left_column + std::clamp(screen.cursor_column, 1, Screen::COLUMNS) - 1);
  wnoutrefresh(stdscr);
  doupdate();
}

// Around the screen, a larger terminal shows the border colour.
void TerminalWindow::draw_surround(int border) {
  shown_border_ = border;
  drawn_lines_ = LINES;
  drawn_columns_ = COLS;
  attr_t attributes = A_NORMAL;
  short pair = 0;
  // The low three bits of the border move to bits 4 to 6, the background of an attribute byte:
  // border 1 gives 0x10.
  style_of(static_cast<std::uint8_t>((border & 0x07) << 4), colors_, pairs_, attributes, pair);
  const wchar_t blank[2] = {L' ', L'\0'};
  cchar_t cell{};
  setcchar(&cell, blank, attributes, pair, nullptr);
  const int first_row = top();
  const int last_row = first_row + rows_shown();
  const int first_column = left();
  const int last_column = first_column + Screen::COLUMNS;
  for (int row = 0; row < LINES; ++row) {
    const bool beside = row >= first_row && row < last_row;
    for (int column = 0; column < COLS; ++column) {
      // Leaps over the screen's own columns: with COLS at 100, column goes from 10 to 90. At
      // exactly 80 it goes from 0 to 80, past the edge, hence the test that follows.
      if (beside && column == first_column) column = last_column;
      if (column < COLS) mvwadd_wch(stdscr, row, column, &cell);
    }
  }
}

void TerminalWindow::draw_size_notice() {
  if (notice_shown_ && notice_rows_ == LINES && notice_columns_ == COLS) return;
  notice_shown_ = true;
  notice_rows_ = LINES;
  notice_columns_ = COLS;
  drawn_valid_ = false;
  // werase fills with the window's background, so that is made a plain blank first.
  wbkgdset(stdscr, ' ');
  attrset(A_NORMAL);
  werase(stdscr);
  const std::string lines[] = {
      "The screen needs a terminal of 80 columns and 24 rows;",
      "this one has " + std::to_string(COLS) + " columns and " + std::to_string(LINES) + " rows.",
      "Make it larger to go on.",
  };
  const int top = std::max(0, (LINES - 3) / 2);
  for (int i = 0; i < 3 && top + i < LINES; ++i) {
    const int length = static_cast<int>(lines[i].size());
    const int column = std::max(0, (COLS - length) / 2);
    // On a terminal narrower than the text, the line starts at column 0 and is cut at COLS.
    mvwaddnstr(stdscr, top + i, column, lines[i].c_str(), std::min(length, COLS));
  }
  wmove(stdscr, std::min(top + 2, LINES - 1), 0);
  wnoutrefresh(stdscr);
  doupdate();
}

}  // namespace tarnwick
