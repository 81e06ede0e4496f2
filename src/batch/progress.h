// The progress line on standard error while a regular file is filtered:
// rows, percent, rows a second, at most ten times a second, erased at the end.
#pragma once

#include <chrono>
#include <cstdint>

namespace tarnwick {

class Progress {
 public:
  // Shown only when `enabled` (stderr a terminal, the input a regular file
  // of `total_bytes`, no --quiet).
  Progress(int fd, bool enabled, std::uint64_t total_bytes);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Called once a row; looks at the clock every few thousand rows.
  void row(std::uint64_t rows, std::uint64_t bytes) {
    if (enabled_ && (rows & 4095) == 0) update(rows, bytes);
  }
  // Called now and then, with the rows so far.
  void at(std::uint64_t rows, std::uint64_t bytes) {
    if (enabled_) update(rows, bytes);
  }
  void finish();

 private:
  void update(std::uint64_t rows, std::uint64_t bytes);

  int fd_;
  bool enabled_;
  bool shown_ = false;
  std::uint64_t total_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace tarnwick
