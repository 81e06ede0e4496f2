// Arbitrary bytes as a stored screen image. Input: the row and column to paint
// at (two little-endian 16-bit numbers), then the image block.
//
// The decoder must agree with a plain reading of the format: a block is
// refused when it is truncated, when a stream does not give exactly
// width x height values, or when the image does not fit on the screen from
// its stored position; otherwise its cells are the streams' values, the
// characters passed through the translation table when there is one.
// Painting must give exactly the image's rectangle where it fits, and change
// nothing at all where it would run off the screen; the cursor and the
// current colours stay. The sanitizers watch every read of the block and
// every write of the screen.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

bool fits(int row, int column, int width, int height) {
  return row >= 1 && column >= 1 && row <= Screen::ROWS && column <= Screen::COLUMNS &&
         row + height - 1 <= Screen::ROWS && column + width - 1 <= Screen::COLUMNS;
}

// The values one stream gives, or nothing when it is cut short.
std::optional<std::vector<std::uint8_t>> stream_values(const std::vector<std::uint8_t>& block,
                                                       std::size_t& at) {
  if (at + 3 > block.size()) return std::nullopt;
  const std::uint8_t method = block[at];
  const std::size_t length = block[at + 1] + 256U * block[at + 2];
  at += 3;
  if (at + length > block.size()) return std::nullopt;
  const std::vector<std::uint8_t> data(block.begin() + static_cast<std::ptrdiff_t>(at),
                                       block.begin() + static_cast<std::ptrdiff_t>(at + length));
  at += length;
  std::vector<std::uint8_t> values;
  if (method == 0) return data;
  if (method == 1) {
    for (std::size_t i = 0; i < data.size(); ++i) {
      if (data[i] < 0x80) {
        values.push_back(data[i]);
      } else {
        if (i + 1 >= data.size()) return std::nullopt;
        values.insert(values.end(), data[i + 1], static_cast<std::uint8_t>(data[i] - 0x80));
        ++i;
      }
    }
    return values;
  }
  if (data.size() < 2) return std::nullopt;
  const std::uint8_t m1 = data[0];
  const std::uint8_t m2 = data[1];
  for (std::size_t i = 2; i < data.size();) {
    const bool single = m2 == 0 && data[i] == m1;
    const bool pair = m2 != 0 && i + 1 < data.size() && data[i] == m1 && data[i + 1] == m2;
    if (!single && !pair) {
      values.push_back(data[i++]);
      continue;
    }
    i += single ? 1 : 2;
    if (i + 2 > data.size()) return std::nullopt;
    values.insert(values.end(), data[i], data[i + 1]);
    i += 2;
  }
  return values;
}

std::optional<tarnwick::DecodedImage> plain_decode(const std::vector<std::uint8_t>& block) {
  if (block.size() < 5) return std::nullopt;
  tarnwick::DecodedImage image;
  image.row = block[0];
  image.column = block[1];
  image.width = block[2];
  image.height = block[3];
  std::size_t at = 5;
  std::vector<std::uint8_t> table;
  if (block[4] != 0) {
    if (at + 20 > block.size()) return std::nullopt;
    table.assign(block.begin() + 5, block.begin() + 25);
    at += 20;
  }
  const auto cells = static_cast<std::size_t>(image.width * image.height);
  if (cells > MAX_CELLS || !fits(image.row, image.column, image.width, image.height))
    return std::nullopt;
  const auto characters = stream_values(block, at);
  if (!characters || characters->size() != cells) return std::nullopt;
  const auto attributes = stream_values(block, at);
  if (!attributes || attributes->size() != cells) return std::nullopt;
  for (std::size_t i = 0; i < cells; ++i) {
    std::uint8_t ch = (*characters)[i];
    if (!table.empty() && ch >= 1 && ch <= 20) ch = table[ch - 1U];
    image.cells.push_back(Cell{ch, (*attributes)[i]});
  }
  return image;
}

// A screen whose every cell differs from its neighbours, so that a cell
// written by mistake shows.
void fill_pattern(Screen& screen) {
  for (int row = 1; row <= Screen::ROWS; ++row) {
    for (int column = 1; column <= Screen::COLUMNS; ++column) {
      screen.at(row, column) = Cell{static_cast<std::uint8_t>(row * 7 + column),
                                    static_cast<std::uint8_t>(row + column * 3)};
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
  const auto plain = plain_decode(std::vector<std::uint8_t>(data + 4, data + size));
  require(decoded.has_value() == plain.has_value(),
          decoded ? "a malformed block was decoded" : "a sound block was refused");
  if (decoded) {
    require(decoded->row == plain->row && decoded->column == plain->column &&
                decoded->width == plain->width && decoded->height == plain->height,
            "the header was misread");
    require(decoded->cells == plain->cells, "the cells differ from the streams' values");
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
  const bool painted = decoded && fits(top, left, decoded->width, decoded->height);
  for (int r = 1; r <= Screen::ROWS; ++r) {
    for (int c = 1; c <= Screen::COLUMNS; ++c) {
      const bool inside = painted && r >= top && r < top + decoded->height && c >= left &&
                          c < left + decoded->width;
      const Cell& expected =
          inside ? decoded->cells[static_cast<std::size_t>((r - top) * decoded->width + (c - left))]
                 : before.at(r, c);
      if (after.at(r, c) != expected) {
        fail("cell " + std::to_string(r) + "," + std::to_string(c) +
             (inside ? " is not the image's" : " changed outside the painted image"));
      }
    }
  }
  return 0;
}
