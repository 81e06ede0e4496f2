// Buffered output to a file descriptor that remembers its first failure, so
// that a full disk or a closed output ends the run with its own status rather
// than passing for a complete result.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

namespace tarnwick {

class Output {
 public:
  explicit Output(int fd, std::size_t buffer_bytes = std::size_t{64} << 10);
  // Output kept in memory: the buffer grows instead of being written, until
  // its holder takes what it holds (buffered(), then clear()).
  static constexpr int MEMORY = -1;
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void write(std::string_view bytes) {
    if (bytes.size() > buffer_.size() - used_) {
      write_through(bytes);
      return;
    }
    std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
  }
  void put(char c) {
    if (used_ == buffer_.size()) make_room(1);
    buffer_[used_++] = c;
  }
  // Room for `n` bytes (at most SMALL_WRITE) written straight into the
  // buffer; commit() says how many were used.
  static constexpr std::size_t SMALL_WRITE = 256;
  char* reserve(std::size_t n) {
    if (n > buffer_.size() - used_) make_room(n);
    return buffer_.data() + used_;
  }
  void commit(std::size_t n) { used_ += n; }

  // Writes what is buffered; false once anything has failed.
  bool flush();
  // The errno of the first failure, or 0.
  int error() const { return error_; }

  // What is buffered and not yet written, and forgetting it.
  std::string_view buffered() const { return {buffer_.data(), used_}; }
  void clear() { used_ = 0; }
  // Hands what is buffered over in `other`, whose buffer (of at least
  // SMALL_WRITE bytes) goes on; returns how many bytes are in use.
  std::size_t swap_buffer(std::vector<char>& other) {
    buffer_.swap(other);
    const std::size_t used = used_;
    used_ = 0;
    return used;
  }

 private:
  void make_room(std::size_t n);
  void write_through(std::string_view bytes);
  bool write_all(const char* data, std::size_t size);

  int fd_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  int error_ = 0;
};

// Writes all of `text` unbuffered, for messages to standard error: a part
// that cannot be written is given up, since there is nowhere left to say so.
void tell(int fd, std::string_view text);

}  // namespace tarnwick
