// Measures tarnwick on a pseudo-terminal of 80x25, as a user would run it:
// the time from start until the title is drawn, the bytes written for the
// first paint of the main menu and for its repaint after a calculator, and
// the processor time used while the menu waits for ten seconds.
//
//   measure_terminal [path/to/tarnwick [TERM]]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

class Pty {
 public:
  Pty(const char* program, const char* term) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    start_ = Clock::now();
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      ::setenv("TERM", term, 1);
      ::setenv("LANG", "C.UTF-8", 1);
      ::unsetenv("LC_ALL");
      ::execl(program, program, static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~Pty() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // Reads until the program has been quiet for `quiet` seconds, after at
  // least one byte (or `limit` seconds pass). Returns the bytes read.
  std::string burst(double quiet = 0.3, double limit = 10.0) {
    std::string bytes;
    const Clock::time_point begin = Clock::now();
    for (;;) {
      pollfd in{master_, POLLIN, 0};
      const double wait = bytes.empty() ? limit - seconds_since(begin) : quiet;
      if (wait <= 0) break;
      if (::poll(&in, 1, static_cast<int>(wait * 1000)) <= 0) break;
      char buffer[65536];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
      last_byte_ = Clock::now();
    }
    return bytes;
  }

  void type(const std::string& keys) {
    for (const char c : keys) {
      // A key lost here shows as a missing screen in what is measured.
      [[maybe_unused]] const ssize_t written = ::write(master_, &c, 1);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  // User and system time of the program so far, in seconds, from the
  // scheduler's count in nanoseconds (utime and stime in /proc/<pid>/stat
  // count only whole clock ticks of 10 ms).
  double cpu_seconds() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/schedstat");
    long long nanoseconds = 0;
    stat >> nanoseconds;
    return static_cast<double>(nanoseconds) * 1e-9;
  }

  int wait_exit() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  double last_byte_after_start() const {
    return std::chrono::duration<double>(last_byte_ - start_).count();
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  Clock::time_point start_;
  Clock::time_point last_byte_;
};

}  // namespace

int main(int argc, char** argv) {
  const char* program = argc > 1 ? argv[1] : "./tarnwick";
  const char* term = argc > 2 ? argv[2] : "xterm-256color";
  Pty pty(program, term);

  const std::string title = pty.burst();
  std::printf("TERM=%s\n", term);
  std::printf("start to title drawn:        %.1f ms (%zu bytes)\n",
              pty.last_byte_after_start() * 1000, title.size());
  const std::string menu = pty.burst(0.3, 5.0);
  std::printf("first menu paint:            %zu bytes\n", menu.size());

  // Windchill, 68 F, 10 mph, then back to the menu.
  pty.type("4");
  (void)pty.burst(1.5);
  pty.type("1\r68\r1\r10\r");
  (void)pty.burst();
  pty.type("n");
  const std::string repaint = pty.burst();
  std::printf("menu repaint after a run:    %zu bytes\n", repaint.size());

  const double cpu_before = pty.cpu_seconds();
  std::this_thread::sleep_for(std::chrono::seconds(10));
  const double cpu_after = pty.cpu_seconds();
  std::printf("CPU over 10 s at the menu:   %.6f s\n", cpu_after - cpu_before);
  std::printf("CPU from start to here:      %.6f s\n", cpu_after);

  pty.type("6");
  const std::string ending = pty.burst(1.5, 3.0);
  std::printf("choice 6 to exit:            %zu bytes:", ending.size());
  for (const char c : ending) {
    if (c >= ' ' && c < 0x7F) {
      std::putchar(c);
    } else {
      std::printf("\\x%02x", static_cast<unsigned char>(c));
    }
  }
  std::putchar('\n');
  std::printf("exit status:                 %d\n", pty.wait_exit());
  return 0;
}
