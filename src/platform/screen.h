// The screen model: 25 rows by 80 columns of code page 437 characters with
// their attribute bytes, the cursor and the current colours. Everything the
// program shows is written here first; a backend only presents it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tarnwick {

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// Attribute byte: bits 0-3 foreground, bits 4-6 background, bit 7 blink.
constexpr std::uint8_t make_attribute(int foreground, int background) {
  return static_cast<std::uint8_t>((foreground & 0x0F) | ((background & 0x07) << 4) |
                                   ((foreground & 0x10) ? 0x80 : 0));
}

struct Screen {
  static constexpr int ROWS = 25;
  static constexpr int COLUMNS = 80;
  static constexpr int TEXT_ROWS = 24;  // line output scrolls rows 1 to 24 only

  std::array<Cell, ROWS * COLUMNS> cells{};
  int cursor_row = 1;  // rows and columns count from 1
  int cursor_column = 1;
  int foreground = 7;  // light grey on black at start-up
  int background = 0;
  int border = 0;

  Cell& at(int row, int column) { return cells[(row - 1) * COLUMNS + (column - 1)]; }
  const Cell& at(int row, int column) const { return cells[(row - 1) * COLUMNS + (column - 1)]; }
  std::uint8_t current_attribute() const { return make_attribute(foreground, background); }

  // The characters of one row as code page 437 bytes, all 80 columns.
  std::string row_text(int row) const {
    std::string text(COLUMNS, ' ');
    for (int column = 1; column <= COLUMNS; ++column) {
      text[column - 1] = static_cast<char>(at(row, column).ch);
    }
    return text;
  }
};

}  // namespace tarnwick
