#include "platform/terminal_restore.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace tarnwick {
namespace {

// Everything a handler touches is fixed storage, written before the
// handlers are installed or with the signals blocked.
constexpr std::size_t SEQUENCE_CAPACITY = 512;

struct Sequence {
  std::array<char, SEQUENCE_CAPACITY> bytes{};
  std::size_t length = 0;
  void set(const std::string& text) {
    length = text.size() < bytes.size() ? text.size() : bytes.size();
    std::memcpy(bytes.data(), text.data(), length);
  }
};

int g_input = -1;
int g_output = -1;
termios g_shell_modes{};
termios g_program_modes{};
std::atomic<int> g_have_program_modes{0};
Sequence g_leave;
Sequence g_enter;
// The terminal may be in the program's modes. Set before the program's
// modes go in and cleared once the shell's are back, so that an ending by a
// signal in between gives them back once more rather than not at all.
std::atomic<int> g_owned{0};
std::atomic<int> g_resized{0};
int g_wake[2] = {-1, -1};

// Stops and continues are followed by the program itself, between its
// steps, never in a handler: the handlers only note which of the two came
// last, and wake the program. The kernel orders the two signals (a continue
// discards a stop not yet taken, and a stop a continue), so the last one
// noted is the last one sent.
enum JobSignal : int { JOB_NONE, JOB_STOP, JOB_CONTINUE };
std::atomic<int> g_job{JOB_NONE};
static_assert(std::atomic<int>::is_always_lock_free, "read and written in signal handlers");

// After giving the terminal back for a stop, how long the program waits for
// a continue before it stops. One sent right behind the stop (a script's
// stop and go, a burst of both) comes within this wait, and not in the
// instant between the program's last look and its stop, where it would find
// nothing to continue and leave the program stopped though the last word
// was to go on.
constexpr double STOP_GRACE_SECONDS = 0.02;

// Every signal whose default action ends the process, beyond the crashes
// below and SIGHUP; the real-time signals join them when handlers go in.
constexpr int END_SIGNALS[] = {SIGTERM,   SIGQUIT, SIGINT,  SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM,
                               SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR,  SIGSTKFLT};
constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL, SIGTRAP, SIGSYS};
constexpr int OTHER_SIGNALS[] = {SIGHUP, SIGTSTP, SIGCONT, SIGWINCH};

struct Saved {
  int signo;
  struct sigaction action;
};
std::array<Saved, 96> g_previous{};
std::size_t g_previous_count = 0;
// The signals whose handlers may touch the terminal's state: each handler
// runs with the others held off, and so does the program's own restore.
sigset_t g_handled{};

// A stack of its own, so that a crash from running out of stack still
// reaches its handler.
alignas(16) std::array<char, 64 * 1024> g_crash_stack{};

void write_all(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    length -= static_cast<std::size_t>(n);
  }
}

// tcsetattr() that a signal's handler does not cut short.
void set_modes(int when, const termios& modes) {
  while (::tcsetattr(g_input, when, &modes) != 0 && errno == EINTR) {
  }
}

// The program's own way back, at its end and before a stop: everything it
// drew is let out first, then the shell's modes.
void give_back() {
  if (g_owned == 0) return;
  write_all(g_output, g_leave.bytes.data(), g_leave.length);
  set_modes(TCSADRAIN, g_shell_modes);
  g_owned = 0;
}

// After a continue: the program's modes again, and its screen if it had
// left it. Taken again while the program still owns it (a SIGSTOP that was
// not its own), the modes are set anew in case the shell changed them.
void take_again() {
  if (g_have_program_modes == 0) return;
  const bool left = g_owned == 0;
  g_owned = 1;
  set_modes(TCSADRAIN, g_program_modes);
  if (left) write_all(g_output, g_enter.bytes.data(), g_enter.length);
}

void drain_wake_pipe() {
  char drain[64];
  while (::read(g_wake[0], drain, sizeof drain) > 0) {
  }
}

// Waits up to `seconds` for a stop or a continue; whether one came.
bool job_signal_within(double seconds) {
  const double deadline = monotonic_seconds() + seconds;
  for (;;) {
    if (g_job.load() != JOB_NONE) return true;
    const double left = deadline - monotonic_seconds();
    if (left <= 0.0) return false;
    pollfd wake_up{g_wake[0], POLLIN, 0};
    (void)::poll(&wake_up, 1, static_cast<int>(left * 1000.0) + 1);
    drain_wake_pipe();
  }
}

// Follows the stops and continues that have come, in their order, until
// the last of them is followed: after a stop the program is stopped with
// the terminal given back; after a continue it runs, in its own modes, and
// its screen is to be drawn anew (`redraw`).
void follow_job_signals(bool& redraw) {
  for (;;) {
    const int job = g_job.exchange(JOB_NONE);
    if (job == JOB_NONE) return;
    if (job == JOB_CONTINUE) {
      take_again();
      redraw = true;
      continue;
    }
    give_back();
    if (job_signal_within(STOP_GRACE_SECONDS)) continue;
    // Stops until a continue comes, whose handler notes it before this
    // returns; one that comes before the stop takes hold cancels it.
    (void)::raise(SIGSTOP);
  }
}

void wake() {
  const int saved_errno = errno;
  const char byte = 1;
  // A write that fails finds the pipe full: a wake-up is waiting already.
  [[maybe_unused]] const ssize_t written = ::write(g_wake[1], &byte, 1);
  errno = saved_errno;
}

// For an ending by a signal: the terminal may be gone (a hang-up), or hold
// its output (flow control, a terminal nobody reads), or be there as ever.
// The modes are given back at once, without waiting for output to drain,
// and the screen with one write that cannot block: what fits, or nothing.
// A terminal that another job holds in the foreground is left alone.
void give_back_at_once() {
  if (g_owned == 0) return;
  g_owned = 0;
  if (::tcgetpgrp(g_input) != ::getpgrp()) return;
  (void)::tcsetattr(g_input, TCSANOW, &g_shell_modes);
  const int flags = ::fcntl(g_output, F_GETFL);
  if (flags < 0 || ::fcntl(g_output, F_SETFL, flags | O_NONBLOCK) != 0) return;
  // Once: what fits, or nothing.
  [[maybe_unused]] const ssize_t written = ::write(g_output, g_leave.bytes.data(), g_leave.length);
  (void)::fcntl(g_output, F_SETFL, flags);
}

void on_end(int signo) {
  give_back_at_once();
  ::_exit(128 + signo);
}

void on_stop(int) {
  g_job.store(JOB_STOP);
  wake();
}

void on_continue(int) {
  g_job.store(JOB_CONTINUE);
  wake();
}

void on_resize(int) {
  g_resized = 1;
  wake();
}

const struct sigaction* previous_action(int signo) {
  for (std::size_t i = 0; i < g_previous_count; ++i) {
    if (g_previous[i].signo == signo) return &g_previous[i].action;
  }
  return nullptr;
}

void on_crash(int signo, siginfo_t* info, void*) {
  give_back_at_once();
  // Whoever handled the signal before (a sanitizer, or the default core
  // dump) gets it next: a fault happens again on return, a sent signal is
  // sent again.
  if (const struct sigaction* before = previous_action(signo)) {
    (void)::sigaction(signo, before, nullptr);
  } else {
    (void)::signal(signo, SIG_DFL);
  }
  if (info == nullptr || info->si_code <= 0) (void)::raise(signo);
}

// Takes `signo`. With `unless_chosen`, only when whoever started us left it
// to its default: a signal they ignore stays ignored (nohup, a background
// job), and a handler of theirs (a profiler's) stays in place.
// With `restart`, a system call the handler cuts short goes on by itself
// (a write of the screen, a change of modes).
void install(int signo, void (*handler)(int), bool unless_chosen = true, bool restart = false) {
  struct sigaction before {};
  if (::sigaction(signo, nullptr, &before) != 0) return;
  const bool chosen = (before.sa_flags & SA_SIGINFO) != 0 || before.sa_handler != SIG_DFL;
  if (unless_chosen && chosen) return;
  if (g_previous_count == g_previous.size()) return;
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = restart ? SA_RESTART : 0;
  // One handler at a time.
  action.sa_mask = g_handled;
  Saved& saved = g_previous[g_previous_count++];
  saved.signo = signo;
  (void)::sigaction(signo, &action, &saved.action);
}

void install_crash(int signo) {
  struct sigaction action {};
  action.sa_sigaction = on_crash;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  if (g_previous_count == g_previous.size()) return;
  g_previous[g_previous_count].signo = signo;
  (void)::sigaction(signo, &action, &g_previous[g_previous_count].action);
  ++g_previous_count;
}

// The end signals, the real-time ones included, and the others handled.
sigset_t handled_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : END_SIGNALS) sigaddset(&set, s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaddset(&set, s);
  for (const int s : OTHER_SIGNALS) sigaddset(&set, s);
  return set;
}

// Runs `f` with the handlers held off, so that they never see half-written state.
template <typename F>
void with_signals_blocked(F f) {
  sigset_t before;
  (void)::sigprocmask(SIG_BLOCK, &g_handled, &before);
  f();
  (void)::sigprocmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace

double monotonic_seconds() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

bool same_terminal(int input_fd, int output_fd) {
  if (::isatty(input_fd) != 1 || ::isatty(output_fd) != 1) return false;
  struct stat in {};
  struct stat out {};
  return ::fstat(input_fd, &in) == 0 && ::fstat(output_fd, &out) == 0 && in.st_rdev == out.st_rdev;
}

int arm_terminal_restore(int input_fd, int output_fd, const termios& shell_modes) {
  if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  g_input = input_fd;
  g_output = output_fd;
  g_shell_modes = shell_modes;
  g_have_program_modes = 0;
  // From here on a signal gives back at least the modes; the sequences
  // follow once the terminal's description is read.
  g_leave.length = 0;
  g_enter.length = 0;
  g_owned = 1;
  g_resized = 0;
  g_job.store(JOB_NONE);
  g_previous_count = 0;

  stack_t current{};
  if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
    stack_t crash_stack{};
    crash_stack.ss_sp = g_crash_stack.data();
    crash_stack.ss_size = g_crash_stack.size();
    (void)::sigaltstack(&crash_stack, nullptr);
  }
  g_handled = handled_signals();
  for (const int s : END_SIGNALS) install(s, on_end);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) install(s, on_end);
  install(SIGHUP, on_end);
  // Stops, continues and resizes are the program's to follow in any case.
  install(SIGTSTP, on_stop, false, true);
  install(SIGCONT, on_continue, false, true);
  install(SIGWINCH, on_resize, false, true);
  for (const int s : CRASH_SIGNALS) install_crash(s);
  return g_wake[0];
}

void set_terminal_sequences(const TerminalSequences& sequences) {
  with_signals_blocked([&] {
    g_leave.set(sequences.leave);
    g_enter.set(sequences.enter);
  });
}

void set_program_modes(const termios& program_modes) {
  with_signals_blocked([&] {
    g_program_modes = program_modes;
    g_have_program_modes = 1;
  });
}

// The handlers never touch what give_back() changes but g_owned, which is
// cleared last: a signal that ends the program meanwhile is not held off,
// and gives the modes back itself.
void restore_terminal() { give_back(); }

void disarm_terminal_restore() {
  with_signals_blocked([] {
    for (std::size_t i = g_previous_count; i-- > 0;) {
      (void)::sigaction(g_previous[i].signo, &g_previous[i].action, nullptr);
    }
    g_previous_count = 0;
    for (int& fd : g_wake) {
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
  });
}

SignalEvents take_signal_events() {
  drain_wake_pipe();
  SignalEvents events;
  follow_job_signals(events.redraw);
  with_signals_blocked([&] { events.resized = g_resized.exchange(0) != 0; });
  return events;
}

}  // namespace tarnwick
