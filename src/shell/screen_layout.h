// The title and menu screens as a picture in code: what each cell holds, and
// which blank stretches the encoder keeps value by value. The stored images
// are encoded from these (tools/encode_screens), so they can be re-derived.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "platform/screen.h"

namespace tarnwick {

// Cells `first_column` to `last_column` of one screen row.
struct CellStretch {
  int row;
  int first_column;
  int last_column;
};

struct ScreenLayout {
  int row = 1;  // the image's stored top-left cell
  int column = 1;
  int width = Screen::COLUMNS;
  int height = Screen::ROWS;
  std::vector<Cell> cells;  // width x height, in row order
  // Characters stored one by one even where they repeat: the way to give a
  // coded image an exact size.
  std::vector<CellStretch> literal_characters;

  Cell& at(int r, int c) {
    return cells[static_cast<std::size_t>((r - row) * width + (c - column))];
  }
  const Cell& at(int r, int c) const {
    return cells[static_cast<std::size_t>((r - row) * width + (c - column))];
  }
};

// The four lines under "By" on the title screen, each centred in the box.
inline constexpr std::array<std::string_view, 4> TITLE_CREDITS = {
    "The Tarnwick Developers",
    "Design, Code and Formulas",
    "Testing and Documentation",
    "and Every Contributor",
};

ScreenLayout title_layout();
ScreenLayout menu_layout();

}  // namespace tarnwick
