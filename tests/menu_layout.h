// The main menu as the user must see it, cell by cell, built from its layout
// (frame, text lines, colour stretches, shadow) rather than from the stored
// image, so that a test of a backend checks the picture, not the encoding.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cp437.h"

namespace tarnwick::testing_support {

struct ExpectedCell {
  char32_t ch = U' ';
  std::uint8_t attr = 0x70;
};

using ExpectedScreen = std::array<std::array<ExpectedCell, 80>, 25>;

inline void put_text(ExpectedScreen& screen, int row, int column, std::string_view text) {
  for (const char c : text) screen[row - 1][column++ - 1].ch = static_cast<char32_t>(c);
}

inline void set_attr(ExpectedScreen& screen, int row, int first, int last, std::uint8_t attr) {
  for (int column = first; column <= last; ++column) screen[row - 1][column - 1].attr = attr;
}

inline ExpectedScreen expected_menu() {
  ExpectedScreen s{};
  for (int column = 14; column <= 63; ++column) {
    s[3][column - 1].ch = U'═';
    s[20][column - 1].ch = U'═';
  }
  s[3][12].ch = U'╔';
  s[3][63].ch = U'╗';
  s[20][12].ch = U'╚';
  s[20][63].ch = U'╝';
  for (int row = 5; row <= 20; ++row) {
    s[row - 1][12].ch = U'║';
    s[row - 1][63].ch = U'║';
  }
  put_text(s, 5, 34, "MAIN MENU");
  put_text(s, 7, 17, "1.  Air Properties Calculation Program");
  put_text(s, 9, 17, "2.  Air Stability Calculation Program");
  put_text(s, 11, 17, "3.  Relative Humidity Calculation Program");
  put_text(s, 13, 17, "4.  Windchill Calculation Program");
  put_text(s, 15, 17, "5.  Temperature Humidity Calculation Program");
  put_text(s, 17, 17, "6.  Exit Program to DOS");
  put_text(s, 19, 17, "ENTER NUMBER OF CHOICE:");

  set_attr(s, 4, 13, 64, 0x1F);
  set_attr(s, 21, 13, 64, 0x1F);
  for (int row = 5; row <= 20; ++row) {
    set_attr(s, row, 13, 13, 0x1F);
    set_attr(s, row, 64, 64, 0x1F);
    set_attr(s, row, 14, 63, 0x17);
  }
  struct Stretch {
    int row, first, last;
  };
  constexpr Stretch BRIGHT[] = {{5, 14, 42},  {7, 14, 54},  {7, 61, 63},  {9, 14, 53},
                                {9, 61, 63},  {11, 14, 57}, {11, 63, 63}, {13, 14, 49},
                                {13, 59, 63}, {15, 14, 60}, {17, 14, 39}, {17, 54, 63},
                                {19, 15, 39}, {19, 46, 63}};
  for (const Stretch& b : BRIGHT) set_attr(s, b.row, b.first, b.last, 0x1F);
  for (int row = 5; row <= 21; ++row) set_attr(s, row, 65, 66, 0x08);
  set_attr(s, 22, 15, 66, 0x08);
  return s;
}

// One row as UTF-8 text without its trailing blanks.
inline std::string row_text(const ExpectedScreen& screen, int row) {
  std::string text;
  for (const ExpectedCell& cell : screen[row - 1]) append_utf8(text, cell.ch);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace tarnwick::testing_support
