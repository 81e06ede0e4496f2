// Giving the terminal back: the one place that knows the modes the shell had
// and the sequences that undo the program's screen, kept where a signal
// handler can reach them. Every way the program can end while it owns the
// terminal comes through here:
// - the normal end, a fatal error and a break, by restore_terminal();
// - every signal whose default action ends the process (SIGTERM, SIGINT,
//   SIGQUIT, SIGHUP, SIGUSR1, SIGPIPE, SIGALRM, SIGXCPU, SIGXFSZ, the
//   real-time signals, ...): restored, then exit status 128 + signal. One
//   that whoever started us ignores, or handles, is left as they set it;
// - SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL, SIGTRAP, SIGSYS: restored, then
//   the signal goes on to whoever handled it before (by default a core
//   dump), so the crash is still reported.
// A signal's ending never waits on the terminal, which may be gone or hold
// its output: the modes are given back at once (TCSANOW) and the screen's
// sequences with one write that cannot block.
// SIGTSTP and SIGCONT are followed by the program between its steps, in
// take_signal_events(): a stop gives the terminal back and stops, a
// continue takes it again and has the screen drawn anew. However stops and
// continues come, the program ends up as the last of them asks. A resize
// wakes the program to draw the screen anew.
#pragma once

#include <termios.h>

#include <string>

namespace tarnwick {

struct TerminalSequences {
  std::string leave;  // attributes reset, cursor shown, alternate screen left
  std::string enter;  // back into the program's screen after a stop
};

// Whether both descriptors are the same terminal.
bool same_terminal(int input_fd, int output_fd);

// Remembers the shell's modes and installs the handlers; call it before the
// terminal is changed. Returns the descriptor that becomes readable when a
// signal wants the screen drawn again, or -1 when it cannot be set up.
int arm_terminal_restore(int input_fd, int output_fd, const termios& shell_modes);
// What to write on leaving and on coming back, once the terminal is known.
void set_terminal_sequences(const TerminalSequences& sequences);
// The modes the program runs in, taken again after a stop.
void set_program_modes(const termios& program_modes);

// Gives the terminal back, once; nothing when it already has been.
void restore_terminal();
// Puts every handler back as it was and closes the wake-up descriptor.
void disarm_terminal_restore();

// Seconds on the monotonic clock, which every wait of the terminal is
// measured on.
double monotonic_seconds();

struct SignalEvents {
  bool resized = false;  // the window changed size
  bool redraw = false;   // the screen may have been drawn over (after a stop)
};
// What the signals asked for since the last call; empties the wake-up pipe.
// A stop asked for is carried out here: the terminal is given back and the
// process stops; it returns once continued, with the terminal taken again.
SignalEvents take_signal_events();

}  // namespace tarnwick
