#include "cli/output.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tarnwick {

Output::Output(int fd, std::size_t buffer_bytes)
    : fd_(fd), buffer_(buffer_bytes < SMALL_WRITE ? SMALL_WRITE : buffer_bytes) {}

bool Output::write_all(const char* data, std::size_t size) {
  while (size > 0 && error_ == 0) {
    const ssize_t n = ::write(fd_, data, size);
    if (n >= 0) {
      data += n;
      size -= static_cast<std::size_t>(n);
    } else if (errno != EINTR) {
      error_ = errno;
    }
  }
  return error_ == 0;
}

void Output::make_room(std::size_t n) {
  if (fd_ != MEMORY) {
    flush();
    return;
  }
  // By a quarter at a time: a long row grows it once, not to twice its size.
  buffer_.resize(used_ + n + std::max(SMALL_WRITE * 256, buffer_.size() / 4));
}

bool Output::flush() {
  if (fd_ == MEMORY) return true;
  // After a failure nothing more is written; what is buffered is dropped.
  if (error_ == 0) write_all(buffer_.data(), used_);
  used_ = 0;
  return error_ == 0;
}

void Output::write_through(std::string_view bytes) {
  if (fd_ == MEMORY) {
    make_room(bytes.size());
    std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
    return;
  }
  flush();
  if (bytes.size() < buffer_.size()) {
    std::memcpy(buffer_.data(), bytes.data(), bytes.size());
    used_ = bytes.size();
    return;
  }
  write_all(bytes.data(), bytes.size());
}

void tell(int fd, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace tarnwick
