#include "io/input_source.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tarnwick {

struct InputSource::Inflater {
  z_stream stream{};
  bool started = false;
  bool member_done = false;
  // The output buffer filled up: zlib may hold more output without
  // needing any more input.
  bool output_pending = false;
  // Zeros after the last member (the padding of a tape block) are no data.
  bool padding = false;
  // 16 + MAX_WBITS: gzip members only, their headers and trailers checked.
  Inflater() : started(inflateInit2(&stream, 16 + MAX_WBITS) == Z_OK) {}
  ~Inflater() {
    if (started) inflateEnd(&stream);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
};

namespace {

constexpr unsigned char GZIP_MAGIC[] = {0x1F, 0x8B};

bool starts_gzip(const char* data) {
  return static_cast<unsigned char>(data[0]) == GZIP_MAGIC[0] &&
         static_cast<unsigned char>(data[1]) == GZIP_MAGIC[1];
}

}  // namespace

InputSource::InputSource(int fd, Compression compression, std::size_t buffer_bytes)
    : fd_(fd), compression_(compression), buffer_(buffer_bytes < 16 ? 16 : buffer_bytes, '\0') {
  struct stat info {};
  regular_file_ = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

InputSource::~InputSource() = default;

void InputSource::fail(std::string problem) {
  failed_ = true;
  problem_ = std::move(problem);
}

// Reads the descriptor once: how many bytes, 0 at its end, -1 on an error
// (error_ set), or IDLE where that is asked for and nothing is there yet.
std::ptrdiff_t InputSource::read_descriptor(char* to, std::size_t size) {
  idle_ = false;
  if (report_idle_ && !regular_file_) {
    pollfd input{fd_, POLLIN, 0};
    const int ready = ::poll(&input, 1, 0);
    if (ready == 0 || (ready < 0 && errno == EINTR)) {
      idle_ = true;
      return IDLE;
    }
  }
  for (;;) {
    const ssize_t n = ::read(fd_, to, size);
    if (n >= 0) {
      bytes_in_ += static_cast<std::uint64_t>(n);
      return n;
    }
    // Interrupted, or an input left non-blocking by whoever shares it.
    if (errno == EINTR || ((errno == EAGAIN || errno == EWOULDBLOCK) && report_idle_)) {
      if (!report_idle_) continue;
      idle_ = true;
      return IDLE;
    }
    error_ = errno;
    return -1;
  }
}

// Moves the unread bytes to the front and reads more after them; false at
// the end of the input, on an error, or while the input is idle (idle_).
bool InputSource::refill() {
  idle_ = false;
  if (eof_ || failed_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  const std::ptrdiff_t n = read_descriptor(buffer_.data() + end_, buffer_.size() - end_);
  if (n > 0) {
    end_ += static_cast<std::size_t>(n);
    return true;
  }
  if (n == 0) eof_ = true;
  if (n == -1) failed_ = true;
  return false;
}

// Reads the first two bytes, which tell gzip data from any other.
// False with idle_ while they are still to come.
bool InputSource::decide() {
  while (end_ < 2 && refill()) {
  }
  if (idle_) return false;
  decided_ = true;
  if (error_ != 0) return false;
  gzip_ = compression_ == Compression::GZIP || (end_ >= 2 && starts_gzip(buffer_.data()));
  if (!gzip_) return true;
  if (end_ == 0) {
    fail("it holds no gzip data (it is empty)");
    return false;
  }
  if (end_ < 2 || !starts_gzip(buffer_.data())) {
    fail("it is not gzip data");
    return false;
  }
  inflater_ = std::make_unique<Inflater>();
  if (!inflater_->started) {
    fail("zlib cannot start inflating it");
    return false;
  }
  return true;
}

std::ptrdiff_t InputSource::read(char* to, std::size_t size) {
  idle_ = false;
  if (!decided_ && !decide()) return idle_ ? IDLE : -1;
  if (gzip_) return inflate_into(to, size);
  if (begin_ < end_) {
    const std::size_t n = std::min(size, end_ - begin_);
    std::memcpy(to, buffer_.data() + begin_, n);
    begin_ += n;
    return static_cast<std::ptrdiff_t>(n);
  }
  if (failed_) return -1;
  if (eof_) return 0;
  const std::ptrdiff_t n = read_descriptor(to, size);
  if (n == 0) eof_ = true;
  if (n == -1) failed_ = true;
  return n;
}

// After a member's end: another member, padding, or the end of the input.
// False when the input is done with, or on a fault.
bool InputSource::next_member() {
  Inflater& z = *inflater_;
  for (;;) {
    if (z.padding) {
      while (begin_ < end_ && buffer_[begin_] == '\0') ++begin_;
      if (begin_ < end_) {
        fail("bytes that are not gzip data follow its end");
        return false;
      }
      if (!refill()) return false;
      continue;
    }
    if (end_ - begin_ < 2 && refill()) continue;
    if (idle_) return false;           // the next member's start is still to come
    if (begin_ == end_) return false;  // the end, cleanly
    if (buffer_[begin_] == '\0') {
      z.padding = true;
      continue;
    }
    if (end_ - begin_ < 2 || !starts_gzip(buffer_.data() + begin_)) {
      fail("bytes that are not gzip data follow its end");
      return false;
    }
    inflateReset(&z.stream);
    z.member_done = false;
    return true;
  }
}

std::ptrdiff_t InputSource::inflate_into(char* to, std::size_t size) {
  Inflater& z = *inflater_;
  z_stream& s = z.stream;
  s.next_out = reinterpret_cast<Bytef*>(to);
  s.avail_out = static_cast<uInt>(std::min<std::size_t>(size, 1U << 30));
  const uInt room = s.avail_out;
  while (s.avail_out == room && !failed_) {
    if (z.member_done && !next_member()) break;
    if (begin_ == end_ && !z.output_pending && !refill()) {
      // Idle inside a member: the rest of it is still to come.
      if (!failed_ && !idle_) fail("it ends early, inside its gzip data (a truncated file?)");
      break;
    }
    s.next_in = reinterpret_cast<Bytef*>(buffer_.data() + begin_);
    s.avail_in = static_cast<uInt>(end_ - begin_);
    const int result = inflate(&s, Z_NO_FLUSH);
    begin_ = end_ - s.avail_in;
    z.output_pending = s.avail_out == 0;
    if (result == Z_STREAM_END) {
      z.member_done = true;
    } else if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR ||
               result == Z_STREAM_ERROR) {
      fail(std::string("its gzip data is corrupt (") + (s.msg != nullptr ? s.msg : "a zlib error") +
           ")");
    }
    // Z_BUF_ERROR: no progress without more input, which the next pass reads.
  }
  const std::size_t produced = room - s.avail_out;
  if (produced > 0) return static_cast<std::ptrdiff_t>(produced);
  if (failed_) return -1;
  return idle_ ? IDLE : 0;
}

}  // namespace tarnwick
