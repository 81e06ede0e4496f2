#include "platform/transcript.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/cp437.h"
#include "platform/terminal_restore.h"

namespace tarnwick {
namespace {

constexpr std::size_t FLUSH_AT = 1 << 16;
constexpr std::size_t READ_SIZE = 1 << 16;

// The UTF-8 form of every character, worked out once: a row is written one
// table look-up per cell.
struct Utf8Table {
  std::array<std::array<char, 4>, 256> bytes{};
  std::array<std::uint8_t, 256> length{};

  Utf8Table() {
    for (int ch = 0; ch < 256; ++ch) {
      std::string utf8;
      append_cp437_as_utf8(utf8, static_cast<std::uint8_t>(ch));
      length[ch] = static_cast<std::uint8_t>(utf8.size());
      utf8.copy(bytes[ch].data(), utf8.size());
    }
  }
};

const Utf8Table& utf8_table() {
  static const Utf8Table table;
  return table;
}

// Cells that show as nothing: trailing ones are dropped from a row.
constexpr bool is_blank(std::uint8_t ch) { return ch == ' ' || ch == 0x00 || ch == 0xFF; }

// Waits in the kernel until `fd` is ready, for a descriptor that whoever
// started us left non-blocking.
void wait_until_ready(int fd, short events) {
  pollfd ready{fd, events, 0};
  (void)::poll(&ready, 1, -1);
}

}  // namespace

TranscriptWriter::~TranscriptWriter() { (void)write_out(); }

bool TranscriptWriter::write_out() noexcept {
  std::size_t done = 0;
  while (write_error_ == 0 && done < output_.size()) {
    const ssize_t n = ::write(output_fd_, output_.data() + done, output_.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      wait_until_ready(output_fd_, POLLOUT);
    } else {
      write_error_ = n < 0 ? errno : EIO;
    }
  }
  output_.clear();
  return write_error_ == 0;
}

void TranscriptWriter::flush() {
  if (!write_out()) throw OutputFailure{what_, write_error_};
}

void TranscriptWriter::output_lost() {
  // What a write would meet: on a pipe or a socket whose reader has gone,
  // SIGPIPE, which ends the program unless it is ignored, and EPIPE.
  struct stat info {};
  int error = EIO;
  if (::fstat(output_fd_, &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))) {
    error = EPIPE;
    (void)::raise(SIGPIPE);
  }
  write_error_ = error;
  throw OutputFailure{what_, error};
}

void TranscriptWriter::gathered() {
  if (every_line_ || output_.size() >= FLUSH_AT) flush();
}

int TranscriptBackend::next_byte() {
  if (input_next_ == input_.size()) {
    if (input_done_) return -1;
    // Whoever feeds us may be waiting for the last prompt before typing on.
    flush();
    input_.resize(READ_SIZE);
    ssize_t n;
    for (;;) {
      wait_for_input();
      n = ::read(input_fd_, input_.data(), input_.size());
      if (n >= 0) break;
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      read_error_ = errno;  // a read error ends the input, and is said as what it is
      break;
    }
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

TranscriptBackend::TranscriptBackend(int input_fd, int output_fd, bool on_terminal)
    : input_fd_(input_fd), writer_(output_fd, "the transcript") {
  termios shell_modes{};
  if (!on_terminal || ::tcgetattr(input_fd, &shell_modes) != 0) return;
  // Each byte as it is typed, shown by the program alone; Ctrl-C, Ctrl-Z
  // and Ctrl-\ are keys, as they are on the full screen. Output and the
  // input's own translations stay as the user has them.
  termios program_modes = shell_modes;
  program_modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  program_modes.c_cc[VMIN] = 1;
  program_modes.c_cc[VTIME] = 0;
  wake_fd_ = arm_terminal_restore(input_fd, output_fd, shell_modes);
  if (wake_fd_ < 0) return;
  set_program_modes(program_modes);
  if (::tcsetattr(input_fd, TCSADRAIN, &program_modes) != 0) {
    restore_terminal();
    disarm_terminal_restore();
    wake_fd_ = -1;
    return;
  }
  writer_.show_typing();
}

TranscriptBackend::~TranscriptBackend() {
  if (wake_fd_ < 0) return;
  restore_terminal();
  disarm_terminal_restore();
}

// Sleeps until the input has something to read, or says it has ended.
// The output is watched meanwhile: one that has gone (a reader that left, a
// terminal hung up) ends the program now, as the next write would, rather
// than once the input ends, which may be never.
void TranscriptBackend::wait_for_input() {
  for (;;) {
    pollfd fds[3] = {{input_fd_, POLLIN, 0}, {writer_.output_fd(), 0, 0}, {wake_fd_, POLLIN, 0}};
    if (::poll(fds, wake_fd_ >= 0 ? 3 : 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;  // the read says what is wrong
    }
    if ((fds[1].revents & (POLLERR | POLLHUP)) != 0) writer_.output_lost();
    if (fds[2].revents != 0 && take_signal_events().redraw) {
      // Back from a stop: the shell has written on the terminal meanwhile.
      writer_.show_typing_again();
      writer_.flush();
    }
    if (fds[0].revents != 0) return;
  }
}

std::optional<Key> TranscriptBackend::await() {
  for (;;) {
    const int byte = next_byte();
    if (byte < 0) return std::nullopt;
    if (line_ends_.folds(static_cast<std::uint8_t>(byte))) continue;
    if (byte == '\n' || byte == '\r') return Key::character(CHAR_ENTER);
    if (byte == 0x7F) return Key::character(CHAR_BACKSPACE);
    return Key::character(static_cast<std::uint8_t>(byte));
  }
}

double TranscriptBackend::now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void TranscriptWriter::write_row(const Screen& screen, int row) {
  const Cell* cells = &screen.at(row, 1);
  int last = Screen::COLUMNS;
  // Most of a dialogue's row is blank: skip spaces four cells at a time,
  // looking at the characters and not the attributes between them.
  static_assert(sizeof(Cell) == 2 && std::endian::native == std::endian::little);
  constexpr std::uint64_t CHARACTERS = 0x00FF00FF00FF00FFULL;
  constexpr std::uint64_t SPACES = 0x0020002000200020ULL;
  while (last >= 4) {
    std::uint64_t four;
    std::memcpy(&four, cells + last - 4, sizeof four);
    if ((four & CHARACTERS) != SPACES) break;
    last -= 4;
  }
  while (last > 0 && is_blank(cells[last - 1].ch)) --last;
  // The row is built in place and appended once: every character copies
  // its four table bytes, and the end moves on by its length.
  const Utf8Table& table = utf8_table();
  std::array<char, Screen::COLUMNS * 3 + 4> text;
  char* end = text.data();
  for (int column = 0; column < last; ++column) {
    const std::uint8_t ch = cells[column].ch;
    std::memcpy(end, table.bytes[ch].data(), 4);
    end += table.length[ch];
  }
  *end++ = '\n';
  output_.append(text.data(), static_cast<std::size_t>(end - text.data()));
}

void TranscriptWriter::write_characters(std::string_view characters) {
  const Utf8Table& table = utf8_table();
  for (const char c : characters) {
    const auto ch = static_cast<std::uint8_t>(c);
    output_.append(table.bytes[ch].data(), table.length[ch]);
  }
}

void TranscriptWriter::typing_answer(const Screen& screen, int row) {
  if (!show_typing_) return;
  paint_is_last_ = false;
  // In reading order from the question's first column to the cursor.
  const int first = (row - 1) * Screen::COLUMNS;
  const int last = (screen.cursor_row - 1) * Screen::COLUMNS + screen.cursor_column - 1;
  std::string line;
  for (int i = first; i < last; ++i) line += static_cast<char>(screen.cells[i].ch);
  // Characters taken back are rubbed out as a terminal's own echo does it.
  std::size_t same = 0;
  while (same < typed_.size() && same < line.size() && typed_[same] == line[same]) ++same;
  for (std::size_t i = same; i < typed_.size(); ++i) output_ += "\b \b";
  write_characters(std::string_view(line).substr(same));
  typed_ = std::move(line);
  // The text area may have scrolled under the answer: the line stays the same.
  typed_row_ = row;
  flush();
}

void TranscriptWriter::show_typing_again() {
  if (typed_row_ == 0) return;
  output_ += '\r';  // over what shows of it, or at the start of a fresh line
  write_characters(typed_);
}

void TranscriptWriter::end_typed_line() {
  output_ += '\n';
  typed_.clear();
  typed_row_ = 0;
}

void TranscriptWriter::end_typed_row(const Screen& screen, int row) {
  const std::size_t offset = static_cast<std::size_t>(row - typed_row_) * Screen::COLUMNS;
  std::string text;
  for (int column = 1; column <= Screen::COLUMNS; ++column) {
    text += static_cast<char>(screen.at(row, column).ch);
  }
  while (!text.empty() && is_blank(static_cast<std::uint8_t>(text.back()))) text.pop_back();
  if (row < typed_row_ || offset > typed_.size()) {
    // Not a row of the typed line: that line is over, and this row is new.
    end_typed_line();
    write_row(screen, row);
    return;
  }
  const std::string_view shown = std::string_view(typed_).substr(offset, Screen::COLUMNS);
  if (std::string_view(text).starts_with(shown)) {
    write_characters(std::string_view(text).substr(shown.size()));  // "*Break*"
  } else if (!shown.starts_with(text) ||
             shown.substr(text.size()).find_first_not_of(' ') != std::string_view::npos) {
    // The row is not what shows: end the line and write the row whole.
    end_typed_line();
    write_row(screen, row);
    return;
  }
  // The typed line goes on into the next row, already shown, or ends here.
  if (offset + Screen::COLUMNS >= typed_.size()) end_typed_line();
}

void TranscriptWriter::line_ended(const Screen& screen, int row) {
  paint_is_last_ = false;
  if (typed_row_ != 0) {
    end_typed_row(screen, row);
  } else {
    write_row(screen, row);
  }
  gathered();
}

void TranscriptWriter::painted(const Screen& screen) {
  if (typed_row_ != 0) end_typed_line();
  for (int row = 1; row <= Screen::ROWS; ++row) write_row(screen, row);
  for (std::size_t i = 0; i < painted_.size(); ++i) painted_[i] = screen.cells[i].ch;
  paint_is_last_ = true;
  gathered();
}

void TranscriptWriter::input_ended(const Screen& screen) {
  if (typed_row_ != 0) {
    // The row being typed on shows already.
    end_typed_line();
    flush();
    return;
  }
  // The row being typed on has not been written yet, unless the paint just
  // written showed it as it stands (the main menu waiting for its key).
  const int row = screen.cursor_row;
  bool unchanged = paint_is_last_;
  bool empty = true;
  for (int column = 1; column <= Screen::COLUMNS; ++column) {
    const std::uint8_t ch = screen.at(row, column).ch;
    if (!is_blank(ch)) empty = false;
    if (ch != painted_[(row - 1) * Screen::COLUMNS + (column - 1)]) unchanged = false;
  }
  if (!empty && !unchanged) write_row(screen, row);
  flush();
}

}  // namespace tarnwick
