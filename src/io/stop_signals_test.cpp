#include "io/stop_signals.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <csignal>

namespace tarnwick {
namespace {

bool readable(int fd) {
  pollfd watched{fd, POLLIN, 0};
  return poll(&watched, 1, 0) == 1;
}

// A termination signal is noted and wakes a wait; one that was ignored
// stays ignored; the dispositions are given back.
TEST(StopSignals, NoteTheSignalAndWake) {
  const auto before = std::signal(SIGUSR1, SIG_IGN);
  {
    StopSignals stop;
    EXPECT_FALSE(StopSignals::requested());
    std::raise(SIGUSR1);
    EXPECT_FALSE(StopSignals::requested());
    EXPECT_FALSE(readable(stop.wake_fd()));
    std::raise(SIGUSR2);
    EXPECT_TRUE(StopSignals::requested());
    EXPECT_TRUE(readable(stop.wake_fd()));
  }
  EXPECT_EQ(std::signal(SIGUSR2, SIG_DFL), SIG_DFL);
  EXPECT_EQ(std::signal(SIGUSR1, before), SIG_IGN);
}

}  // namespace
}  // namespace tarnwick
