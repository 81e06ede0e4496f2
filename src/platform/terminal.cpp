#include "platform/terminal.h"

#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/terminal_keyboard.h"
#include "platform/terminal_restore.h"
#include "platform/terminal_window.h"

// ncurses' wide-character interface, last: its macros must not reach our
// headers. Its own key codes are not used (keys are decoded from the bytes),
// and our key names keep clear of its KEY_ macros.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <term.h>

namespace tarnwick {
namespace {

// NO_COLOR set and not empty: the user wants no colour from any program.
bool colour_refused() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && *value != '\0';
}

bool utf8_locale() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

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

// The colours the screen is drawn with. Without colour the screen keeps its
// layout, drawn as a terminal without colours draws it: bright as bold, dark
// on a coloured ground reversed.
int colors_to_draw_with() {
  if (!has_colors() || colour_refused()) return 0;
  return COLORS >= 16 ? 16 : COLORS >= 8 ? 8 : 0;
}

// The backend over the terminal: keys from its keyboard, the screen drawn
// into its window, and the signals that want the window drawn anew.
class TerminalBackend final : public Backend {
 public:
  TerminalBackend(SCREEN* screen, int input_fd, int output_fd, int wake_fd)
      : screen_(screen),
        keyboard_(input_fd, wake_fd, KeyDecoder(described_keys(), utf8_locale()),
                  escape_delay_seconds(), [this] { handle_signal_events(); }),
        window_(output_fd, utf8_locale(), colors_to_draw_with()) {}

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
    keyboard_.take_what_arrived();
    if (!keyboard_.has_key() || !TerminalWindow::fits()) return std::nullopt;
    return keyboard_.next_key();
  }

  std::optional<Key> await() override {
    for (;;) {
      if (keyboard_.has_key() && TerminalWindow::fits()) return keyboard_.next_key();
      if (keyboard_.take_break()) return Key::character(CHAR_CTRL_C);
      if (keyboard_.input_ended() && !keyboard_.has_key()) return std::nullopt;
      keyboard_.wait(-1.0);
    }
  }

  bool take_break() override {
    keyboard_.take_what_arrived();
    return keyboard_.take_break();
  }

  void discard_keys() override {
    keyboard_.take_what_arrived();
    keyboard_.discard_keys();
  }

  double now() override { return monotonic_seconds(); }

  void sleep_until(double deadline) override {
    while (monotonic_seconds() < deadline) keyboard_.wait(deadline);
  }

  void show(const Screen& screen) override {
    handle_signal_events();
    window_.draw(screen);
  }

 private:
  // A resize, or a continue after a stop (which has already given the
  // terminal back and taken it again): the window is drawn anew.
  void handle_signal_events() {
    const SignalEvents events = take_signal_events();
    if (events.resized || events.redraw) window_.window_changed();
  }

  SCREEN* screen_;
  TerminalKeyboard keyboard_;
  TerminalWindow window_;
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
  // The terminal type is looked up alone first: a newterm that fails keeps
  // memory it can never give back, and says nothing of why.
  int lookup = 0;
  const bool known = setupterm(nullptr, output, &lookup) == OK;
  if (known) del_curterm(cur_term);
  SCREEN* screen = known ? newterm(nullptr, stdout, stdin) : nullptr;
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
