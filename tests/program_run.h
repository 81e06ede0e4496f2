// Runs the built tarnwick as a script would: keys on a pipe to standard
// input, the transcript and the messages read back from its output pipes.
// A program that does not end in time is killed and reported as hung, so a
// test of end of input can never hang itself.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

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

inline ProgramRun run_tarnwick_with(const std::string& keys, const RunOptions& options) {
  int in[2] = {-1, -1};
  int out[2], err[2];
  if (options.keys_in_file) {
    in[0] = memfd_create("tarnwick-keys", 0);
    if (in[0] < 0 || write(in[0], keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
      return {};
    }
    lseek(in[0], 0, SEEK_SET);
  } else if (options.input_path != nullptr) {
    in[0] = open(options.input_path, O_RDONLY);
    if (in[0] < 0) return {};
  } else if (pipe(in) != 0) {
    return {};
  }
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  // A program that ends before reading all its keys must not take the test
  // with it: the write then fails with EPIPE instead.
  struct sigaction ignore_pipe {
  }, before_pipe{};
  ignore_pipe.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore_pipe, &before_pipe);
  const pid_t pid = fork();
  if (pid < 0) {
    sigaction(SIGPIPE, &before_pipe, nullptr);
    return {};
  }
  if (pid == 0) {
    dup2(in[0], STDIN_FILENO);
    if (options.output_path != nullptr) {
      dup2(open(options.output_path, O_WRONLY), STDOUT_FILENO);
    } else if (options.reader_gone) {
      int gone[2];
      if (pipe(gone) != 0) _exit(127);
      close(gone[0]);
      dup2(gone[1], STDOUT_FILENO);
      close(gone[1]);
    } else {
      dup2(out[1], STDOUT_FILENO);
    }
    dup2(err[1], STDERR_FILENO);
    signal(SIGPIPE, options.reader_gone || options.sigpipe_ignored ? SIG_IGN : SIG_DFL);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
      if (fd >= 0) close(fd);
    }
    std::vector<char*> argv{const_cast<char*>(TARNWICK_BINARY)};
    for (const auto& arg : options.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(TARNWICK_BINARY, argv.data());
    _exit(127);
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
