// The in-memory test console: a scripted keyboard, a virtual clock that a wait
// advances without sleeping, and a log of every row that line output ended.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/backend.h"

namespace tarnwick {

class MemoryBackend : public Backend {
 public:
  // Keys the user types one after another, each as the program asks for the
  // next one. Every byte is a key; '\n' is Enter and '\x03' is Ctrl-Break.
  void type(std::string_view keys);
  void type_key(Key key);
  // Keys typed at a moment of the virtual clock, in seconds: they join the
  // keyboard queue then, even while the program is busy or waiting. A
  // Ctrl-Break among them discards the queue and is seen at the next step.
  void type_at(double when, std::string_view keys);
  void type_key_at(double when, Key key);

  // Whether waits pause (advance the clock) and the final key wait after a
  // failure happens, as on a terminal; off, it behaves like a transcript.
  void set_pauses(bool pauses) { pauses_ = pauses; }

  double clock() const { return clock_; }
  // Every row that line output ended, as text with trailing blanks removed.
  const std::vector<std::string>& lines() const { return lines_; }
  int paint_count() const { return paint_count_; }
  bool input_has_ended() const { return input_ended_; }
  std::size_t keys_left() const { return script_.size() + queue_.size() + timed_.size(); }

  std::optional<Key> poll() override;
  std::optional<Key> await() override;
  bool take_break() override;
  void discard_keys() override { queue_.clear(); }
  double now() override { return clock_; }
  void sleep_until(double deadline) override;
  void line_ended(const Screen& screen, int row) override;
  void painted(const Screen& screen) override;
  void input_ended(const Screen& screen) override;
  bool pauses() const override { return pauses_; }

 private:
  void arrive(double up_to);

  std::deque<Key> script_;
  std::deque<Key> queue_;
  std::deque<std::pair<double, Key>> timed_;  // kept in order of time
  double clock_ = 0.0;
  bool break_pending_ = false;
  bool pauses_ = true;
  bool input_ended_ = false;
  int paint_count_ = 0;
  std::vector<std::string> lines_;
};

// A row of the screen as text with trailing blanks removed.
std::string trimmed_row(const Screen& screen, int row);

}  // namespace tarnwick
