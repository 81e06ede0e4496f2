/*
 * Plays the user, the clock and the screen's log for tests. Timed keys wait in order of time until
 * the virtual clock reaches them, then join the queue, which is served before the script. A timed
 * Ctrl-C never enters the queue: it empties it and raises a flag that await or take_break hands
 * out once.
 */
#include "platform/memory_backend.h"

#include <algorithm>

namespace tarnwick {
namespace {

Key key_of_byte(char c) {
  return Key::character(c == '\n' ? CHAR_ENTER : static_cast<std::uint8_t>(c));
}

}  // namespace

std::string trimmed_row(const Screen& screen, int row) {
  std::string text = screen.row_text(row);
  // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void MemoryBackend::type(std::string_view keys) {
  for (const char c : keys) script_.push_back(key_of_byte(c));
}

void MemoryBackend::type_key(Key key) { script_.push_back(key); }

void MemoryBackend::type_at(double when, std::string_view keys) {
  for (const char c : keys) type_key_at(when, key_of_byte(c));
}

void MemoryBackend::type_key_at(double when, Key key) {
  // upper_bound places a key after those of the same moment, so "ab" typed at 2.0 arrives as a,
  // then b.
  const auto later = std::upper_bound(timed_.begin(), timed_.end(), when,
                                      [](double t, const auto& entry) { return t < entry.first; });
  timed_.insert(later, {when, key});
}

void MemoryBackend::arrive(double up_to) {
  while (!timed_.empty() && timed_.front().first <= up_to) {
    const Key key = timed_.front().second;
    timed_.pop_front();
    if (key == Key::character(CHAR_CTRL_C)) {
      queue_.clear();
      break_pending_ = true;
    } else {
      queue_.push_back(key);
    }
  }
}

std::optional<Key> MemoryBackend::poll() {
  arrive(clock_);
  if (!queue_.empty()) {
    const Key key = queue_.front();
    queue_.pop_front();
    return key;
  }
  if (!script_.empty()) {
    const Key key = script_.front();
    script_.pop_front();
    return key;
  }
  return std::nullopt;
}

std::optional<Key> MemoryBackend::await() {
  for (;;) {
    if (auto key = poll()) return key;
    // Checked after the poll, so script keys are handed out before a waiting break.
    if (break_pending_) {
      break_pending_ = false;
      return Key::character(CHAR_CTRL_C);
    }
    if (timed_.empty()) return std::nullopt;
    // Nothing is due yet, so time jumps to the next timed key: from 1.0 to 3.5 if that is its
    // moment, and the next poll takes it in.
    clock_ = std::max(clock_, timed_.front().first);
  }
}

bool MemoryBackend::take_break() {
  arrive(clock_);
  return std::exchange(break_pending_, false);
}

void MemoryBackend::sleep_until(double deadline) {
  arrive(deadline);
  // A deadline already past must not turn the clock back.
  clock_ = std::max(clock_, deadline);
}

void MemoryBackend::line_ended(const Screen& screen, int row) {
  lines_.push_back(trimmed_row(screen, row));
}

void MemoryBackend::painted(const Screen& screen) {
  (void)screen;
  ++paint_count_;
}

void MemoryBackend::input_ended(const Screen& screen) {
  (void)screen;
  input_ended_ = true;
}

}  // namespace tarnwick
