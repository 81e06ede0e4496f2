#include "platform/transcript.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/cp437.h"

namespace tarnwick {
namespace {

constexpr std::size_t FLUSH_AT = 1 << 16;

}  // namespace

TranscriptBackend::~TranscriptBackend() { flush(); }

void TranscriptBackend::flush() {
  std::size_t done = 0;
  while (done < output_.size()) {
    const ssize_t n = ::write(output_fd_, output_.data() + done, output_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the reader has gone; there is nobody left to tell
    done += static_cast<std::size_t>(n);
  }
  output_.clear();
}

int TranscriptBackend::next_byte() {
  if (input_next_ == input_.size()) {
    if (input_done_) return -1;
    // Whoever feeds us may be waiting for the last prompt before typing on.
    flush();
    input_.resize(1 << 16);
    ssize_t n;
    do {
      n = ::read(input_fd_, input_.data(), input_.size());
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
      input_done_ = true;
      input_.clear();
      input_next_ = 0;
      return -1;
    }
    input_.resize(static_cast<std::size_t>(n));
    input_next_ = 0;
  }
  return static_cast<unsigned char>(input_[input_next_++]);
}

std::optional<Key> TranscriptBackend::await() {
  for (;;) {
    const int byte = next_byte();
    if (byte < 0) return std::nullopt;
    const bool after_cr = last_was_cr_;
    last_was_cr_ = byte == '\r';
    if (byte == '\n' && after_cr) continue;  // CR LF ends one line, not two
    if (byte == '\n' || byte == '\r') return Key::character(KEY_ENTER);
    if (byte == 0x7F) return Key::character(KEY_BACKSPACE);
    return Key::character(static_cast<std::uint8_t>(byte));
  }
}

double TranscriptBackend::now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void TranscriptBackend::write_row(const Screen& screen, int row) {
  int last = Screen::COLUMNS;
  while (last > 0 && screen.at(row, last).ch == ' ') --last;
  for (int column = 1; column <= last; ++column) append_cp437_as_utf8(output_, screen.at(row, column).ch);
  output_ += '\n';
}

void TranscriptBackend::line_ended(const Screen& screen, int row) {
  write_row(screen, row);
  if (output_.size() >= FLUSH_AT) flush();
}

void TranscriptBackend::painted(const Screen& screen) {
  for (int row = 1; row <= Screen::ROWS; ++row) write_row(screen, row);
  if (output_.size() >= FLUSH_AT) flush();
}

void TranscriptBackend::input_ended(const Screen& screen) {
  int last = screen.cursor_column - 1;
  const int row = screen.cursor_row;
  if (last > 0 || screen.at(row, 1).ch != ' ') write_row(screen, row);
  flush();
}

}  // namespace tarnwick
