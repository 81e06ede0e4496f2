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

// Characters with a meaning of their own.
inline constexpr std::uint8_t KEY_CTRL_C = 3;  // Ctrl-Break on our keyboards
inline constexpr std::uint8_t KEY_BACKSPACE = 8;
inline constexpr std::uint8_t KEY_TAB = 9;
inline constexpr std::uint8_t KEY_ENTER = 13;
inline constexpr std::uint8_t KEY_ESCAPE = 27;

// PC scan codes of keys without a character.
inline constexpr std::uint8_t SCAN_F1 = 59;  // F1 to F10 are 59 to 68
inline constexpr std::uint8_t SCAN_F11 = 133;
inline constexpr std::uint8_t SCAN_F12 = 134;
inline constexpr std::uint8_t SCAN_HOME = 71;
inline constexpr std::uint8_t SCAN_UP = 72;
inline constexpr std::uint8_t SCAN_PAGE_UP = 73;
inline constexpr std::uint8_t SCAN_LEFT = 75;
inline constexpr std::uint8_t SCAN_RIGHT = 77;
inline constexpr std::uint8_t SCAN_END = 79;
inline constexpr std::uint8_t SCAN_DOWN = 80;
inline constexpr std::uint8_t SCAN_PAGE_DOWN = 81;
inline constexpr std::uint8_t SCAN_INSERT = 82;
inline constexpr std::uint8_t SCAN_DELETE = 83;

}  // namespace tarnwick
