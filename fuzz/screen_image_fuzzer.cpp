// Arbitrary bytes as a stored screen image. Input: the row and column to paint
// at (two little-endian 16-bit numbers), then the image block.
//
// A malformed block must be refused; a decoded one must hold exactly
// width x height cells, no more than the painter's buffer, and painting it
// must change only the cells of its rectangle on the screen, leaving the
// cursor and the current colours alone. The sanitizers watch every read of
// the block and every write of the screen.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "console/console.h"
#include "fuzz_check.h"
#include "platform/memory_backend.h"
#include "shell/screen_image.h"

namespace {

using tarnwick::Cell;
using tarnwick::Screen;
using tarnwick::fuzz::fail;
using tarnwick::fuzz::require;

constexpr std::size_t MAX_CELLS = 6130;

// A screen whose every cell differs from its neighbours, so that a cell
// written by mistake shows.
void fill_pattern(Screen& screen) {
  for (int row = 1; row <= Screen::ROWS; ++row) {
    for (int column = 1; column <= Screen::COLUMNS; ++column) {
      screen.at(row, column) = Cell{static_cast<std::uint8_t>(row * 7 + column), static_cast<std::uint8_t>(row + column * 3)};
    }
  }
  screen.cursor_row = 13;
  screen.cursor_column = 41;
  screen.foreground = 14;
  screen.background = 5;
  screen.border = 2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const auto row = static_cast<std::int16_t>(data[0] | data[1] << 8);
  const auto column = static_cast<std::int16_t>(data[2] | data[3] << 8);
  const tarnwick::ScreenImage image{std::span<const std::uint8_t>(data + 4, size - 4)};

  const auto decoded = tarnwick::decode_screen_image(image);
  if (decoded) {
    require(decoded->width >= 0 && decoded->height >= 0, "negative size");
    require(static_cast<std::size_t>(decoded->width) * static_cast<std::size_t>(decoded->height) ==
                decoded->cells.size(),
            "decoded " + std::to_string(decoded->cells.size()) + " cells for " +
                std::to_string(decoded->width) + "x" + std::to_string(decoded->height));
    require(decoded->cells.size() <= MAX_CELLS, "more cells than the painter's buffer holds");
  }

  tarnwick::MemoryBackend backend;
  auto console = std::make_unique<tarnwick::Console>(backend);
  fill_pattern(console->screen());
  const Screen before = console->screen();
  tarnwick::paint_screen(*console, image, row, column);
  const Screen& after = console->screen();

  require(after.cursor_row == before.cursor_row && after.cursor_column == before.cursor_column,
          "painting moved the cursor");
  require(after.foreground == before.foreground && after.background == before.background &&
              after.border == before.border,
          "painting changed the current colours");

  const int top = decoded ? (row != 0 ? row : decoded->row) : 0;
  const int left = decoded ? (column != 0 ? column : decoded->column) : 0;
  const bool fits = decoded && top >= 1 && left >= 1 && top + decoded->height - 1 <= Screen::ROWS &&
                    left + decoded->width - 1 <= Screen::COLUMNS;
  for (int r = 1; r <= Screen::ROWS; ++r) {
    for (int c = 1; c <= Screen::COLUMNS; ++c) {
      const Cell& now = after.at(r, c);
      const bool inside = decoded && r >= top && r < top + decoded->height && c >= left &&
                          c < left + decoded->width;
      const auto where = [&] { return "cell " + std::to_string(r) + "," + std::to_string(c); };
      if (!inside) {
        if (now != before.at(r, c)) fail(where() + " outside the image changed");
        continue;
      }
      const Cell& image_cell =
          decoded->cells[static_cast<std::size_t>((r - top) * decoded->width + (c - left))];
      // An image that does not fit may be clipped or refused, but what is
      // painted is the image.
      if (now != image_cell && (fits || now != before.at(r, c))) fail(where() + " is not the image's");
    }
  }
  return 0;
}
