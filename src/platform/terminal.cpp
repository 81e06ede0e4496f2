#include "platform/terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/terminal_restore.h"
#include "platform/terminal_style.h"

// ncurses' wide-character interface, last: its macros must not reach our
// headers. Its own key codes are not used (keys are decoded from the bytes),
// and our key names keep clear of its KEY_ macros.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

namespace tarnwick {
namespace {

// How long the rest of an escape sequence may take to arrive before a lone
// ESC counts as the Escape key. Long enough for a terminal that sends a key's
// sequence in pieces, short enough that Escape answers at once.
constexpr int DEFAULT_ESCAPE_DELAY_MS = 40;

int escape_delay_ms() {
  if (const char* text = std::getenv("ESCDELAY")) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end != text && *end == '\0' && value >= 0 && value <= 10000) return static_cast<int>(value);
  }
  return DEFAULT_ESCAPE_DELAY_MS;
}

// The keyboard's type-ahead: keys typed and not yet read, in order, up to a
// bound, as the keyboard buffer it stands for was bounded. Keys beyond it are
// dropped, so that a paste of any size costs no more memory than this, and
// is read and dropped as fast as it comes. Room for a whole answer of 255
// characters and its Enter, many times over.
class TypeAhead {
 public:
  static constexpr std::size_t CAPACITY = 4096;

  bool empty() const { return count_ == 0; }
  // False when the key was dropped.
  bool push(Key key) {
    if (count_ == CAPACITY) return false;
    keys_[(first_ + count_++) % CAPACITY] = key;
    return true;
  }
  Key pop() {
    const Key key = keys_[first_];
    first_ = (first_ + 1) % CAPACITY;
    --count_;
    return key;
  }
  void clear() { first_ = count_ = 0; }

 private:
  std::array<Key, CAPACITY> keys_{};
  std::size_t first_ = 0;
  std::size_t count_ = 0;
};

// How many reads one look at the input may make while more keeps coming: a
// paste is taken in large gulps, and a flood still lets the program go on.
constexpr int READS_PER_LOOK = 64;

// NO_COLOR set and not empty: the user wants no colour from any program.
bool colour_refused() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && *value != '\0';
}

double monotonic_seconds() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A capability string of the terminal's description, or empty.
std::string capability(const char* name) {
  char* value = ::tigetstr(const_cast<char*>(name));
  // (char*)-1 is ncurses' answer for a name that is not a string capability.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

// The key sequences the terminal's description gives, for its own keys.
std::vector<std::pair<std::string, Key>> described_keys() {
  struct Named {
    const char* capability;
    Key key;
  };
  static constexpr Named KEYS[] = {
      {"kf1", Key::extended(SCAN_F1)},        {"kf2", Key::extended(SCAN_F2)},
      {"kf3", Key::extended(SCAN_F3)},        {"kf4", Key::extended(SCAN_F4)},
      {"kf5", Key::extended(SCAN_F5)},        {"kf6", Key::extended(SCAN_F6)},
      {"kf7", Key::extended(SCAN_F7)},        {"kf8", Key::extended(SCAN_F8)},
      {"kf9", Key::extended(SCAN_F9)},        {"kf10", Key::extended(SCAN_F10)},
      {"kf11", Key::extended(SCAN_F11)},      {"kf12", Key::extended(SCAN_F12)},
      {"kcuu1", Key::extended(SCAN_UP)},      {"kcud1", Key::extended(SCAN_DOWN)},
      {"kcub1", Key::extended(SCAN_LEFT)},    {"kcuf1", Key::extended(SCAN_RIGHT)},
      {"khome", Key::extended(SCAN_HOME)},    {"kend", Key::extended(SCAN_END)},
      {"kich1", Key::extended(SCAN_INSERT)},  {"kdch1", Key::extended(SCAN_DELETE)},
      {"kpp", Key::extended(SCAN_PAGE_UP)},   {"knp", Key::extended(SCAN_PAGE_DOWN)},
      {"kcbt", Key::extended(SCAN_BACK_TAB)}, {"kent", Key::character(CHAR_ENTER)},
      {"ka1", Key::extended(SCAN_HOME)},      {"ka3", Key::extended(SCAN_PAGE_UP)},
      {"kb2", Key::extended(SCAN_CENTRE)},    {"kc1", Key::extended(SCAN_END)},
      {"kc3", Key::extended(SCAN_PAGE_DOWN)},
  };
  std::vector<std::pair<std::string, Key>> keys;
  for (const Named& k : KEYS) {
    std::string sequence = capability(k.capability);
    if (!sequence.empty()) keys.emplace_back(std::move(sequence), k.key);
  }
  return keys;
}

// The terminal's size as the kernel knows it.
bool window_size(int fd, int& rows, int& columns) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
  rows = size.ws_row;
  columns = size.ws_col;
  return true;
}

// What the line-drawing characters become where the locale cannot show them.
const chtype* line_drawing_fallback(std::uint8_t ch) {
  switch (ch) {
    case 0xB3:
    case 0xBA:
      return &ACS_VLINE;
    case 0xC4:
    case 0xCD:
      return &ACS_HLINE;
    case 0xDA:
    case 0xC9:
    case 0xD5:
    case 0xD6:
      return &ACS_ULCORNER;
    case 0xBF:
    case 0xBB:
    case 0xB7:
    case 0xB8:
      return &ACS_URCORNER;
    case 0xC0:
    case 0xC8:
    case 0xD3:
    case 0xD4:
      return &ACS_LLCORNER;
    case 0xD9:
    case 0xBC:
    case 0xBD:
    case 0xBE:
      return &ACS_LRCORNER;
    case 0xC3:
    case 0xCC:
    case 0xC6:
    case 0xC7:
      return &ACS_LTEE;
    case 0xB4:
    case 0xB9:
    case 0xB5:
    case 0xB6:
      return &ACS_RTEE;
    case 0xC2:
    case 0xCB:
    case 0xD1:
    case 0xD2:
      return &ACS_TTEE;
    case 0xC1:
    case 0xCA:
    case 0xCF:
    case 0xD0:
      return &ACS_BTEE;
    case 0xC5:
    case 0xCE:
    case 0xD7:
    case 0xD8:
      return &ACS_PLUS;
    case 0xB0:
    case 0xB1:
    case 0xB2:
      return &ACS_CKBOARD;
    case 0xDB:
    case 0xDC:
    case 0xDD:
    case 0xDE:
    case 0xDF:
      return &ACS_BLOCK;
    case 0xF8:
      return &ACS_DEGREE;
    case 0xF1:
      return &ACS_PLMINUS;
    default:
      return nullptr;
  }
}

class TerminalBackend final : public Backend {
 public:
  TerminalBackend(SCREEN* screen, int input_fd, int output_fd, int wake_fd)
      : screen_(screen),
        input_fd_(input_fd),
        output_fd_(output_fd),
        wake_fd_(wake_fd),
        decoder_(described_keys(), std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0),
        escape_delay_(escape_delay_ms() / 1000.0) {
    // Pairs are made as colour combinations first appear (pair_for), so a
    // terminal with only 64 pairs still has room for every one in use.
    // Without colour the screen keeps its layout, drawn as a terminal without
    // colours draws it: bright as bold, dark on a coloured ground reversed.
    colors_ = has_colors() && !colour_refused() ? (COLORS >= 16 ? 16 : COLORS >= 8 ? 8 : 0) : 0;
    set_up_glyphs(std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0);
    int rows = LINES;
    int columns = COLS;
    if (window_size(output_fd_, rows, columns) && (rows != LINES || columns != COLS)) {
      resizeterm(rows, columns);
    }
  }

  ~TerminalBackend() override {
    restore_terminal();
    delscreen(screen_);
    disarm_terminal_restore();
  }

  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  // While the size notice is up no key is taken: typed keys wait in order
  // and are read once the screen fits again. Ctrl-C is seen at once.
  std::optional<Key> poll() override {
    take_what_arrived();
    if (queue_.empty() || !fits()) return std::nullopt;
    return queue_.pop();
  }

  std::optional<Key> await() override {
    for (;;) {
      if (!queue_.empty() && fits()) return queue_.pop();
      if (break_pending_) {
        break_pending_ = false;
        return Key::character(CHAR_CTRL_C);
      }
      if (input_ended_ && queue_.empty()) return std::nullopt;
      wait_for_events(-1.0);
    }
  }

  bool take_break() override {
    take_what_arrived();
    return std::exchange(break_pending_, false);
  }

  void discard_keys() override {
    take_what_arrived();
    queue_.clear();
  }

  double now() override { return monotonic_seconds(); }

  void sleep_until(double deadline) override {
    while (monotonic_seconds() < deadline) wait_for_events(deadline);
  }

  void show(const Screen& screen) override {
    handle_signal_events();
    draw(screen, false);
  }

 private:
  // Reads whatever has arrived without waiting.
  void take_what_arrived() { wait_for_events(0.0, true); }

  // Sleeps in the kernel until a key arrives, a signal wants attention or
  // `deadline` passes (negative: none), then takes what came. With
  // `no_wait`, only looks.
  void wait_for_events(double deadline, bool no_wait = false) {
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
      if (fds[1].revents != 0) handle_signal_events();
      if (!input_ended_ && fds[0].revents != 0) read_input();
    }
    if (decoder_.pending() && monotonic_seconds() >= escape_deadline_) {
      decoder_.flush(decoded_);
      accept_decoded();
    }
  }

  // Reads what the terminal has sent, while more keeps coming (up to
  // READS_PER_LOOK reads).
  void read_input() {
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
  void accept_decoded() {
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

  void handle_signal_events() {
    const SignalEvents events = take_signal_events();
    if (!events.resized && !events.redraw) return;
    // The window may also have changed while the program was stopped.
    int rows = 0;
    int columns = 0;
    if (window_size(output_fd_, rows, columns) && (rows != LINES || columns != COLS)) {
      resizeterm(rows, columns);
    }
    clearok(curscr, TRUE);
    if (have_shown_) draw(shown_, true);
  }

  void set_up_glyphs(bool utf8) {
    for (int ch = 0; ch < 256; ++ch) {
      const auto code = static_cast<std::uint8_t>(ch);
      const char32_t unicode = cp437_to_unicode(code);
      wchar_t glyph = static_cast<wchar_t>(unicode);
      attr_t attributes = A_NORMAL;
      if (unicode >= 0x80 && (!utf8 || ::wcwidth(glyph) != 1)) {
        // The locale cannot show it: the terminal's line drawing, or a stand-in.
        glyph = L'?';
        if (const chtype* line = line_drawing_fallback(code)) {
          glyph = static_cast<wchar_t>(*line & A_CHARTEXT);
          attributes = *line & A_ATTRIBUTES;
        }
      }
      glyphs_[ch] = glyph;
      glyph_attributes_[ch] = attributes;
    }
  }

  // The colour pair for a foreground and a background, made on first use.
  short pair_for(short foreground, short background) {
    short& pair = pairs_[foreground & 0x0F][background & 0x07];
    if (pair == 0 && next_pair_ < COLOR_PAIRS) {
      pair = static_cast<short>(next_pair_++);
      init_pair(pair, foreground, background);
    }
    return pair;
  }

  void style_of(std::uint8_t attribute, attr_t& attributes, short& pair) {
    const CellStyle style = cell_style(attribute, colors_);
    attributes = A_NORMAL;
    if (style.bold) attributes |= A_BOLD;
    if (style.blink) attributes |= A_BLINK;
    if (style.reverse) attributes |= A_REVERSE;
    pair = 0;
    if (colors_ > 0) pair = pair_for(style.foreground, style.background);
  }

  cchar_t cell_of(const Cell& cell) {
    attr_t attributes = A_NORMAL;
    short pair = 0;
    style_of(cell.attr, attributes, pair);
    const wchar_t text[2] = {glyphs_[cell.ch], L'\0'};
    cchar_t out{};
    setcchar(&out, text, attributes | glyph_attributes_[cell.ch], pair, nullptr);
    return out;
  }

  // Whether the screen can be shown: 80 columns, and the 24 rows that hold
  // every text. Row 25 never holds any, only its colour, which a terminal of
  // 24 rows does not show.
  static bool fits() { return LINES >= Screen::TEXT_ROWS && COLS >= Screen::COLUMNS; }
  // The rows of the screen shown, and where it stands: centred, the offsets
  // rounded down.
  static int rows_shown() { return std::min(LINES, Screen::ROWS); }
  static int top() { return (LINES - rows_shown()) / 2; }
  static int left() { return (COLS - Screen::COLUMNS) / 2; }

  void draw(const Screen& screen, bool everything) {
    if (!have_shown_ || &screen != &shown_) {
      shown_ = screen;
      have_shown_ = true;
    }
    if (!fits()) {
      draw_size_notice();
      return;
    }
    const int top_row = top();
    const int left_column = left();
    if (notice_shown_ || shown_border_ != screen.border || drawn_lines_ != LINES ||
        drawn_columns_ != COLS) {
      everything = true;
    }
    notice_shown_ = false;
    if (everything) {
      draw_surround(screen.border);
      drawn_valid_ = false;
    }
    std::array<cchar_t, Screen::COLUMNS> row_cells{};
    for (int row = 1; row <= rows_shown(); ++row) {
      const std::size_t start = static_cast<std::size_t>(row - 1) * Screen::COLUMNS;
      const auto first = screen.cells.begin() + static_cast<std::ptrdiff_t>(start);
      const auto last = first + Screen::COLUMNS;
      if (drawn_valid_ &&
          std::equal(first, last, drawn_.begin() + static_cast<std::ptrdiff_t>(start))) {
        continue;
      }
      for (int column = 0; column < Screen::COLUMNS; ++column)
        row_cells[column] = cell_of(first[column]);
      mvwadd_wchnstr(stdscr, top_row + row - 1, left_column, row_cells.data(), Screen::COLUMNS);
      std::copy(first, last, drawn_.begin() + static_cast<std::ptrdiff_t>(start));
    }
    drawn_valid_ = true;
    wmove(stdscr, top_row + std::clamp(screen.cursor_row, 1, rows_shown()) - 1,
          left_column + std::clamp(screen.cursor_column, 1, Screen::COLUMNS) - 1);
    wnoutrefresh(stdscr);
    doupdate();
  }

  // Around the screen, a larger terminal shows the border colour.
  void draw_surround(int border) {
    shown_border_ = border;
    drawn_lines_ = LINES;
    drawn_columns_ = COLS;
    attr_t attributes = A_NORMAL;
    short pair = 0;
    style_of(static_cast<std::uint8_t>((border & 0x07) << 4), attributes, pair);
    const wchar_t blank[2] = {L' ', L'\0'};
    cchar_t cell{};
    setcchar(&cell, blank, attributes, pair, nullptr);
    const int first_row = top();
    const int last_row = first_row + rows_shown();
    const int first_column = left();
    const int last_column = first_column + Screen::COLUMNS;
    for (int row = 0; row < LINES; ++row) {
      const bool beside = row >= first_row && row < last_row;
      for (int column = 0; column < COLS; ++column) {
        if (beside && column == first_column) column = last_column;
        if (column < COLS) mvwadd_wch(stdscr, row, column, &cell);
      }
    }
  }

  void draw_size_notice() {
    if (notice_shown_ && notice_rows_ == LINES && notice_columns_ == COLS) return;
    notice_shown_ = true;
    notice_rows_ = LINES;
    notice_columns_ = COLS;
    drawn_valid_ = false;
    wbkgdset(stdscr, ' ');
    attrset(A_NORMAL);
    werase(stdscr);
    const std::string lines[] = {
        "The screen needs a terminal of 80 columns and 24 rows;",
        "this one has " + std::to_string(COLS) + " columns and " + std::to_string(LINES) + " rows.",
        "Make it larger to go on.",
    };
    const int top = std::max(0, (LINES - 3) / 2);
    for (int i = 0; i < 3 && top + i < LINES; ++i) {
      const int length = static_cast<int>(lines[i].size());
      const int column = std::max(0, (COLS - length) / 2);
      mvwaddnstr(stdscr, top + i, column, lines[i].c_str(), std::min(length, COLS));
    }
    wmove(stdscr, std::min(top + 2, LINES - 1), 0);
    wnoutrefresh(stdscr);
    doupdate();
  }

  SCREEN* screen_;
  int input_fd_;
  int output_fd_;
  int wake_fd_;
  KeyDecoder decoder_;
  double escape_delay_;
  double escape_deadline_ = 0.0;
  std::vector<Key> decoded_;  // keys of the bytes just read
  TypeAhead queue_;
  bool break_pending_ = false;
  bool input_ended_ = false;

  int colors_ = 0;
  std::array<wchar_t, 256> glyphs_{};
  std::array<attr_t, 256> glyph_attributes_{};
  short pairs_[16][8] = {};
  int next_pair_ = 1;

  Screen shown_;  // the screen model as last shown, for drawing it again
  bool have_shown_ = false;
  std::array<Cell, Screen::ROWS * Screen::COLUMNS> drawn_{};  // what the window holds
  bool drawn_valid_ = false;
  int shown_border_ = -1;
  int drawn_lines_ = 0;  // the terminal's size when the surround was drawn
  int drawn_columns_ = 0;
  bool notice_shown_ = false;
  int notice_rows_ = 0;
  int notice_columns_ = 0;
};

}  // namespace

bool can_use_terminal() {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) return false;
  return same_terminal(STDIN_FILENO, STDOUT_FILENO);
}

std::unique_ptr<Backend> open_terminal_backend(std::string& why_not) {
  const int input = STDIN_FILENO;
  const int output = STDOUT_FILENO;
  termios shell_modes{};
  if (::tcgetattr(input, &shell_modes) != 0) {
    why_not = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
    return nullptr;
  }
  // Only the character type: numbers are read and written in the C locale's form.
  std::setlocale(LC_CTYPE, "");

  // The handlers go in before ncurses starts, so that it leaves them to us.
  const int wake = arm_terminal_restore(input, output, shell_modes);
  if (wake < 0) {
    why_not = std::string("cannot set up signal handling: ") + std::strerror(errno);
    return nullptr;
  }
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    restore_terminal();
    disarm_terminal_restore();
    const char* term = std::getenv("TERM");
    why_not = std::string("cannot use terminal type '") + (term != nullptr ? term : "") + "'";
    return nullptr;
  }
  set_term(screen);

  TerminalSequences sequences;
  sequences.leave = capability("sgr0") + capability("op") + capability("cnorm");
  const std::string leave_alternate = capability("rmcup");
  if (leave_alternate.empty()) {
    // No alternate screen: at least do not leave the program's picture behind.
    sequences.leave += capability("clear");
  } else {
    sequences.leave += leave_alternate;
  }
  sequences.enter = capability("smcup");
  set_terminal_sequences(sequences);

  raw();
  noecho();
  nonl();
  // Every byte as typed, all eight bits, nothing taken by the line
  // discipline: Ctrl-C, Ctrl-S, Ctrl-Z and Ctrl-\ arrive as keys.
  termios program_modes{};
  if (::tcgetattr(input, &program_modes) == 0) {
    program_modes.c_iflag &= ~static_cast<tcflag_t>(ISTRIP | IXON | IXOFF | INLCR | IGNCR | ICRNL |
                                                    BRKINT | PARMRK | INPCK);
    program_modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
    program_modes.c_cflag = (program_modes.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
    program_modes.c_cc[VMIN] = 1;
    program_modes.c_cc[VTIME] = 0;
    (void)::tcsetattr(input, TCSADRAIN, &program_modes);
    def_prog_mode();
    set_program_modes(program_modes);
  }
  typeahead(-1);  // keys are read by the program, never by ncurses
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  curs_set(1);
  if (has_colors() && !colour_refused()) start_color();

  return std::make_unique<TerminalBackend>(screen, input, output, wake);
}

}  // namespace tarnwick
