/*
 * Turns a screen layout into the byte block that the screen image decoder reads.
 * encode_screen_image splits the cells into characters and attributes, marks the literal
 * characters, and writes a five-byte header followed by the two streams. Both coders get their
 * repeats from runs_of and differ in how they write a run; append_stream puts the method and
 * length before the result.
 */
#include "shell/screen_encoder.h"

#include <algorithm>
#include <stdexcept>

namespace tarnwick {
namespace {

constexpr std::size_t MAX_COUNT = 255;  // a count is one byte
constexpr std::uint8_t METHOD_HIGH_BIT_RUNS = 1;
constexpr std::uint8_t METHOD_MARKER_RUNS = 2;
constexpr std::uint8_t MARKER = 0x00;
// A marker run costs three bytes and a high-bit run two: shorter repeats are
// stored as they are.
constexpr std::size_t SHORTEST_MARKER_RUN = 4;
constexpr std::size_t SHORTEST_HIGH_BIT_RUN = 3;

struct Run {
  std::uint8_t value;
  std::size_t count;
  bool literal;  // inside a stretch kept value by value
};

std::vector<Run> runs_of(const std::vector<std::uint8_t>& values,
                         const std::vector<bool>& literal) {
  std::vector<Run> runs;
  for (std::size_t i = 0; i < values.size();) {
    std::size_t end = i + 1;
    // A run also ends at 255 values or where the literal flag changes: 600 equal values give runs
    // of 255, 255 and 90.
    while (end < values.size() && end - i < MAX_COUNT && values[end] == values[i] &&
           literal[end] == literal[i]) {
      ++end;
    }
    runs.push_back({values[i], end - i, literal[i]});
    i = end;
  }
  return runs;
}

void append_stream(std::vector<std::uint8_t>& block, std::uint8_t method,
                   const std::vector<std::uint8_t>& data) {
  // The length field has two bytes, low byte first, so 65535 is the most it can state.
  if (data.size() > 0xFFFF) throw std::invalid_argument("a coded stream longer than 65535 bytes");
  block.push_back(method);
  block.push_back(static_cast<std::uint8_t>(data.size() & 0xFF));
  block.push_back(static_cast<std::uint8_t>(data.size() >> 8));
  block.insert(block.end(), data.begin(), data.end());
}

std::vector<std::uint8_t> marker_runs(const std::vector<std::uint8_t>& values,
                                      const std::vector<bool>& literal) {
  std::vector<std::uint8_t> data{MARKER, 0x00};  // the single-byte marker
  for (const Run& run : runs_of(values, literal)) {
    // A value equal to the marker can only be written as a run.
    if (run.value == MARKER || (!run.literal && run.count >= SHORTEST_MARKER_RUN)) {
      // This holds for a single zero and inside a literal stretch too: one zero becomes 00 01 00,
      // as a bare zero would be read as the start of a run.
      data.insert(data.end(), {MARKER, static_cast<std::uint8_t>(run.count), run.value});
    } else {
      data.insert(data.end(), run.count, run.value);
    }
  }
  return data;
}

std::vector<std::uint8_t> high_bit_runs(const std::vector<std::uint8_t>& values) {
  std::vector<std::uint8_t> data;
  for (const Run& run : runs_of(values, std::vector<bool>(values.size(), false))) {
    // The high bit tells a run from a plain value, so values have seven bits left. Eighty values
    // of 07h become 87h 50h.
    if (run.value >= 0x80)
      throw std::invalid_argument("high-bit runs cannot hold a value of 80h or above");
    if (run.count >= SHORTEST_HIGH_BIT_RUN) {
      data.insert(data.end(), {static_cast<std::uint8_t>(0x80 | run.value),
                               static_cast<std::uint8_t>(run.count)});
    } else {
      data.insert(data.end(), run.count, run.value);
    }
  }
  return data;
}

}  // namespace

std::vector<std::uint8_t> encode_screen_image(const ScreenLayout& layout) {
  std::vector<std::uint8_t> characters;
  std::vector<std::uint8_t> attributes;
  for (const Cell& cell : layout.cells) {
    characters.push_back(cell.ch);
    attributes.push_back(cell.attr);
  }
  std::vector<bool> literal(layout.cells.size(), false);
  for (const CellStretch& stretch : layout.literal_characters) {
    for (int column = stretch.first_column; column <= stretch.last_column; ++column) {
      // The index counts from the layout's own corner, and a stretch must lie inside the layout.
      // At width 80 from row 1, column 1, row 4, column 13 gives 3 * 80 + 12 = 252.
      literal[static_cast<std::size_t>((stretch.row - layout.row) * layout.width +
                                       (column - layout.column))] = true;
    }
  }

  std::vector<std::uint8_t> block{
      static_cast<std::uint8_t>(layout.row),
      static_cast<std::uint8_t>(layout.column),
      static_cast<std::uint8_t>(layout.width),
      static_cast<std::uint8_t>(layout.height),
      0x00,  // no translation table
  };
  // Characters must come first: the streams carry no label, and the decoder tells them apart by
  // order.
  append_stream(block, METHOD_MARKER_RUNS, marker_runs(characters, literal));
  append_stream(block, METHOD_HIGH_BIT_RUNS, high_bit_runs(attributes));
  return block;
}

}  // namespace tarnwick
