// The batch filter's termination signals: every catchable signal whose
// default action ends the process, SIGPIPE apart (a reader gone is a failed
// write). Their handlers only note the signal and wake the filter's wait;
// the filter then writes the rows it has finished and ends by the same
// signal, so that whoever sent it sees it as the cause.
#pragma once

namespace tarnwick {

class StopSignals {
 public:
  // Installs the handlers, except for a signal that is not at its default
  // action (ignored by whoever started the program, say, which stays so).
  StopSignals();
  // The signals as they were.
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Whether a signal has asked for the stop.
  static bool requested();
  // The signal that asked for it, or 0.
  static int signal_number();
  // Readable once one has: for poll(), beside the input.
  int wake_fd() const { return wake_read_; }
  // Ends the process by the signal that asked for the stop, as its default
  // action does.
  [[noreturn]] void end_by_signal();

 private:
  int wake_read_ = -1;
};

}  // namespace tarnwick
