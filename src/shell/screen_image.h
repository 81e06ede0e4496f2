// Stored screen images: whole 80x25 screens, characters and attributes, kept
// run-length coded and painted straight into the screen model in one step.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "console/console.h"

namespace tarnwick {

// A run-length coded byte block: header, character stream, attribute stream.
struct ScreenImage {
  std::span<const std::uint8_t> bytes;
};

// The cells of an image, in row order, with its stored position and size.
struct DecodedImage {
  int row = 1;
  int column = 1;
  int width = 0;
  int height = 0;
  std::vector<Cell> cells;
};

// Decodes an image; nothing when the block is malformed (truncated, a stream
// that does not give exactly width x height values, too many cells, or an
// image that does not fit on the 25x80 screen from its stored position).
std::optional<DecodedImage> decode_screen_image(ScreenImage image);

// Paints an image with its top-left cell at (row, column); 0 means the stored
// row or column. The cursor and the current colours are left alone. A
// malformed image, or one that would run off the screen there, paints nothing.
void paint_screen(Console& console, ScreenImage image, int row, int column);

extern const ScreenImage TITLE_SCREEN;
extern const ScreenImage MENU_SCREEN;

}  // namespace tarnwick
