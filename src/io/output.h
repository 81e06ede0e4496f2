// Buffered output to a file descriptor that remembers its first failure, so
// that a full disk or a closed output ends the run with its own status rather
// than passing for a complete result. Rows marked with end_row() are
// written whole: the writes that make room stop at the end of the last
// finished row, so that however a run ends, what it wrote ends with a
// finished row (only a row longer than the buffer goes out in parts, and on
// a file a stop waits for the rest of such a row).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

class Output {
 public:
  explicit Output(int fd, std::size_t buffer_bytes = std::size_t{64} << 10);
  // Output kept in memory: its holder takes what it holds (buffered() and
  // clear(), or swap_buffer()), when it is full if it asked to be told
  // (when_full()); otherwise the buffer grows.
  static constexpr int MEMORY = -1;
  // For Output::MEMORY: `full(context, *this)` is called when the buffer is
  // full, before a row is finished too, to take what it holds; null for
  // none.
  void when_full(void (*full)(void* context, Output& out), void* context) {
    full_ = full;
    full_context_ = context;
  }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void write(std::string_view bytes) {
    if (bytes.size() > buffer_.size() - used_) {
      write_long(bytes);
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
  // A row is finished here.
  void end_row() {
    // A pipe takes a write of up to PIPE_BUF bytes whole or not at all, so
    // whatever stops such a write, the output ends with a finished row:
    // where a write to a pipe might wait, rows go in such writes, each of
    // as many rows as fit.
    if (whole_writes_ && used_ - chunk_begin_ > WHOLE_WRITE) cut_before_row();
    row_end_ = used_;
    // The row begun on a file ends here: the rest of it is buffered, or
    // written already.
    if (begun_ && begun_end_ == OPEN) {
      begun_ = used_ != 0;
      if (begun_) begun_end_ = used_;
    }
  }

  // Rows at once: `rows` holds them one after another, each finished one
  // ending at its offset in `ends`; bytes after the last are the start of a
  // row not yet finished.
  void write_rows(std::string_view rows, std::span<const std::uint32_t> ends);

  // Writes what is buffered; false once anything has failed.
  bool flush();
  // The errno of the first failure, or 0.
  int error() const { return error_; }

  // Once `stop_requested()` says so (`stop_fd` readable, -1 for none, wakes
  // a wait for the output), nothing more is written but by
  // flush_without_waiting(): the finished rows not yet written are kept for
  // it, anything after them is dropped. A write that might wait is waited
  // for in poll, beside `stop_fd`, or interrupted by the signal that asks.
  // On a file, which takes every write at once, a row part of which is
  // written is finished first: its writes go on until its end.
  void stop_when(bool (*stop_requested)(), int stop_fd) {
    stop_requested_ = stop_requested;
    stop_fd_ = stop_fd;
  }
  // The finished rows not yet written, as far as the output takes them at
  // once; the rest is given up.
  void flush_without_waiting();
  // Part of a row is written and the rest is still to come, to be written
  // whatever stop is asked for: the run ends once the row is finished.
  bool row_begun() const { return begun_ && begun_end_ == OPEN && error_ == 0 && !stopped_; }
  // The output is seen gone before a write (its reader has closed the
  // pipe): ends as a write would, by SIGPIPE where that is neither ignored
  // nor blocked, else failing with EPIPE.
  void gone();

  // What is buffered and not yet written, and forgetting it.
  std::string_view buffered() const { return {buffer_.data(), used_}; }
  void clear() { drop(); }
  // Hands what is buffered over in `other`, whose buffer (of at least
  // SMALL_WRITE bytes) goes on; returns how many bytes are in use.
  std::size_t swap_buffer(std::vector<char>& other) {
    buffer_.swap(other);
    const std::size_t used = used_;
    drop();
    return used;
  }

 private:
  void write_long(std::string_view bytes);
  void make_room(std::size_t n);
  void write_buffer(std::size_t n);
  void drop();
  void cut_before_row();
  bool takes_at_once(std::size_t n) const;
  bool wait_until_writable() const;
  std::size_t write_some(const char* data, std::size_t size, bool whatever_stop = false);
  std::size_t rest_of_begun_row(std::size_t n) const;
  void written(std::size_t n);

  static constexpr std::size_t WHOLE_WRITE = 4096;  // PIPE_BUF

  int fd_;
  std::vector<char> buffer_;
  void (*full_)(void*, Output&) = nullptr;
  void* full_context_ = nullptr;
  std::size_t used_ = 0;
  std::size_t row_end_ = 0;     // the end of the last finished row in the buffer
  bool whole_writes_;           // the output is a pipe
  std::size_t pipe_bytes_ = 0;  // the pipe's capacity
  std::size_t chunk_begin_ = 0;
  std::vector<std::size_t> cuts_;  // where each whole write of rows ends
  int error_ = 0;
  bool (*stop_requested_)() = nullptr;
  int stop_fd_ = -1;
  bool can_wait_;  // not a file: a write may wait for its reader
  bool stopped_ = false;
  // On a file: part of a row is written and the rest is not; the buffer
  // starts with the rest, which ends at begun_end_ (OPEN until it is there).
  static constexpr std::size_t OPEN = static_cast<std::size_t>(-1);
  bool begun_ = false;
  std::size_t begun_end_ = OPEN;
  std::string kept_rows_;  // after a stop, the finished rows not written
  std::vector<std::size_t> kept_cuts_;
};

// Writes all of `text` unbuffered, for messages to standard error: a part
// that cannot be written is given up, since there is nowhere left to say so.
void tell(int fd, std::string_view text);

}  // namespace tarnwick
