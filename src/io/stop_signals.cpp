#include "io/stop_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <vector>

namespace tarnwick {
namespace {

// Set by the handler on whichever thread the signal lands, and read by the
// threads of --jobs: atomics that need no lock, so that a handler may
// touch them.
std::atomic<int> pending{0};
std::atomic<int> wake_write{-1};
static_assert(std::atomic<int>::is_always_lock_free, "read and written in signal handlers");

struct Saved {
  int signal;
  struct sigaction before;
};
std::vector<Saved> saved;

std::vector<int> stop_signals() {
  std::vector<int> signals{SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,
                           SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO};
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) signals.push_back(s);
  return signals;
}

void note(int signal) {
  const int saved_errno = errno;
  int none = 0;
  pending.compare_exchange_strong(none, signal);  // the first signal is the one told
  const int wake = wake_write.load();
  if (wake >= 0) (void)!::write(wake, "!", 1);
  errno = saved_errno;
}

}  // namespace

StopSignals::StopSignals() {
  pending = 0;
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) {
    wake_read_ = wake[0];
    wake_write = wake[1];
  }
  const std::vector<int> signals = stop_signals();
  struct sigaction action {};
  action.sa_handler = note;
  // No SA_RESTART: a write blocked on a stalled output returns, so that the
  // filter can give up on it.
  action.sa_flags = 0;
  sigemptyset(&action.sa_mask);
  for (const int s : signals) sigaddset(&action.sa_mask, s);
  for (const int s : signals) {
    struct sigaction before {};
    if (::sigaction(s, nullptr, &before) != 0 || before.sa_handler != SIG_DFL) continue;
    if (::sigaction(s, &action, nullptr) == 0) saved.push_back({s, before});
  }
}

StopSignals::~StopSignals() {
  for (const Saved& s : saved) ::sigaction(s.signal, &s.before, nullptr);
  saved.clear();
  if (wake_read_ >= 0) ::close(wake_read_);
  const int wake = wake_write.exchange(-1);
  if (wake >= 0) ::close(wake);
}

bool StopSignals::requested() { return pending != 0; }

int StopSignals::signal_number() { return pending; }

void StopSignals::end_by_signal() {
  const int signal = pending;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  std::_Exit(128 + signal);  // not reached: the default action ends the process
}

}  // namespace tarnwick
