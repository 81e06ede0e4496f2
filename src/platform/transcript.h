// The transcript: tarnwick for scripts, pipes and logs. Keys are the bytes of
// standard input, in order; every row that line output ends, and every
// painted screen, is written to standard output as UTF-8 text.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/backend.h"
#include "platform/line_ends.h"

namespace tarnwick {

// The transcript could not be written (a full disk, a closed output).
inline constexpr int EXIT_OUTPUT_FAILED = 4;

class TranscriptBackend : public Backend {
 public:
  TranscriptBackend(int input_fd, int output_fd) : input_fd_(input_fd), output_fd_(output_fd) {}
  ~TranscriptBackend() override;
  TranscriptBackend(const TranscriptBackend&) = delete;
  TranscriptBackend& operator=(const TranscriptBackend&) = delete;

  // Every byte of standard input counts as typed ahead: a key is there until
  // the input ends.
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

  // Writes out what is buffered. Output is held back until the program is
  // about to read more input, or a good deal has gathered, or it ends.
  void flush();
  // The errno of the write that failed, or 0 while every write succeeded.
  // After a failure the rest of the transcript is dropped.
  int write_error() const { return write_error_; }

 private:
  void write_row(const Screen& screen, int row);
  int next_byte();  // -1 at end of input

  int input_fd_;
  int output_fd_;
  std::string output_;
  std::string input_;
  std::size_t input_next_ = 0;
  bool input_done_ = false;
  CrLfFolding line_ends_;
  int write_error_ = 0;
  // The characters of the last painted screen, while nothing has been
  // written after it: the rows the transcript has already shown.
  std::array<std::uint8_t, Screen::ROWS * Screen::COLUMNS> painted_{};
  bool paint_is_last_ = false;
};

}  // namespace tarnwick
