// The terminal's keyboard: the bytes it sends read as they arrive, decoded
// into keys and kept in order until the program takes them. Ctrl-C empties
// what waits and is reported on its own. No curses: the program reads the
// terminal itself, and sleeps in the kernel while nothing comes.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/key.h"
#include "platform/key_decoder.h"
#include "platform/terminal_restore.h"

namespace tarnwick {

// How long the rest of an escape sequence may take to arrive before a lone
// ESC counts as the Escape key: ESCDELAY in milliseconds when it is set to
// one, else a default.
double escape_delay_seconds();

// The keyboard's type-ahead: keys typed and not yet read, in order, up to a
// bound, as the keyboard buffer it stands for was bounded. Keys beyond it are
// dropped, so that a paste of any size costs no more memory than this, and
// is read and dropped as fast as it comes. Room for a whole answer of 255
// characters and its Enter, many times over.
class TypeAhead {
 public:
  static constexpr std::size_t CAPACITY = 4096;

  bool empty() const { return count_ == 0; }
  // False when the key was dropped.
  bool push(Key key) {
    if (count_ == CAPACITY) return false;
    keys_[(first_ + count_++) % CAPACITY] = key;
    return true;
  }
  Key pop() {
    const Key key = keys_[first_];
    first_ = (first_ + 1) % CAPACITY;
    --count_;
    return key;
  }
  void clear() { first_ = count_ = 0; }

 private:
  std::array<Key, CAPACITY> keys_{};
  std::size_t first_ = 0;
  std::size_t count_ = 0;
};

class TerminalKeyboard {
 public:
  // Reads keys from `input_fd`. `wake_fd` becomes readable when a signal
  // wants attention; `signalled` is then called, before any key that came
  // with it is read.
  TerminalKeyboard(int input_fd, int wake_fd, KeyDecoder decoder, double escape_delay,
                   std::function<void()> signalled);

  // Reads whatever has arrived, without waiting.
  void take_what_arrived() { wait(0.0, true); }
  // Sleeps in the kernel until a key arrives, a signal wants attention or
  // the monotonic clock reads `deadline` (negative: none), then takes what
  // came. With `no_wait`, only looks.
  void wait(double deadline, bool no_wait = false);

  bool has_key() const { return !queue_.empty(); }
  // The next key typed, removed from the type-ahead; only when has_key().
  Key next_key() { return queue_.pop(); }
  // Drops every key typed and not yet taken.
  void discard_keys() { queue_.clear(); }
  // Whether Ctrl-C came since the last call (and clears it).
  bool take_break() {
    const bool pending = break_pending_;
    break_pending_ = false;
    return pending;
  }
  // Whether the terminal has gone: no key can come any more.
  bool input_ended() const { return input_ended_; }

 private:
  void read_input();
  void accept_decoded();

  int input_fd_;
  int wake_fd_;
  KeyDecoder decoder_;
  double escape_delay_;
  std::function<void()> signalled_;
  double escape_deadline_ = 0.0;
  std::vector<Key> decoded_;  // keys of the bytes just read
  TypeAhead queue_;
  bool break_pending_ = false;
  bool input_ended_ = false;
};

}  // namespace tarnwick
