// Runs the built tarnwick as a script would: keys on a pipe to standard
// input, the transcript and the messages read back from its output pipes.
// A program that does not end in time is killed and reported as hung, so a
// test of end of input can never hang itself.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "memory_file.h"

namespace tarnwick::testing_support {

struct ProgramRun {
  int status = -1;    // the exit status, or -1 when it did not exit normally
  int signal = 0;     // the signal that ended it, or 0
  bool hung = false;  // killed after the time allowed
  std::string output;
  std::string errors;

  std::vector<std::string> lines() const {
    std::vector<std::string> result;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
  }
  // Whether the transcript holds these lines one after another.
  bool shows(const std::vector<std::string>& block) const {
    const std::vector<std::string> all = lines();
    return std::search(all.begin(), all.end(), block.begin(), block.end()) != all.end();
  }
};

struct RunOptions {
  std::vector<std::string> args;
  // The keys in a file rather than on a pipe: all there from the start, and
  // read in the program's own chunks.
  bool keys_in_file = false;
  const char* output_path = nullptr;  // standard output to this file instead
  const char* input_path = nullptr;   // standard input from this file (or folder) instead
  // The keys' pipe stays open once they are written: the program waits for
  // more rather than meeting the end of its input.
  bool hold_input_open = false;
  // Standard output is a pipe whose reader has gone, with SIGPIPE ignored:
  // each write fails with EPIPE.
  bool reader_gone = false;
  // The reader of standard output goes away once the first bytes have come,
  // as `| head -1` does.
  bool reader_leaves = false;
  bool sigpipe_ignored = false;  // in the program, as a `trap '' PIPE` leaves it
  double timeout_seconds = 30.0;
};

// How the program is started: its words, the descriptors it has as its
// standard streams, and the signals as it finds them.
struct ProgramStart {
  std::vector<std::string> args;
  // Put on its standard input, output and error; -1 leaves this process's.
  int input = -1;
  int output = -1;
  int errors = -1;
  // This process's descriptors that it must not hold: the other ends of
  // its pipes, so that they end when this process closes them.
  std::vector<int> closed;
  // SIGPIPE ignored, as a `trap '' PIPE` leaves it; otherwise at its default.
  bool pipe_signal_ignored = false;
  int ignored = 0;  // another signal that whoever starts it ignores, or 0
  // The termination signals at their defaults and none blocked, whatever
  // this test's own start left them as, and no core file.
  bool signals_at_defaults = false;
  unsigned alarm_seconds = 0;  // a run that creeps is ended by SIGALRM then; 0 for none
};

// Starts the built program; returns its process, or -1.
inline pid_t start_tarnwick(const ProgramStart& start) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (start.input >= 0) dup2(start.input, STDIN_FILENO);
  if (start.output >= 0) dup2(start.output, STDOUT_FILENO);
  if (start.errors >= 0) dup2(start.errors, STDERR_FILENO);
  for (const int fd : start.closed) {
    if (fd > STDERR_FILENO) close(fd);
  }
  if (start.signals_at_defaults) {
    for (const int s : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1}) signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
  }
  signal(SIGPIPE, start.pipe_signal_ignored ? SIG_IGN : SIG_DFL);
  if (start.ignored != 0) signal(start.ignored, SIG_IGN);
  if (start.alarm_seconds != 0) alarm(start.alarm_seconds);
  std::vector<char*> argv{const_cast<char*>(TARNWICK_BINARY)};
  for (const std::string& arg : start.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(TARNWICK_BINARY, argv.data());
  _exit(127);
}

// Its exit status, 128 + N for a signal N, or -1 when it had not ended
// within `patience` and was killed.
inline int wait_for_exit(pid_t pid, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    usleep(5000);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Reads `fd` onto `text` until `done(text)`, the end of what it gives, or
// `patience`; returns done(text).
template <typename Done>
bool read_until(int fd, std::string& text, const Done& done, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!done(text) && std::chrono::steady_clock::now() < deadline) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 10) <= 0) continue;
    char buffer[65536];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return done(text);
}

// Writes all of `text` to `fd` by `deadline`; false when it takes no more
// (ended, or stalled).
inline bool feed(int fd, std::string_view text, std::chrono::steady_clock::time_point deadline) {
  while (!text.empty() && std::chrono::steady_clock::now() < deadline) {
    pollfd ready{fd, POLLOUT, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    const ssize_t n = write(fd, text.data(), std::min<std::size_t>(text.size(), 65536));
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return text.empty();
}

// The program as a stage of a pipeline, running while the test writes its
// input and reads its output: pipes on its standard input and output
// (unless the start gives descriptors), its messages in a memory file.
struct Child {
  pid_t pid = -1;
  int input = -1;   // our end of its standard input, when a pipe
  int output = -1;  // our end of its standard output, when a pipe
  int errors = -1;  // its standard error, a memory file
};

inline Child start_child(ProgramStart start) {
  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  if ((start.input < 0 && pipe(in) != 0) || (start.output < 0 && pipe(out) != 0)) return {};
  Child child;
  child.errors = memory_file({}, "errors");
  if (start.input < 0) start.input = in[0];
  if (start.output < 0) start.output = out[1];
  start.errors = child.errors;
  start.closed.insert(start.closed.end(), {in[0], in[1], out[0], out[1]});
  child.pid = start_tarnwick(start);
  if (in[0] >= 0) close(in[0]);
  if (out[1] >= 0) close(out[1]);
  child.input = in[1];
  child.output = out[0];
  return child;
}

// The child's output read until it ends with `ending` (or until it ends, or
// patience runs out).
inline std::string read_until(const Child& child, std::string_view ending,
                              std::chrono::milliseconds patience = std::chrono::seconds(10)) {
  std::string text;
  read_until(
      child.output, text, [ending](const std::string& t) { return t.ends_with(ending); }, patience);
  return text;
}

inline int wait_for(const Child& child,
                    std::chrono::milliseconds patience = std::chrono::seconds(10)) {
  return wait_for_exit(child.pid, patience);
}

inline std::string errors_of(const Child& child) { return file_contents(child.errors); }

inline void close_all(Child& child) {
  for (int* fd : {&child.input, &child.output, &child.errors}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

inline ProgramRun run_tarnwick_with(const std::string& keys, const RunOptions& options) {
  int in[2] = {-1, -1};
  int out[2], err[2];
  if (options.keys_in_file) {
    in[0] = memory_file(keys, "tarnwick-keys");
    if (in[0] < 0) return {};
  } else if (options.input_path != nullptr) {
    in[0] = open(options.input_path, O_RDONLY);
    if (in[0] < 0) return {};
  } else if (pipe(in) != 0) {
    return {};
  }
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  ProgramStart start;
  start.args = options.args;
  start.input = in[0];
  if (options.output_path != nullptr) {
    start.output = open(options.output_path, O_WRONLY);
  } else if (options.reader_gone) {
    int gone[2];
    if (pipe(gone) != 0) return {};
    close(gone[0]);
    start.output = gone[1];
  } else {
    start.output = out[1];
  }
  start.errors = err[1];
  start.closed = {in[0], in[1], out[0], out[1], err[0], err[1], start.output};
  start.pipe_signal_ignored = options.reader_gone || options.sigpipe_ignored;
  // A program that ends before reading all its keys must not take the test
  // with it: the write then fails with EPIPE instead.
  struct sigaction ignore_pipe {
  }, before_pipe{};
  ignore_pipe.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore_pipe, &before_pipe);
  const pid_t pid = start_tarnwick(start);
  if (start.output != out[1] && start.output >= 0) close(start.output);
  if (pid < 0) {
    sigaction(SIGPIPE, &before_pipe, nullptr);
    return {};
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // Feed the keys while reading, so that neither side can fill a pipe and stall.
  ProgramRun run;
  std::size_t written = 0;
  if (keys.empty() && in[1] >= 0 && !options.hold_input_open) {
    close(in[1]);
    in[1] = -1;
  }
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(options.timeout_seconds));
  bool out_open = true, err_open = true;
  char buffer[4096];
  while (out_open || err_open) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      run.hung = true;
      kill(pid, SIGKILL);
      break;
    }
    pollfd fds[3] = {{out_open ? out[0] : -1, POLLIN, 0},
                     {err_open ? err[0] : -1, POLLIN, 0},
                     // Once all is written, a pipe held open is not watched.
                     {written == keys.size() ? -1 : in[1], POLLOUT, 0}};
    const int ready = poll(fds, 3, static_cast<int>(left.count()));
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) {
      const ssize_t n = write(in[1], keys.data() + written, keys.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      if (n < 0 || (written == keys.size() && !options.hold_input_open)) {
        close(in[1]);
        in[1] = -1;
      }
    }
    for (int i = 0; i < 2; ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        (i == 0 ? run.output : run.errors).append(buffer, static_cast<std::size_t>(n));
        if (i == 0 && options.reader_leaves) {
          close(out[0]);
          out[0] = -1;
          out_open = false;
        }
      } else if (n == 0 || errno != EINTR) {
        (i == 0 ? out_open : err_open) = false;
      }
    }
  }
  if (in[1] >= 0) close(in[1]);
  if (out[0] >= 0) close(out[0]);
  close(err[0]);
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  sigaction(SIGPIPE, &before_pipe, nullptr);
  run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  run.signal = WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0;
  return run;
}

// Whether the program runs instrumented: built with a sanitizer, as the
// tests are, or under valgrind, whose memcheck starts it as the tests'
// child. It is then many times slower, and its memory is not its own.
inline bool program_instrumented() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return true;
#else
  const char* preload = std::getenv("LD_PRELOAD");
  return preload != nullptr && std::strstr(preload, "valgrind") != nullptr;
#endif
}

// A command line of the program, with `input` on standard input.
inline ProgramRun run_command(std::vector<std::string> args, const std::string& input = "") {
  RunOptions options;
  options.args = std::move(args);
  return run_tarnwick_with(input, options);
}

inline ProgramRun run_tarnwick(const std::string& keys, const std::vector<std::string>& args = {}) {
  RunOptions options;
  options.args = args;
  return run_tarnwick_with(keys, options);
}

}  // namespace tarnwick::testing_support
