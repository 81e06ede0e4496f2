// The transcript: tarnwick for scripts, pipes and logs. Keys are the bytes of
// standard input, in order; every row that line output ends, and every
// painted screen, is written to standard output as UTF-8 text.
#pragma once

#include <string>

#include "platform/backend.h"

namespace tarnwick {

class TranscriptBackend : public Backend {
 public:
  TranscriptBackend(int input_fd, int output_fd) : input_fd_(input_fd), output_fd_(output_fd) {}
  ~TranscriptBackend() override;
  TranscriptBackend(const TranscriptBackend&) = delete;
  TranscriptBackend& operator=(const TranscriptBackend&) = delete;

  std::optional<Key> poll() override { return await(); }
  std::optional<Key> await() override;
  bool take_break() override { return false; }
  void discard_keys() override {}
  double now() override;
  void sleep_until(double deadline) override { (void)deadline; }
  void line_ended(const Screen& screen, int row) override;
  void painted(const Screen& screen) override;
  void input_ended(const Screen& screen) override;
  bool pauses() const override { return false; }

  // Writes out what is buffered.
  void flush();

 private:
  void write_row(const Screen& screen, int row);
  int next_byte();  // -1 at end of input

  int input_fd_;
  int output_fd_;
  std::string output_;
  std::string input_;
  std::size_t input_next_ = 0;
  bool input_done_ = false;
  bool last_was_cr_ = false;
};

}  // namespace tarnwick
