#include "platform/key_decoder.h"

#include <array>
#include <cstdint>
#include <optional>

#include "platform/cp437.h"

namespace tarnwick {
namespace {

// Keys without a character, and their scan codes alone and with Shift,
// Ctrl and Alt held, as the PC keyboard reports them.
enum class Named {
  UP,
  DOWN,
  LEFT,
  RIGHT,
  HOME,
  END,
  PAGE_UP,
  PAGE_DOWN,
  INSERT,
  DELETE,
  CENTRE,
  BACK_TAB,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

struct Scans {
  std::uint8_t plain, shift, ctrl, alt;
};

constexpr Scans scans_of(Named key) {
  switch (key) {
    case Named::UP:
      return {SCAN_UP, SCAN_UP, SCAN_CTRL_UP, SCAN_ALT_UP};
    case Named::DOWN:
      return {SCAN_DOWN, SCAN_DOWN, SCAN_CTRL_DOWN, SCAN_ALT_DOWN};
    case Named::LEFT:
      return {SCAN_LEFT, SCAN_LEFT, SCAN_CTRL_LEFT, SCAN_ALT_LEFT};
    case Named::RIGHT:
      return {SCAN_RIGHT, SCAN_RIGHT, SCAN_CTRL_RIGHT, SCAN_ALT_RIGHT};
    case Named::HOME:
      return {SCAN_HOME, SCAN_HOME, SCAN_CTRL_HOME, SCAN_ALT_HOME};
    case Named::END:
      return {SCAN_END, SCAN_END, SCAN_CTRL_END, SCAN_ALT_END};
    case Named::PAGE_UP:
      return {SCAN_PAGE_UP, SCAN_PAGE_UP, SCAN_CTRL_PAGE_UP, SCAN_ALT_PAGE_UP};
    case Named::PAGE_DOWN:
      return {SCAN_PAGE_DOWN, SCAN_PAGE_DOWN, SCAN_CTRL_PAGE_DOWN, SCAN_ALT_PAGE_DOWN};
    case Named::INSERT:
      return {SCAN_INSERT, SCAN_INSERT, SCAN_CTRL_INSERT, SCAN_ALT_INSERT};
    case Named::DELETE:
      return {SCAN_DELETE, SCAN_DELETE, SCAN_CTRL_DELETE, SCAN_ALT_DELETE};
    case Named::CENTRE:
      return {SCAN_CENTRE, SCAN_CENTRE, SCAN_CTRL_CENTRE, SCAN_CENTRE};
    case Named::BACK_TAB:
      return {SCAN_BACK_TAB, SCAN_BACK_TAB, SCAN_CTRL_TAB, SCAN_ALT_TAB};
    case Named::F11:
      return {SCAN_F11, SCAN_SHIFT_F11, SCAN_CTRL_F11, SCAN_ALT_F11};
    case Named::F12:
      return {SCAN_F12, SCAN_SHIFT_F12, SCAN_CTRL_F12, SCAN_ALT_F12};
    default: {
      const auto n = static_cast<std::uint8_t>(static_cast<int>(key) - static_cast<int>(Named::F1));
      return {static_cast<std::uint8_t>(SCAN_F1 + n), static_cast<std::uint8_t>(SCAN_SHIFT_F1 + n),
              static_cast<std::uint8_t>(SCAN_CTRL_F1 + n),
              static_cast<std::uint8_t>(SCAN_ALT_F1 + n)};
    }
  }
}

// Modifiers as terminals number them in a sequence: 1 + Shift 1, Alt 2,
// Ctrl 4 (Meta 8 counts as Alt). The PC gives Alt first, then Ctrl.
Key named_key(Named key, int modifier) {
  const Scans s = scans_of(key);
  const int held = modifier > 1 ? modifier - 1 : 0;
  if ((held & (2 | 8)) != 0) return Key::extended(s.alt);
  if ((held & 4) != 0) return Key::extended(s.ctrl);
  if ((held & 1) != 0) return Key::extended(s.shift);
  return Key::extended(s.plain);
}

// The scan code of Alt held with a character key; 0 for none.
std::uint8_t alt_scan(char c) {
  static constexpr std::string_view ROWS[] = {"qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
  static constexpr std::uint8_t ROW_START[] = {SCAN_ALT_Q, SCAN_ALT_A, SCAN_ALT_BACKSLASH};
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (std::size_t r = 0; r < 3; ++r) {
    const std::size_t at = ROWS[r].find(c);
    if (at != std::string_view::npos) return static_cast<std::uint8_t>(ROW_START[r] + at);
  }
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(SCAN_ALT_1 + (c - '1'));
  if (c == '0') return SCAN_ALT_0;
  if (c == '-') return SCAN_ALT_MINUS;
  if (c == '=') return SCAN_ALT_EQUALS;
  return 0;
}

// The numbers of a sequence's parameters, "1;5" → {1, 5}; empty ones are 0.
std::array<int, 2> parameters(std::string_view text) {
  std::array<int, 2> p{0, 0};
  std::size_t index = 0;
  for (const char c : text) {
    if (c == ';') {
      if (++index == p.size()) break;
    } else if (c >= '0' && c <= '9' && p[index] < 10000) {
      p[index] = p[index] * 10 + (c - '0');
    }
  }
  return p;
}

std::optional<Named> cursor_final(char final_byte) {
  switch (final_byte) {
    case 'A':
      return Named::UP;
    case 'B':
      return Named::DOWN;
    case 'C':
      return Named::RIGHT;
    case 'D':
      return Named::LEFT;
    case 'H':
      return Named::HOME;
    case 'F':
      return Named::END;
    case 'E':
      return Named::CENTRE;
    case 'P':
      return Named::F1;
    case 'Q':
      return Named::F2;
    case 'R':
      return Named::F3;
    case 'S':
      return Named::F4;
    default:
      return std::nullopt;
  }
}

// "ESC [ n ~" and its relatives.
std::optional<Named> tilde_key(int n) {
  switch (n) {
    case 1:
    case 7:
      return Named::HOME;
    case 2:
      return Named::INSERT;
    case 3:
      return Named::DELETE;
    case 4:
    case 8:
      return Named::END;
    case 5:
      return Named::PAGE_UP;
    case 6:
      return Named::PAGE_DOWN;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return static_cast<Named>(static_cast<int>(Named::F1) + (n - 11));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return static_cast<Named>(static_cast<int>(Named::F6) + (n - 17));
    case 23:
      return Named::F11;
    case 24:
      return Named::F12;
    default:
      return std::nullopt;
  }
}

void csi_key(std::string_view params, char final_byte, std::deque<Key>& keys) {
  // Private parameters belong to reports the program never asked for.
  if (!params.empty() && (params[0] < '0' || params[0] > ';')) return;
  const std::array<int, 2> p = parameters(params);
  int modifier = p[1];
  switch (final_byte) {
    case '~':
      break;
    case '$':
      modifier = 2;
      break;  // the same keys with Shift
    case '^':
      modifier = 5;
      break;  // with Ctrl
    case '@':
      modifier = 6;
      break;  // with Ctrl and Shift
    case 'Z':
      keys.push_back(named_key(Named::BACK_TAB, modifier));
      return;
    case 'a':
      keys.push_back(named_key(Named::UP, 2));
      return;
    case 'b':
      keys.push_back(named_key(Named::DOWN, 2));
      return;
    case 'c':
      keys.push_back(named_key(Named::RIGHT, 2));
      return;
    case 'd':
      keys.push_back(named_key(Named::LEFT, 2));
      return;
    default:
      if (const auto named = cursor_final(final_byte)) keys.push_back(named_key(*named, modifier));
      return;
  }
  if (const auto named = tilde_key(p[0])) keys.push_back(named_key(*named, modifier));
}

void ss3_key(std::string_view params, char final_byte, std::deque<Key>& keys) {
  const std::array<int, 2> p = parameters(params);
  const int modifier = p[1] != 0 ? p[1] : p[0];
  // The numeric keypad in application mode still types its characters.
  static constexpr std::string_view KEYPAD_FINALS = "jklmnopqrstuvwxyX";
  static constexpr std::string_view KEYPAD_CHARS = "*+,-./0123456789=";
  if (final_byte == 'M') {
    keys.push_back(Key::character(CHAR_ENTER));
  } else if (const std::size_t at = KEYPAD_FINALS.find(final_byte); at != std::string_view::npos) {
    keys.push_back(Key::character(static_cast<std::uint8_t>(KEYPAD_CHARS[at])));
  } else if (final_byte >= 'a' && final_byte <= 'd') {
    static constexpr Named CTRL_CURSOR[] = {Named::UP, Named::DOWN, Named::RIGHT, Named::LEFT};
    keys.push_back(named_key(CTRL_CURSOR[final_byte - 'a'], 5));
  } else if (const auto named = cursor_final(final_byte)) {
    keys.push_back(named_key(*named, modifier));
  }
}

constexpr bool is_parameter_byte(char c) { return c >= 0x30 && c <= 0x3F; }
constexpr bool is_intermediate_byte(char c) { return c >= 0x20 && c <= 0x2F; }
constexpr bool is_final_byte(char c) { return c >= 0x40 && c <= 0x7E; }

}  // namespace

KeyDecoder::KeyDecoder(std::vector<std::pair<std::string, Key>> terminal_keys, bool utf8)
    : terminal_keys_(std::move(terminal_keys)), utf8_(utf8) {
  // Only sequences are looked up here; single bytes mean what they always do.
  std::erase_if(terminal_keys_, [](const auto& entry) {
    return entry.first.size() < 2 || entry.first[0] != '\x1B';
  });
}

void KeyDecoder::feed(std::string_view bytes, std::deque<Key>& keys) {
  // A CR LF pair is one Enter only when the terminal sends both at once.
  line_ends_.forget();
  pending_.append(bytes);
  decode(false, keys);
}

void KeyDecoder::flush(std::deque<Key>& keys) { decode(true, keys); }

void KeyDecoder::decode(bool complete, std::deque<Key>& keys) {
  std::size_t start = 0;
  while (start < pending_.size()) {
    const std::size_t used = decode_one(std::string_view(pending_).substr(start), complete, keys);
    if (used == 0) break;
    start += used;
  }
  pending_.erase(0, start);
}

std::size_t KeyDecoder::decode_one(std::string_view bytes, bool complete, std::deque<Key>& keys) {
  const auto byte = static_cast<std::uint8_t>(bytes[0]);
  if (line_ends_.folds(byte)) return 1;
  if (byte == 0x1B) return decode_escape(bytes, complete, keys);
  if (byte >= 0x80) return decode_multibyte(bytes, complete, keys);
  if (byte == '\r' || byte == '\n') {
    keys.push_back(Key::character(CHAR_ENTER));
  } else if (byte == 0x7F || byte == 0x08) {
    keys.push_back(Key::character(CHAR_BACKSPACE));
  } else {
    keys.push_back(Key::character(byte));
  }
  return 1;
}

std::size_t KeyDecoder::decode_escape(std::string_view bytes, bool complete,
                                      std::deque<Key>& keys) {
  // The terminal's own key sequences first, the longest that matches.
  const std::pair<std::string, Key>* best = nullptr;
  for (const auto& entry : terminal_keys_) {
    const std::string& sequence = entry.first;
    if (bytes.starts_with(sequence)) {
      if (best == nullptr || sequence.size() > best->first.size()) best = &entry;
    } else if (!complete && sequence.size() > bytes.size() && sequence.starts_with(bytes)) {
      return 0;
    }
  }
  if (best != nullptr) {
    keys.push_back(best->second);
    return best->first.size();
  }

  if (bytes.size() == 1) {
    if (!complete) return 0;
    keys.push_back(Key::character(CHAR_ESCAPE));
    return 1;
  }
  const char second = bytes[1];
  if (second == '[' || second == 'O') {
    // Control sequence (ESC [) or single shift (ESC O): parameters, then
    // intermediates, then one final byte.
    std::size_t i = 2;
    if (second == '[' && bytes.size() > 2 && bytes[2] == '[') {
      // The Linux console's F1 to F5: ESC [ [ A to ESC [ [ E.
      if (bytes.size() == 3) {
        if (!complete) return 0;
        return 3;
      }
      const char f = bytes[3];
      if (f >= 'A' && f <= 'E') {
        keys.push_back(named_key(static_cast<Named>(static_cast<int>(Named::F1) + (f - 'A')), 1));
      }
      return 4;
    }
    while (i < bytes.size() && is_parameter_byte(bytes[i])) ++i;
    const std::size_t parameters_end = i;
    while (i < bytes.size() && is_intermediate_byte(bytes[i])) ++i;
    if (i == bytes.size()) {
      if (!complete) return 0;
      // Nothing more came: Alt with "[" or "O", or a sequence cut short.
      if (bytes.size() == 2) keys.push_back(Key::extended(alt_scan(second)));
      return bytes.size();
    }
    if (!is_final_byte(bytes[i])) return i;  // broken off: drop what came
    const std::string_view params = bytes.substr(2, parameters_end - 2);
    if (second == '[') {
      csi_key(params, bytes[i], keys);
    } else {
      ss3_key(params, bytes[i], keys);
    }
    return i + 1;
  }
  const auto next = static_cast<std::uint8_t>(second);
  if (next >= 0x20 && next < 0x7F) {
    // The terminal sends Alt with a key as ESC before the key's character.
    if (const std::uint8_t scan = alt_scan(second)) {
      keys.push_back(Key::extended(scan));
    } else {
      keys.push_back(Key::character(next));
    }
    return 2;
  }
  if (next == 0x7F || next == 0x08) {
    keys.push_back(Key::extended(SCAN_ALT_BACKSPACE));
    return 2;
  }
  if (next == '\r') {
    keys.push_back(Key::extended(SCAN_ALT_ENTER));
    return 2;
  }
  // ESC before another ESC, a control character or a non-ASCII one: the
  // Escape key, and the next byte starts a key of its own.
  keys.push_back(Key::character(CHAR_ESCAPE));
  return 1;
}

std::size_t KeyDecoder::decode_multibyte(std::string_view bytes, bool complete,
                                         std::deque<Key>& keys) {
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  if (!utf8_) {
    if (const std::uint8_t ch = unicode_to_cp437(lead)) keys.push_back(Key::character(ch));
    return 1;
  }
  std::size_t length = 0;
  char32_t c = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07;
  } else {
    return 1;  // not the start of a character
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i == bytes.size()) return complete ? i : 0;
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    if ((b & 0xC0) != 0x80) return i;  // broken off: the next byte starts afresh
    c = (c << 6) | (b & 0x3F);
  }
  const std::uint8_t ch = c >= 0x80 ? unicode_to_cp437(c) : 0;
  if (ch != 0) keys.push_back(Key::character(ch));
  return length;
}

}  // namespace tarnwick
