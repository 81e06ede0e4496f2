#include "io/output.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace tarnwick {

namespace {

mode_t file_type(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 ? info.st_mode & S_IFMT : 0;
}

}  // namespace

Output::Output(int fd, std::size_t buffer_bytes)
    : fd_(fd),
      buffer_(buffer_bytes < SMALL_WRITE ? SMALL_WRITE : buffer_bytes),
      whole_writes_(false),
      can_wait_(false) {
  static_assert(WHOLE_WRITE <= PIPE_BUF);
  const mode_t type = file_type(fd);
  whole_writes_ = type == S_IFIFO;
  can_wait_ = type != S_IFREG;
  if (whole_writes_) {
    const int size = ::fcntl(fd, F_GETPIPE_SZ);
    pipe_bytes_ = size > 0 ? static_cast<std::size_t>(size) : 0;
  }
}

// Whether the pipe is empty and holds `n` bytes: a write of them then
// cannot wait, so nothing can cut it short.
bool Output::takes_at_once(std::size_t n) const {
  int queued = -1;
  return n <= pipe_bytes_ && ::ioctl(fd_, FIONREAD, &queued) == 0 && queued == 0;
}

// Writes until all is written, the first failure, or a stop (unless
// `whatever_stop`).
std::size_t Output::write_some(const char* data, std::size_t size, bool whatever_stop) {
  std::size_t done = 0;
  while (done < size) {
    // Asked before each write, and by a signal that interrupts one.
    if (!whatever_stop && stop_requested_ != nullptr &&
        (stop_requested_() || !wait_until_writable())) {
      stopped_ = true;
      break;
    }
    const ssize_t n = ::write(fd_, data + done, size - done);
    if (n >= 0) {
      done += static_cast<std::size_t>(n);
    } else if (errno != EINTR) {
      error_ = errno;
      break;
    }
  }
  return done;
}

// Waits until the output takes bytes (or tells its failure); false when a
// stop is asked for first. A pipe that takes bytes takes a whole write of
// up to PIPE_BUF without waiting, so a stop cannot come while one waits.
bool Output::wait_until_writable() const {
  if (!can_wait_ || stop_fd_ < 0) return true;
  pollfd watched[2] = {{fd_, POLLOUT, 0}, {stop_fd_, POLLIN, 0}};
  for (;;) {
    const int ready = ::poll(watched, 2, -1);
    if (ready < 0 && errno == EINTR) continue;  // `stop_fd` tells whether it asked
    if (ready < 0) return true;                 // the write will tell
    return watched[1].revents == 0;
  }
}

// Of the first `n` bytes of the buffer, those of the row begun on a file.
std::size_t Output::rest_of_begun_row(std::size_t n) const {
  return begun_ ? std::min(begun_end_, n) : 0;
}

// Notes that the first `n` bytes of the buffer are written, on a file:
// whether the output now ends within a row, and where in the buffer that
// row ends.
void Output::written(std::size_t n) {
  if (can_wait_ || n == 0) return;
  if (begun_ && n < begun_end_) {
    if (begun_end_ != OPEN) begun_end_ -= n;
    return;
  }
  begun_ = n > row_end_;
  begun_end_ = OPEN;
}

// Writes the first `n` bytes of the buffer and moves the rest to its front.
void Output::write_buffer(std::size_t n) {
  // The rest of a row begun goes out whatever stop is asked for.
  std::size_t done = write_some(buffer_.data(), rest_of_begun_row(n), true);
  if (!cuts_.empty() && !takes_at_once(n)) {
    for (const std::size_t cut : cuts_) {
      if (cut >= n || error_ != 0 || stopped_) break;
      done += write_some(buffer_.data() + done, cut - done);
    }
  }
  if (error_ == 0 && !stopped_) done += write_some(buffer_.data() + done, n - done);
  written(done);
  if (stopped_) {
    const std::size_t end = std::max(done, row_end_);
    kept_rows_.assign(buffer_.data() + done, buffer_.data() + end);
    for (const std::size_t cut : cuts_) {
      if (cut > done && cut < end) kept_cuts_.push_back(cut - done);
    }
  }
  if (error_ != 0 || stopped_) {
    drop();
    return;
  }
  std::memmove(buffer_.data(), buffer_.data() + n, used_ - n);
  used_ -= n;
  row_end_ = row_end_ > n ? row_end_ - n : 0;
  chunk_begin_ = chunk_begin_ > n ? chunk_begin_ - n : 0;
  std::size_t kept = 0;
  for (const std::size_t cut : cuts_) {
    if (cut > n) cuts_[kept++] = cut - n;
  }
  cuts_.resize(kept);
}

// Ends a whole write before the row just finished, where the rows since the
// last cut would be too many for one.
void Output::cut_before_row() {
  if (row_end_ <= chunk_begin_) return;  // one row alone longer than a whole write
  cuts_.push_back(row_end_);
  chunk_begin_ = row_end_;
}

void Output::drop() {
  used_ = row_end_ = chunk_begin_ = 0;
  cuts_.clear();
}

void Output::make_room(std::size_t n) {
  if (fd_ == MEMORY) {
    if (full_ != nullptr && used_ > 0) {
      full_(full_context_, *this);
      if (n <= buffer_.size() - used_) return;
    }
    // By a quarter at a time: a long row grows it once, not to twice its size.
    buffer_.resize(used_ + n + std::max(SMALL_WRITE * 256, buffer_.size() / 4));
    return;
  }
  // After a failure or a stop the buffer only takes what is then dropped.
  if (error_ == 0 && !stopped_ && row_end_ > 0) write_buffer(row_end_);
  // A row that fills the buffer alone goes out as far as it is.
  if (error_ == 0 && !stopped_ && n > buffer_.size() - used_) write_buffer(used_);
  if (error_ != 0 || stopped_) drop();
}

bool Output::flush() {
  if (fd_ == MEMORY) return true;
  if (error_ == 0 && !stopped_) {
    write_buffer(used_);
  } else {
    drop();
  }
  return error_ == 0;
}

void Output::write_long(std::string_view bytes) {
  if (fd_ == MEMORY) {
    // Taken a bufferful at a time where the holder asked, so that a long
    // row is never held whole.
    while (full_ != nullptr && bytes.size() > buffer_.size() - used_) {
      const std::size_t room = buffer_.size() - used_;
      std::memcpy(buffer_.data() + used_, bytes.data(), room);
      used_ += room;
      bytes.remove_prefix(room);
      full_(full_context_, *this);
    }
    if (bytes.size() > buffer_.size() - used_) make_room(bytes.size());
    std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
    return;
  }
  make_room(bytes.size());
  if (bytes.size() > buffer_.size() - used_) {
    // Longer than the buffer: written from where it lies, after what is
    // buffered, and on to its end where the row is begun.
    flush();
    if (error_ == 0 && !stopped_ && write_some(bytes.data(), bytes.size(), begun_) > 0 &&
        !can_wait_) {
      begun_ = true;
      begun_end_ = OPEN;
    }
    return;
  }
  std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void Output::write_rows(std::string_view rows, std::span<const std::uint32_t> ends) {
  std::size_t begin = 0;
  if (!whole_writes_) {
    if (!ends.empty()) {
      begin = ends.back();
      write(rows.substr(0, begin));
      end_row();
    }
  } else {
    // A pipe takes its writes whole: each row is marked, as when written
    // one by one.
    for (const std::uint32_t end : ends) {
      write(rows.substr(begin, end - begin));
      end_row();
      begin = end;
    }
  }
  write(rows.substr(begin));
}

void Output::flush_without_waiting() {
  if (error_ != 0) return;
  if (!stopped_) {
    // Between rows: the finished rows are those buffered.
    kept_rows_.assign(buffer_.data(), row_end_);
    kept_cuts_ = cuts_;
  }
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags < 0) return;
  // The descriptor may be shared (a terminal): its flags are given back.
  if ((flags & O_NONBLOCK) == 0) ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
  kept_cuts_.push_back(kept_rows_.size());
  std::size_t done = 0;
  for (const std::size_t cut : kept_cuts_) {
    while (done < cut) {
      const ssize_t n = ::write(fd_, kept_rows_.data() + done, cut - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        break;  // EAGAIN where the output takes no more now, or a failure
      }
    }
    if (done < cut) break;
  }
  if ((flags & O_NONBLOCK) == 0) ::fcntl(fd_, F_SETFL, flags);
  drop();
  kept_rows_.clear();
  kept_cuts_.clear();
}

void Output::gone() {
  struct sigaction action {};
  sigset_t blocked;
  if (::sigaction(SIGPIPE, nullptr, &action) == 0 && action.sa_handler == SIG_DFL &&
      ::pthread_sigmask(SIG_BLOCK, nullptr, &blocked) == 0 && !sigismember(&blocked, SIGPIPE)) {
    ::raise(SIGPIPE);
  }
  if (error_ == 0) error_ = EPIPE;
  drop();
}

void tell(int fd, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace tarnwick
