// Turns the bytes a terminal sends into the keys of the PC keyboard: plain
// characters, and NUL plus scan code for function, cursor, editing and Alt
// keys. An escape sequence may arrive in pieces; bytes that may still grow
// into a longer key wait until more come or the escape delay runs out.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/key.h"
#include "platform/line_ends.h"

namespace tarnwick {

class KeyDecoder {
 public:
  // `terminal_keys`: the sequences the terminal's description names for its
  // keys, tried before the usual ones. `utf8`: whether bytes above 127 are
  // UTF-8 (otherwise each is one Latin-1 character).
  explicit KeyDecoder(std::vector<std::pair<std::string, Key>> terminal_keys = {},
                      bool utf8 = true);

  // Adds the bytes the terminal sent; the keys they complete join `keys`.
  void feed(std::string_view bytes, std::deque<Key>& keys);
  // Whether bytes wait that may be the start of a longer sequence.
  bool pending() const { return !pending_.empty(); }
  // No more bytes came in time: what waits is taken as it stands (a lone
  // ESC is the Escape key).
  void flush(std::deque<Key>& keys);

 private:
  // Decodes one key at the front of `bytes`. Returns the bytes it took; 0
  // when they may be an unfinished sequence and `complete` is false.
  std::size_t decode_one(std::string_view bytes, bool complete, std::deque<Key>& keys);
  std::size_t decode_escape(std::string_view bytes, bool complete, std::deque<Key>& keys);
  std::size_t decode_multibyte(std::string_view bytes, bool complete, std::deque<Key>& keys);
  void decode(bool complete, std::deque<Key>& keys);

  std::vector<std::pair<std::string, Key>> terminal_keys_;
  bool utf8_;
  std::string pending_;
  CrLfFolding line_ends_;
};

}  // namespace tarnwick
