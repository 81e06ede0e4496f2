#include "shell/screen_image.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace tarnwick {
namespace {

constexpr std::size_t HEADER_SIZE = 5;
constexpr std::size_t TABLE_SIZE = 20;         // codes 1 to 20 can be translated
constexpr std::size_t STREAM_HEADER_SIZE = 3;  // method, then the coded length
constexpr std::size_t MAX_CELLS = 6130;        // the painter's cell buffer

constexpr std::uint8_t METHOD_STORED = 0;
constexpr std::uint8_t METHOD_HIGH_BIT_RUNS = 1;  // anything above is marker runs
constexpr std::uint8_t HIGH_BIT = 0x80;

// The values of one stream land in one byte of every cell, in row order.
// A run or value past the last cell makes the stream malformed.
class CellSink {
 public:
  CellSink(std::vector<Cell>& cells, std::uint8_t Cell::*field) : cells_(cells), field_(field) {}

  bool put(std::uint8_t value) { return put_run(1, value); }
  bool put_run(std::size_t count, std::uint8_t value) {
    if (count > cells_.size() - filled_) return false;
    // Locals only: a byte store could otherwise alias the sink's own members.
    Cell* cell = cells_.data() + filled_;
    const auto field = field_;
    for (Cell* const end = cell + count; cell != end; ++cell) cell->*field = value;
    filled_ += count;
    return true;
  }
  bool full() const { return filled_ == cells_.size(); }

 private:
  std::vector<Cell>& cells_;
  std::uint8_t Cell::*field_;
  std::size_t filled_ = 0;
};

bool decode_stored(std::span<const std::uint8_t> data, CellSink& sink) {
  for (const std::uint8_t value : data) {
    if (!sink.put(value)) return false;
  }
  return true;
}

// A byte below 80h is a value; one of 80h or above is followed by a count
// and repeats itself less the high bit.
bool decode_high_bit_runs(std::span<const std::uint8_t> data, CellSink& sink) {
  for (std::size_t i = 0; i < data.size();) {
    const std::uint8_t byte = data[i++];
    if (byte < HIGH_BIT) {
      if (!sink.put(byte)) return false;
      continue;
    }
    if (i == data.size()) return false;  // a run byte without its count
    if (!sink.put_run(data[i++], static_cast<std::uint8_t>(byte - HIGH_BIT))) return false;
  }
  return true;
}

// The first two bytes name the marker: the byte m1 alone when m2 is 0, the
// pair m1 m2 otherwise. A marker is followed by a count and a value; every
// other byte is one value.
bool decode_marker_runs(std::span<const std::uint8_t> data, CellSink& sink) {
  if (data.size() < 2) return false;
  const std::uint8_t m1 = data[0];
  const std::uint8_t m2 = data[1];
  const std::size_t marker_size = m2 == 0 ? 1 : 2;
  for (std::size_t i = 2; i < data.size();) {
    const bool marker = data[i] == m1 && (m2 == 0 || (i + 1 < data.size() && data[i + 1] == m2));
    if (!marker) {
      if (!sink.put(data[i++])) return false;
      continue;
    }
    i += marker_size;
    if (data.size() - i < 2) return false;  // a marker without its count and value
    if (!sink.put_run(data[i], data[i + 1])) return false;
    i += 2;
  }
  return true;
}

// Reads the stream that starts at `offset` into one byte of every cell and
// moves `offset` past it.
bool decode_stream(std::span<const std::uint8_t> block, std::size_t& offset, CellSink& sink) {
  if (block.size() - offset < STREAM_HEADER_SIZE) return false;
  const std::uint8_t method = block[offset];
  const std::size_t length = block[offset + 1] | static_cast<std::size_t>(block[offset + 2]) << 8;
  offset += STREAM_HEADER_SIZE;
  if (block.size() - offset < length) return false;
  const std::span<const std::uint8_t> data = block.subspan(offset, length);
  offset += length;

  bool decoded = false;
  if (method == METHOD_STORED) {
    decoded = decode_stored(data, sink);
  } else if (method == METHOD_HIGH_BIT_RUNS) {
    decoded = decode_high_bit_runs(data, sink);
  } else {
    decoded = decode_marker_runs(data, sink);
  }
  return decoded && sink.full();
}

bool fits_on_screen(int row, int column, int width, int height) {
  return row >= 1 && column >= 1 && row <= Screen::ROWS && column <= Screen::COLUMNS &&
         row + height - 1 <= Screen::ROWS && column + width - 1 <= Screen::COLUMNS;
}

}  // namespace

std::optional<DecodedImage> decode_screen_image(ScreenImage image) {
  const std::span<const std::uint8_t> block = image.bytes;
  if (block.size() < HEADER_SIZE) return std::nullopt;
  DecodedImage decoded;
  decoded.row = block[0];
  decoded.column = block[1];
  decoded.width = block[2];
  decoded.height = block[3];
  const bool translated = block[4] != 0;
  std::size_t offset = HEADER_SIZE;

  const std::size_t cells =
      static_cast<std::size_t>(decoded.width) * static_cast<std::size_t>(decoded.height);
  if (cells > MAX_CELLS) return std::nullopt;
  if (!fits_on_screen(decoded.row, decoded.column, decoded.width, decoded.height))
    return std::nullopt;

  std::array<std::uint8_t, TABLE_SIZE> table{};
  if (translated) {
    if (block.size() - offset < TABLE_SIZE) return std::nullopt;
    std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(offset), TABLE_SIZE, table.begin());
    offset += TABLE_SIZE;
  }

  decoded.cells.resize(cells);
  CellSink characters(decoded.cells, &Cell::ch);
  if (!decode_stream(block, offset, characters)) return std::nullopt;
  CellSink attributes(decoded.cells, &Cell::attr);
  if (!decode_stream(block, offset, attributes)) return std::nullopt;

  if (translated) {
    for (Cell& cell : decoded.cells) {
      if (cell.ch >= 1 && cell.ch <= TABLE_SIZE) cell.ch = table[cell.ch - 1];
    }
  }
  return decoded;
}

void paint_screen(Console& console, ScreenImage image, int row, int column) {
  const std::optional<DecodedImage> decoded = decode_screen_image(image);
  if (!decoded) return;
  const int top = row != 0 ? row : decoded->row;
  const int left = column != 0 ? column : decoded->column;
  // Nothing is painted where the image would run off the screen.
  if (!fits_on_screen(top, left, decoded->width, decoded->height)) return;

  // The screen is the console's own cell model, so there is no screen memory
  // to look for and no display retrace to wait for: each image row is copied
  // straight into its screen row.
  Screen& screen = console.screen();
  const auto width = static_cast<std::size_t>(decoded->width);
  for (int r = 0; r < decoded->height; ++r) {
    const auto source =
        decoded->cells.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(r) * width);
    std::copy_n(source, width, &screen.at(top + r, left));
  }
  console.screen_painted();
}

}  // namespace tarnwick
