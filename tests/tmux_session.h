// The built program in a real pseudo-terminal, inside a tmux server of its
// own: keys are sent as a terminal sends them, the screen is read back cell
// by cell with its colours, and a small shell script around the program
// records its process id, its exit status and the terminal's modes (stty -g)
// before and after it runs.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp437.h"

namespace tarnwick::testing_support {

// One cell as the terminal shows it. Colours are ANSI numbers (0 black,
// 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white, 8 to 15
// bright), -1 for the terminal's default.
struct TerminalCell {
  char32_t ch = U' ';
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

class TerminalScreen {
 public:
  // Parses tmux's capture of a pane with its attributes (capture-pane -e -N).
  explicit TerminalScreen(const std::string& capture) {
    TerminalCell pen;
    rows_.emplace_back();
    for (std::size_t i = 0; i < capture.size();) {
      const auto byte = static_cast<unsigned char>(capture[i]);
      if (byte == '\n') {
        rows_.emplace_back();
        ++i;
      } else if (byte == 0x1B && i + 1 < capture.size() && capture[i + 1] == '[') {
        std::size_t end = i + 2;
        while (end < capture.size() && (capture[end] < 0x40 || capture[end] > 0x7E)) ++end;
        if (end < capture.size() && capture[end] == 'm') {
          apply_sgr(pen, capture.substr(i + 2, end - i - 2));
        }
        i = end + 1;
      } else {
        const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? byte : byte & (0x7F >> length);
        for (std::size_t k = 1; k < length && i + k < capture.size(); ++k) {
          c = (c << 6) | (static_cast<unsigned char>(capture[i + k]) & 0x3F);
        }
        TerminalCell cell = pen;
        cell.ch = c;
        rows_.back().push_back(cell);
        i += length;
      }
    }
    if (!rows_.empty() && rows_.back().empty()) rows_.pop_back();
  }

  // Row and column of the cursor, from 1, when read with the screen.
  std::pair<int, int> cursor{0, 0};

  int rows() const { return static_cast<int>(rows_.size()); }
  // Rows and columns count from 1; beyond what was captured is blank.
  TerminalCell at(int row, int column) const {
    if (row < 1 || row > rows()) return {};
    const auto& cells = rows_[row - 1];
    if (column < 1 || column > static_cast<int>(cells.size())) return {};
    return cells[column - 1];
  }
  // The row's characters, as UTF-8, trailing blanks removed.
  std::string text(int row) const {
    std::string out;
    if (row < 1 || row > rows()) return out;
    for (const TerminalCell& cell : rows_[row - 1]) tarnwick::append_utf8(out, cell.ch);
    out.erase(out.find_last_not_of(' ') + 1);
    return out;
  }
  std::string all_text() const {
    std::string out;
    for (int row = 1; row <= rows(); ++row) out += text(row) + "\n";
    return out;
  }

 private:
  static void apply_sgr(TerminalCell& pen, const std::string& parameters) {
    std::vector<int> codes;
    std::stringstream stream(parameters);
    std::string item;
    while (std::getline(stream, item, ';')) codes.push_back(item.empty() ? 0 : std::stoi(item));
    if (codes.empty()) codes.push_back(0);
    for (std::size_t i = 0; i < codes.size(); ++i) {
      const int code = codes[i];
      if (code == 0) {
        pen = TerminalCell{};
      } else if (code == 1) {
        pen.bold = true;
      } else if (code == 22) {
        pen.bold = false;
      } else if (code == 5) {
        pen.blink = true;
      } else if (code == 25) {
        pen.blink = false;
      } else if (code == 7) {
        pen.reverse = true;
      } else if (code == 27) {
        pen.reverse = false;
      } else if (code >= 30 && code <= 37) {
        pen.foreground = code - 30;
      } else if (code >= 90 && code <= 97) {
        pen.foreground = code - 90 + 8;
      } else if (code == 39) {
        pen.foreground = -1;
      } else if (code >= 40 && code <= 47) {
        pen.background = code - 40;
      } else if (code >= 100 && code <= 107) {
        pen.background = code - 100 + 8;
      } else if (code == 49) {
        pen.background = -1;
      } else if ((code == 38 || code == 48) && i + 2 < codes.size() && codes[i + 1] == 5) {
        (code == 38 ? pen.foreground : pen.background) = codes[i + 2];
        i += 2;
      }
    }
  }

  std::vector<std::vector<TerminalCell>> rows_;
};

// Runs a command and returns its standard output; the status in `status`.
inline std::string run_command(const std::vector<std::string>& args, int* status = nullptr) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return {};
  std::vector<std::string> storage = args;
  std::vector<char*> argv;
  for (std::string& a : storage) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDERR_FILENO);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  int wait_status = 0;
  ::waitpid(pid, &wait_status, 0);
  if (status != nullptr) *status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  return text;
}

inline bool tmux_available() {
  int status = -1;
  run_command({"tmux", "-V"}, &status);
  return status == 0;
}

// A word for the shell, quoted.
inline std::string shell_quoted(const std::string& word) {
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct TmuxOptions {
  std::string term = "tmux-256color";        // the terminal type the program is told it runs on
  std::vector<std::string> args;             // the program's arguments
  std::vector<std::string> environment;      // NAME=VALUE settings added for the program
  std::vector<std::string> ignored_signals;  // ignored by the shell that starts it ("USR1")
  // The title's three seconds; only the tests of the title wait them.
  bool title_pause = false;
};

class TmuxSession {
 public:
  TmuxSession(int columns, int rows, const std::string& term = "tmux-256color")
      : TmuxSession(columns, rows, TmuxOptions{term, {}, {}, {}, false}) {}
  TmuxSession(int columns, int rows, const TmuxOptions& options) {
    char pattern[] = "/tmp/tarnwick-tty-XXXXXX";
    dir_ = ::mkdtemp(pattern);
    socket_ = dir_ + "/tmux.socket";  // a server of its own, gone with the directory
    {
      std::string settings;
      for (const std::string& setting : options.environment)
        settings += shell_quoted(setting) + " ";
      if (!options.title_pause) settings += "TARNWICK_TEST_NO_TITLE_PAUSE=1 ";
      std::string args;
      for (const std::string& arg : options.args) args += " " + shell_quoted(arg);
      std::ofstream script(dir_ + "/run.sh");
      script << "d=\"$1\"\n";
      for (const std::string& name : options.ignored_signals) script << "trap '' " << name << "\n";
      script << "ulimit -c 0\n"
                "stty -g > \"$d/before\"\n"
                "env -u LC_ALL -u LC_CTYPE -u NO_COLOR LANG=C.UTF-8 TERM="
             << options.term << " " << settings
             << "\\\n"
                "  sh -c 'echo $$ > \"$0/pid.tmp\"; mv \"$0/pid.tmp\" \"$0/pid\"; exec \"$@\"' "
                "\"$d\" \"" TARNWICK_BINARY "\""
             << args
             << "\n"
                "code=$?\n"
                "stty -g > \"$d/after\"\n"
                "echo $code > \"$d/status.tmp\"; mv \"$d/status.tmp\" \"$d/status\"\n"
                "exec sleep 600\n";
    }
    tmux({"-f", "/dev/null", "new-session", "-d", "-x", std::to_string(columns), "-y",
          std::to_string(rows), "-s", "t", "sh " + dir_ + "/run.sh " + dir_});
    tmux({"set-option", "-g", "window-size", "manual"});
  }

  ~TmuxSession() {
    tmux({"kill-server"});
    for (const char* name :
         {"run.sh", "before", "after", "pid", "status", "paste", "tmux.socket"}) {
      ::unlink((dir_ + "/" + name).c_str());
    }
    ::rmdir(dir_.c_str());
  }

  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Keys by tmux's names ("Enter", "C-c", "F1", "Left") or single characters.
  void send_keys(const std::vector<std::string>& keys) {
    std::vector<std::string> args{"send-keys", "-t", "t"};
    args.insert(args.end(), keys.begin(), keys.end());
    tmux(args);
  }
  void type(const std::string& text) { tmux({"send-keys", "-t", "t", "-l", text}); }
  // Pastes `text` into the pane at once, as a terminal pastes a selection.
  void paste(const std::string& text) {
    std::ofstream(dir_ + "/paste", std::ios::binary) << text;
    tmux({"load-buffer", "-b", "p", dir_ + "/paste"});
    tmux({"paste-buffer", "-b", "p", "-t", "t"});
  }
  void resize(int columns, int rows) {
    tmux({"resize-window", "-t", "t", "-x", std::to_string(columns), "-y", std::to_string(rows)});
  }

  // The screen, and the cursor as it stood when the screen was read.
  TerminalScreen screen() {
    std::string capture = tmux({"capture-pane", "-p", "-e", "-N", "-t", "t", ";", "display-message",
                                "-p", "-t", "t", "#{cursor_y} #{cursor_x}"});
    if (!capture.empty() && capture.back() == '\n') capture.pop_back();
    const std::size_t last_line = capture.rfind('\n');
    std::istringstream position(capture.substr(last_line == std::string::npos ? 0 : last_line + 1));
    int row = -1;
    int column = -1;
    position >> row >> column;
    capture.erase(last_line == std::string::npos ? 0 : last_line + 1);
    TerminalScreen screen(capture);
    screen.cursor = {row + 1, column + 1};
    return screen;
  }

  // The pane's text, with the lines that have scrolled off above it.
  std::string history() { return tmux({"capture-pane", "-p", "-S", "-", "-t", "t"}); }

  // Waits, reading the screen again and again, until `ready` holds; false
  // when it still does not after `seconds`.
  bool wait_for(const std::function<bool(const TerminalScreen&)>& ready, double seconds = 20.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (ready(screen())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ready(screen());
  }
  bool wait_for_text(int row, const std::string& text, double seconds = 20.0) {
    return wait_for(
        [&](const TerminalScreen& s) { return s.text(row).find(text) != std::string::npos; },
        seconds);
  }

  // The program's process id, once it has started.
  pid_t pid() {
    for (int i = 0; i < 2000; ++i) {
      const std::string text = read_file("pid");
      if (!text.empty()) return static_cast<pid_t>(std::stol(text));
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
  }

  // A field of the program's /proc/PID/status or /proc/PID/io ("VmHWM",
  // "rchar"), or -1 once it has gone.
  long process_field(const std::string& file, const std::string& name) {
    std::ifstream in("/proc/" + std::to_string(pid()) + "/" + file);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
    }
    return -1;
  }
  // Bytes the program has read so far, its terminal's input among them.
  long bytes_read() { return process_field("io", "rchar"); }
  // The program's peak resident memory, in kB.
  long peak_memory_kb() { return process_field("status", "VmHWM"); }

  // The exit status once the program has ended, as the shell reports it
  // (128 + the signal for one that was killed).
  std::optional<int> status() {
    const std::string text = read_file("status");
    if (text.empty()) return std::nullopt;
    return std::stoi(text);
  }
  std::optional<int> wait_for_exit(double seconds = 20.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (const auto s = status()) return s;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status();
  }
  // Presses `key` every half second until the program ends: for the final
  // key wait, which drops the keys typed before it begins.
  std::optional<int> press_until_exit(const std::string& key, double seconds = 20.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      send_keys({key});
      if (const auto s = wait_for_exit(0.5)) return s;
    }
    return status();
  }

  // The terminal's modes now, as stty -g gives them.
  std::string modes_now() { return run_command({"sh", "-c", "stty -g < " + terminal_path()}); }
  // The path of the program's terminal (the pane's pseudo-terminal).
  std::string terminal_path() {
    const std::string tty = tmux({"display-message", "-p", "-t", "t", "#{pane_tty}"});
    return tty.substr(0, tty.find('\n'));
  }
  std::string modes_before() { return read_file("before"); }
  std::string modes_after() { return read_file("after"); }

 private:
  std::string tmux(std::vector<std::string> args) {
    args.insert(args.begin(), {"tmux", "-S", socket_});
    return run_command(args);
  }
  std::string read_file(const std::string& name) const {
    std::ifstream in(dir_ + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string dir_;
  std::string socket_;
};

}  // namespace tarnwick::testing_support
