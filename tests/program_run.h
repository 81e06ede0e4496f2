// Runs the built program as a script would: standard input from a string,
// standard output and standard error collected, the exit status returned. A
// program that does not end within the time allowed is killed and reported
// as hanging, so a test of end of input can never hang itself.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::testing {

struct ProgramRun {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  bool hung = false;
  std::string out;
  std::string err;

  // Standard output split at its newlines (a last line without one counts).
  std::vector<std::string> lines() const {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < out.size()) {
      const std::size_t end = out.find('\n', start);
      if (end == std::string::npos) {
        result.push_back(out.substr(start));
        break;
      }
      result.push_back(out.substr(start, end - start));
      start = end + 1;
    }
    return result;
  }
};

struct RunOptions {
  std::vector<std::string> args;
  const char* stdout_path = nullptr;  // a file to write to instead of a pipe
  double timeout_seconds = 30.0;
};

inline ProgramRun run_tarnwick(std::string_view input, const RunOptions& options = {}) {
  ProgramRun run;
  // The keys sit in a file, so the whole input is there from the start and
  // nothing can block on writing it.
  const int in = ::memfd_create("tarnwick-keys", MFD_CLOEXEC);
  if (in < 0) return run;
  for (std::size_t done = 0; done < input.size();) {
    const ssize_t n = ::write(in, input.data() + done, input.size() - done);
    if (n <= 0) return run;
    done += static_cast<std::size_t>(n);
  }
  ::lseek(in, 0, SEEK_SET);
  int out_pipe[2];
  int err_pipe[2];
  if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0) return run;

  std::vector<std::string> argv_storage{TARNWICK_BINARY};
  argv_storage.insert(argv_storage.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_storage) argv.push_back(a.data());
  argv.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in, STDIN_FILENO);
    if (options.stdout_path != nullptr) {
      const int file = ::open(options.stdout_path, O_WRONLY);
      ::dup2(file, STDOUT_FILENO);
    } else {
      ::dup2(out_pipe[1], STDOUT_FILENO);
    }
    ::dup2(err_pipe[1], STDERR_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(in);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);

  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration<double>(options.timeout_seconds);
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open_count = 2;
  while (open_count > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      run.hung = true;
      ::kill(pid, SIGKILL);
      break;
    }
    if (::poll(fds, 2, static_cast<int>(left.count())) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
  for (const pollfd& fd : fds) {
    if (fd.fd >= 0) ::close(fd.fd);
  }
  int wait_status = 0;
  ::waitpid(pid, &wait_status, 0);
  run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  return run;
}

}  // namespace tarnwick::testing
