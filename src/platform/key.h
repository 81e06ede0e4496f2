// A key as the keyboard delivers it: an ordinary character, or a key without
// one (function, cursor and Alt keys), known by its PC scan code.
#pragma once

#include <cstdint>
#include <string>

namespace tarnwick {

struct Key {
  std::uint8_t ch = 0;    // the character, or 0 for a key without one
  std::uint8_t scan = 0;  // the scan code of a key without a character

  static constexpr Key character(std::uint8_t c) { return Key{c, 0}; }
  static constexpr Key extended(std::uint8_t scan_code) { return Key{0, scan_code}; }
  constexpr bool is_extended() const { return ch == 0; }
  friend constexpr bool operator==(const Key&, const Key&) = default;

  // The string poll_key returns: one character, or NUL followed by the scan code.
  std::string to_string() const {
    return is_extended() ? std::string{'\0', static_cast<char>(scan)}
                         : std::string(1, static_cast<char>(ch));
  }
};

// Characters with a meaning of their own. Named CHAR_, not KEY_: curses
// defines macros called CHAR_ENTER and CHAR_BACKSPACE.
inline constexpr std::uint8_t CHAR_CTRL_C = 3;  // Ctrl-Break on our keyboards
inline constexpr std::uint8_t CHAR_BACKSPACE = 8;
inline constexpr std::uint8_t CHAR_TAB = 9;
inline constexpr std::uint8_t CHAR_ENTER = 13;
inline constexpr std::uint8_t CHAR_ESCAPE = 27;

// PC scan codes of keys without a character, alone and with Shift, Ctrl or Alt.
inline constexpr std::uint8_t SCAN_ALT_BACKSPACE = 14;
inline constexpr std::uint8_t SCAN_BACK_TAB = 15;  // Shift with Tab
inline constexpr std::uint8_t SCAN_ALT_Q = 16;     // Alt with the top row of letters, Q to ]
inline constexpr std::uint8_t SCAN_ALT_ENTER = 28;
inline constexpr std::uint8_t SCAN_ALT_A = 30;          // the middle row, A to `
inline constexpr std::uint8_t SCAN_ALT_BACKSLASH = 43;  // the bottom row, \ to /
inline constexpr std::uint8_t SCAN_F1 = 59;
inline constexpr std::uint8_t SCAN_F2 = 60;
inline constexpr std::uint8_t SCAN_F3 = 61;
inline constexpr std::uint8_t SCAN_F4 = 62;
inline constexpr std::uint8_t SCAN_F5 = 63;
inline constexpr std::uint8_t SCAN_F6 = 64;
inline constexpr std::uint8_t SCAN_F7 = 65;
inline constexpr std::uint8_t SCAN_F8 = 66;
inline constexpr std::uint8_t SCAN_F9 = 67;
inline constexpr std::uint8_t SCAN_F10 = 68;
inline constexpr std::uint8_t SCAN_HOME = 71;
inline constexpr std::uint8_t SCAN_UP = 72;
inline constexpr std::uint8_t SCAN_PAGE_UP = 73;
inline constexpr std::uint8_t SCAN_LEFT = 75;
inline constexpr std::uint8_t SCAN_CENTRE = 76;  // the keypad's 5
inline constexpr std::uint8_t SCAN_RIGHT = 77;
inline constexpr std::uint8_t SCAN_END = 79;
inline constexpr std::uint8_t SCAN_DOWN = 80;
inline constexpr std::uint8_t SCAN_PAGE_DOWN = 81;
inline constexpr std::uint8_t SCAN_INSERT = 82;
inline constexpr std::uint8_t SCAN_DELETE = 83;
inline constexpr std::uint8_t SCAN_SHIFT_F1 = 84;  // Shift, Ctrl and Alt with F1 to F10 follow on
inline constexpr std::uint8_t SCAN_CTRL_F1 = 94;
inline constexpr std::uint8_t SCAN_ALT_F1 = 104;
inline constexpr std::uint8_t SCAN_CTRL_LEFT = 115;
inline constexpr std::uint8_t SCAN_CTRL_RIGHT = 116;
inline constexpr std::uint8_t SCAN_CTRL_END = 117;
inline constexpr std::uint8_t SCAN_CTRL_PAGE_DOWN = 118;
inline constexpr std::uint8_t SCAN_CTRL_HOME = 119;
inline constexpr std::uint8_t SCAN_ALT_1 = 120;  // Alt with 1 to 9 follow on
inline constexpr std::uint8_t SCAN_ALT_0 = 129;
inline constexpr std::uint8_t SCAN_ALT_MINUS = 130;
inline constexpr std::uint8_t SCAN_ALT_EQUALS = 131;
inline constexpr std::uint8_t SCAN_CTRL_PAGE_UP = 132;
inline constexpr std::uint8_t SCAN_F11 = 133;
inline constexpr std::uint8_t SCAN_F12 = 134;
inline constexpr std::uint8_t SCAN_SHIFT_F11 = 135;
inline constexpr std::uint8_t SCAN_SHIFT_F12 = 136;
inline constexpr std::uint8_t SCAN_CTRL_F11 = 137;
inline constexpr std::uint8_t SCAN_CTRL_F12 = 138;
inline constexpr std::uint8_t SCAN_ALT_F11 = 139;
inline constexpr std::uint8_t SCAN_ALT_F12 = 140;
inline constexpr std::uint8_t SCAN_CTRL_UP = 141;
inline constexpr std::uint8_t SCAN_CTRL_CENTRE = 143;
inline constexpr std::uint8_t SCAN_CTRL_DOWN = 145;
inline constexpr std::uint8_t SCAN_CTRL_INSERT = 146;
inline constexpr std::uint8_t SCAN_CTRL_DELETE = 147;
inline constexpr std::uint8_t SCAN_CTRL_TAB = 148;
inline constexpr std::uint8_t SCAN_ALT_HOME = 151;
inline constexpr std::uint8_t SCAN_ALT_UP = 152;
inline constexpr std::uint8_t SCAN_ALT_PAGE_UP = 153;
inline constexpr std::uint8_t SCAN_ALT_LEFT = 155;
inline constexpr std::uint8_t SCAN_ALT_RIGHT = 157;
inline constexpr std::uint8_t SCAN_ALT_END = 159;
inline constexpr std::uint8_t SCAN_ALT_DOWN = 160;
inline constexpr std::uint8_t SCAN_ALT_PAGE_DOWN = 161;
inline constexpr std::uint8_t SCAN_ALT_INSERT = 162;
inline constexpr std::uint8_t SCAN_ALT_DELETE = 163;
inline constexpr std::uint8_t SCAN_ALT_TAB = 165;

}  // namespace tarnwick
