/*
 * Redraws one terminal line in place at a limited rate, and erases it on finish() or destruction,
 * if it was ever drawn.
 */
#include "batch/progress.h"

#include <unistd.h>

#include <cstdio>

namespace tarnwick {

Progress::Progress(int fd, bool enabled, std::uint64_t total_bytes)
    : fd_(fd),
      enabled_(enabled),
      total_(total_bytes),
      start_(std::chrono::steady_clock::now()),
      last_(start_) {}

Progress::~Progress() { finish(); }

void Progress::update(std::uint64_t rows, std::uint64_t bytes) {
  const auto now = std::chrono::steady_clock::now();
  // As last_ begins at start_, a run under 100 ms draws nothing.
  if (now - last_ < std::chrono::milliseconds(100)) return;
  last_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  // A total of 0 shows 100% rather than dividing by zero; 50 bytes of 200 show 25%.
  const double percent =
      total_ == 0 ? 100.0 : 100.0 * static_cast<double>(bytes) / static_cast<double>(total_);
  char line[128];
  const int n = std::snprintf(line, sizeof line, "\rtarnwick: %llu rows, %.0f%%, %.0f rows/s\033[K",
                              static_cast<unsigned long long>(rows), percent,
                              seconds > 0 ? static_cast<double>(rows) / seconds : 0.0);
  if (n > 0) (void)!::write(fd_, line, static_cast<std::size_t>(n));
  shown_ = true;
}

void Progress::finish() {
  if (!shown_) return;
  // Cleared so that the destructor, after an explicit finish(), writes nothing more.
  shown_ = false;
  static constexpr char ERASE[] = "\r\033[K";
  (void)!::write(fd_, ERASE, sizeof ERASE - 1);
}

}  // namespace tarnwick
