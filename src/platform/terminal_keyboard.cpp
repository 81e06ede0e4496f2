#include "platform/terminal_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace tarnwick {
namespace {

// Long enough for a terminal that sends a key's sequence in pieces, short
// enough that Escape answers at once.
constexpr int DEFAULT_ESCAPE_DELAY_MS = 40;

// How many reads one look at the input may make while more keeps coming: a
// paste is taken in large gulps, and a flood still lets the program go on.
constexpr int READS_PER_LOOK = 64;

}  // namespace

double escape_delay_seconds() {
  int milliseconds = DEFAULT_ESCAPE_DELAY_MS;
  if (const char* text = std::getenv("ESCDELAY")) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end != text && *end == '\0' && value >= 0 && value <= 10000) {
      milliseconds = static_cast<int>(value);
    }
  }
  return milliseconds / 1000.0;
}

TerminalKeyboard::TerminalKeyboard(int input_fd, int wake_fd, KeyDecoder decoder,
                                   double escape_delay, std::function<void()> signalled)
    : input_fd_(input_fd),
      wake_fd_(wake_fd),
      decoder_(std::move(decoder)),
      escape_delay_(escape_delay),
      signalled_(std::move(signalled)) {}

void TerminalKeyboard::wait(double deadline, bool no_wait) {
  double until = deadline;
  if (decoder_.pending() && (until < 0.0 || escape_deadline_ < until)) until = escape_deadline_;
  timespec timeout{};
  timespec* timeout_pointer = nullptr;
  if (no_wait) {
    timeout_pointer = &timeout;
  } else if (until >= 0.0) {
    const double left = std::max(0.0, until - monotonic_seconds());
    timeout.tv_sec = static_cast<time_t>(left);
    timeout.tv_nsec = static_cast<long>((left - static_cast<double>(timeout.tv_sec)) * 1e9);
    timeout_pointer = &timeout;
  }
  pollfd fds[2] = {{input_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
  const nfds_t count = input_ended_ ? 0 : 1;
  // The wake-up descriptor always counts; the input only while it lasts.
  pollfd* first = input_ended_ ? &fds[1] : &fds[0];
  const int ready = ::ppoll(first, count + 1, timeout_pointer, nullptr);
  if (ready > 0) {
    if (fds[1].revents != 0) signalled_();
    if (!input_ended_ && fds[0].revents != 0) read_input();
  }
  if (decoder_.pending() && monotonic_seconds() >= escape_deadline_) {
    decoder_.flush(decoded_);
    accept_decoded();
  }
}

// Reads what the terminal has sent, while more keeps coming (up to
// READS_PER_LOOK reads).
void TerminalKeyboard::read_input() {
  for (int reads = 0; reads < READS_PER_LOOK; ++reads) {
    char bytes[4096];
    const ssize_t n = ::read(input_fd_, bytes, sizeof bytes);
    if (n > 0) {
      decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(n)), decoded_);
      if (decoder_.pending()) escape_deadline_ = monotonic_seconds() + escape_delay_;
      accept_decoded();
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
      input_ended_ = true;  // the terminal has gone
      return;
    }
    pollfd more{input_fd_, POLLIN, 0};
    if (::poll(&more, 1, 0) != 1 || (more.revents & POLLIN) == 0) return;
  }
}

// Ctrl-Break empties the keyboard queue and is reported on its own: it is
// never dropped, however full the queue.
void TerminalKeyboard::accept_decoded() {
  for (const Key key : decoded_) {
    if (key == Key::character(CHAR_CTRL_C)) {
      queue_.clear();
      break_pending_ = true;
    } else {
      (void)queue_.push(key);
    }
  }
  decoded_.clear();
}

}  // namespace tarnwick
