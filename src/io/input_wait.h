// Waiting for the batch filter's input while watching its output and its
// stop requests, so that neither a reader gone nor a termination signal
// waits for the next row.
#pragma once

namespace tarnwick {

enum class Wake {
  INPUT,        // something to read, or its end
  OUTPUT_GONE,  // an error or a hang-up on the output (a pipe's reader gone)
  STOP,         // `stop` is readable: a stop was asked for
};

// Waits until one of them; `stop` may be -1 for none.
Wake wait_for_input(int input, int output, int stop);

}  // namespace tarnwick
