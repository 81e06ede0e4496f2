/*
 * Builds the title and menu screens in memory, cell by cell. Each builder starts from a full
 * screen of blanks, writes the characters of frame and text, then sets the attributes in passes of
 * their own. Characters and attributes are separate halves of a cell, so those two steps do not
 * disturb each other, but among the attribute passes the later one wins. Rows and columns count
 * from 1, and nothing checks them against the screen's size.
 */
#include "shell/screen_layout.h"

namespace tarnwick {
namespace {

// The high hex digit is the background colour, the low one the foreground: 0x1F is 15 on 1.
constexpr std::uint8_t OUTSIDE = 0x70;    // black on light grey, around the box
constexpr std::uint8_t BOX = 0x1F;        // bright white on blue: frame and text
constexpr std::uint8_t BOX_BLANK = 0x17;  // light grey on blue
constexpr std::uint8_t SHADOW = 0x08;     // dark grey on black

constexpr std::uint8_t TOP_LEFT = 0xC9;  // code page 437 double-line frame
constexpr std::uint8_t HORIZONTAL = 0xCD;
constexpr std::uint8_t TOP_RIGHT = 0xBB;
constexpr std::uint8_t VERTICAL = 0xBA;
constexpr std::uint8_t BOTTOM_LEFT = 0xC8;
constexpr std::uint8_t BOTTOM_RIGHT = 0xBC;

ScreenLayout whole_screen() {
  ScreenLayout layout;
  layout.cells.assign(static_cast<std::size_t>(layout.width * layout.height), Cell{' ', OUTSIDE});
  return layout;
}

void paint_attributes(ScreenLayout& layout, int row, int first_column, int last_column,
                      std::uint8_t attribute) {
  for (int column = first_column; column <= last_column; ++column)
    layout.at(row, column).attr = attribute;
}

// Both ends are included, so a single row or column is given as the same number twice.
void paint_attributes(ScreenLayout& layout, int first_row, int last_row, int first_column,
                      int last_column, std::uint8_t attribute) {
  for (int row = first_row; row <= last_row; ++row) {
    paint_attributes(layout, row, first_column, last_column, attribute);
  }
}

void draw_frame(ScreenLayout& layout, int top, int left, int bottom, int right) {
  layout.at(top, left).ch = TOP_LEFT;
  layout.at(top, right).ch = TOP_RIGHT;
  layout.at(bottom, left).ch = BOTTOM_LEFT;
  layout.at(bottom, right).ch = BOTTOM_RIGHT;
  // Runs strictly between the sides, so the corners set above stay.
  for (int column = left + 1; column < right; ++column) {
    layout.at(top, column).ch = HORIZONTAL;
    layout.at(bottom, column).ch = HORIZONTAL;
  }
  for (int row = top + 1; row < bottom; ++row) {
    layout.at(row, left).ch = VERTICAL;
    layout.at(row, right).ch = VERTICAL;
  }
}

// Does not clip: cells lie in one row-ordered run, so a text past the last column would continue
// in the next row.
void write_text(ScreenLayout& layout, int row, int column, std::string_view text) {
  for (const char c : text) layout.at(row, column++).ch = static_cast<std::uint8_t>(c);
}

// Centred between the frame's sides; an odd blank goes to the right.
void write_centred(ScreenLayout& layout, int row, int left, int right, std::string_view text) {
  // Between sides 25 and 52 there are 26 columns. The 12 characters of "Version 2.01" leave 14
  // blanks, 7 on each side, so the text starts at column 33. A text of more than 26 characters
  // would overwrite the frame.
  const int inside = right - left - 1;
  write_text(layout, row, left + 1 + (inside - static_cast<int>(text.size())) / 2, text);
}

}  // namespace

ScreenLayout title_layout() {
  constexpr int TOP = 6, LEFT = 25, BOTTOM = 15, RIGHT = 52;
  ScreenLayout layout = whole_screen();
  draw_frame(layout, TOP, LEFT, BOTTOM, RIGHT);
  write_centred(layout, 7, LEFT, RIGHT, "Tarnwick");
  write_centred(layout, 8, LEFT, RIGHT, "Program Package");
  write_centred(layout, 9, LEFT, RIGHT, "Version 2.01");
  write_centred(layout, 10, LEFT, RIGHT, "By");
  // Four credits fill rows 11 to 14; a fifth would land on the frame's bottom row, 15.
  int row = 11;
  for (const std::string_view credit : TITLE_CREDITS)
    write_centred(layout, row++, LEFT, RIGHT, credit);

  paint_attributes(layout, TOP, BOTTOM, LEFT, RIGHT, BOX);
  // The shadow is the box moved one row down and two columns right. Its cells hold blanks, so only
  // the black background shows.
  paint_attributes(layout, TOP + 1, BOTTOM, RIGHT + 1, RIGHT + 2, SHADOW);
  paint_attributes(layout, BOTTOM + 1, LEFT + 2, RIGHT + 2, SHADOW);

  // The blanks before the version line are stored one by one: with these
  // credit lines that keeps the title's block at its 323 bytes.
  layout.literal_characters.push_back({9, 26, 32});
  return layout;
}

ScreenLayout menu_layout() {
  constexpr int TOP = 4, LEFT = 13, BOTTOM = 21, RIGHT = 64;
  ScreenLayout layout = whole_screen();
  draw_frame(layout, TOP, LEFT, BOTTOM, RIGHT);
  write_text(layout, 5, 34, "MAIN MENU");
  // The numbers are plain text: choice n runs entry n - 1 of DIALOGUES, so these lines must follow
  // that table's order and count.
  write_text(layout, 7, 17, "1.  Air Properties Calculation Program");
  write_text(layout, 9, 17, "2.  Air Stability Calculation Program");
  write_text(layout, 11, 17, "3.  Relative Humidity Calculation Program");
  write_text(layout, 13, 17, "4.  Windchill Calculation Program");
  write_text(layout, 15, 17, "5.  Temperature Humidity Calculation Program");
  write_text(layout, 17, 17, "6.  Exit Program to DOS");
  // Ends at column 39; the menu reads its key at row 19, column 40, so the two positions must move
  // together.
  write_text(layout, 19, 17, "ENTER NUMBER OF CHOICE:");

  paint_attributes(layout, TOP, TOP, LEFT, RIGHT, BOX);
  paint_attributes(layout, BOTTOM, BOTTOM, LEFT, RIGHT, BOX);
  paint_attributes(layout, TOP + 1, BOTTOM - 1, LEFT, LEFT, BOX);
  paint_attributes(layout, TOP + 1, BOTTOM - 1, RIGHT, RIGHT, BOX);
  paint_attributes(layout, TOP + 1, BOTTOM - 1, LEFT + 1, RIGHT - 1, BOX_BLANK);
  // Bright stretches behind the text; the rest of the inside stays light grey.
  const CellStretch bright[] = {
      {5, 14, 42},  {7, 14, 54},  {7, 61, 63},  {9, 14, 53},  {9, 61, 63},
      {11, 14, 57}, {11, 63, 63}, {13, 14, 49}, {13, 59, 63}, {15, 14, 60},
      {17, 14, 39}, {17, 54, 63}, {19, 15, 39}, {19, 46, 63},
  };
  // Has to follow the BOX_BLANK pass, which would repaint these cells. Over blanks the two
  // attributes look alike, both on blue, but the difference is part of what gets encoded.
  for (const CellStretch& stretch : bright) {
    paint_attributes(layout, stretch.row, stretch.first_column, stretch.last_column, BOX);
  }
  paint_attributes(layout, TOP + 1, BOTTOM, RIGHT + 1, RIGHT + 2, SHADOW);
  paint_attributes(layout, BOTTOM + 1, LEFT + 2, RIGHT + 2, SHADOW);
  return layout;
}

}  // namespace tarnwick
