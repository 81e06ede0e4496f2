#include "io/input_wait.h"

#include <poll.h>

#include <cerrno>

namespace tarnwick {

Wake wait_for_input(int input, int output, int stop) {
  // No events asked of the output: poll tells its error or hang-up anyway.
  pollfd watched[3] = {{input, POLLIN, 0}, {output, 0, 0}, {stop, POLLIN, 0}};
  for (;;) {
    const int ready = ::poll(watched, stop >= 0 ? 3 : 2, -1);
    if (ready < 0) {
      // A signal: its handler has made `stop` readable where it asks for a
      // stop. Anything else the read will tell.
      if (errno == EINTR) continue;
      return Wake::INPUT;
    }
    if (stop >= 0 && watched[2].revents != 0) return Wake::STOP;
    if ((watched[1].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return Wake::OUTPUT_GONE;
    if (watched[0].revents != 0) return Wake::INPUT;
  }
}

}  // namespace tarnwick
