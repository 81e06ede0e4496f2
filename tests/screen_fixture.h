// A screen as the user must see it, cell by cell, read from a fixture file in
// tests/fixtures/ (a picture of its characters and the colours of each cell)
// rather than from the program's own layout, so that a test of a backend
// checks the picture, not the code that paints it.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/cp437.h"

namespace tarnwick::testing_support {

struct ExpectedCell {
  char32_t ch = U' ';
  std::uint8_t attr = 0x70;
};

using ExpectedScreen = std::array<std::array<ExpectedCell, 80>, 25>;

namespace screen_fixture_detail {

// The code points of one UTF-8 row (the fixtures hold the Basic Multilingual
// Plane only).
inline std::u32string decode_utf8(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : 3;
    char32_t c = length == 1 ? byte : length == 2 ? byte & 0x1F : byte & 0x0F;
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    out.push_back(c);
    i += length;
  }
  return out;
}

inline int hex_digit(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
  throw std::runtime_error("screen fixture: not a hex digit in a colour row");
}

}  // namespace screen_fixture_detail

// Reads tests/fixtures/NAME.txt: after its comment lines, a line
// "characters", 25 rows of 80 characters between bars, then "backgrounds"
// and "foregrounds", each 25 rows of 80 hex digits between bars.
inline ExpectedScreen read_screen_fixture(const std::string& name) {
  const std::string path = std::string(TARNWICK_SOURCE_DIR) + "/tests/fixtures/" + name + ".txt";
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  ExpectedScreen screen{};
  std::string line;
  auto next_line = [&]() {
    while (std::getline(in, line)) {
      if (!line.starts_with('#')) return;
    }
    throw std::runtime_error(path + ": ends too soon");
  };
  for (const char* section : {"characters", "backgrounds", "foregrounds"}) {
    next_line();
    if (line != section) throw std::runtime_error(path + ": wanted \"" + section + "\": " + line);
    for (auto& row : screen) {
      next_line();
      const std::u32string cells = screen_fixture_detail::decode_utf8(line);
      if (cells.size() != 82 || cells.front() != U'|' || cells.back() != U'|') {
        throw std::runtime_error(path + ": not 80 cells between bars: " + line);
      }
      for (std::size_t column = 0; column < 80; ++column) {
        const char32_t c = cells[column + 1];
        ExpectedCell& cell = row[column];
        if (section[0] == 'c') {
          cell.ch = c;
        } else if (section[0] == 'b') {
          cell.attr = static_cast<std::uint8_t>(screen_fixture_detail::hex_digit(c) << 4);
        } else {
          cell.attr = static_cast<std::uint8_t>(cell.attr | screen_fixture_detail::hex_digit(c));
        }
      }
    }
  }
  return screen;
}

inline ExpectedScreen expected_menu() { return read_screen_fixture("main_menu"); }

// One row as UTF-8 text without its trailing blanks.
inline std::string row_text(const ExpectedScreen& screen, int row) {
  std::string text;
  for (const ExpectedCell& cell : screen[row - 1]) append_utf8(text, cell.ch);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace tarnwick::testing_support
