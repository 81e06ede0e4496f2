// What the console needs from the machine it runs on: a keyboard queue, a
// monotonic clock, and somewhere to show the screen model. The terminal, the
// transcript and the in-memory test console each provide one.
#pragma once

#include <optional>

#include "platform/key.h"
#include "platform/screen.h"

namespace tarnwick {

class Backend {
 public:
  virtual ~Backend() = default;

  // The next key already typed, removed from the queue; nothing if none waits.
  virtual std::optional<Key> poll() = 0;
  // Sleeps until a key is typed and returns it. Nothing means no key can ever
  // come again (end of input); the console then ends the program.
  virtual std::optional<Key> await() = 0;
  // Whether Ctrl-Break was pressed since the last call (and clears it). A
  // backend that sees Ctrl-Break discards the keys queued before it.
  virtual bool take_break() = 0;
  // Drops every key typed and not yet read.
  virtual void discard_keys() = 0;

  // Seconds on a monotonic clock.
  virtual double now() = 0;
  // Sleeps until the clock reads `deadline`; keys typed meanwhile stay queued.
  virtual void sleep_until(double deadline) = 0;

  // Presentation. The console tells the backend when line output has ended a
  // row (`row` as it stands before any scrolling), when a whole screen image
  // has been painted, and when the program is about to wait, so that what the
  // user sees is up to date.
  virtual void line_ended(const Screen& screen, int row) {
    (void)screen;
    (void)row;
  }
  virtual void painted(const Screen& screen) { (void)screen; }
  virtual void show(const Screen& screen) { (void)screen; }
  // An answer is being typed: its prompt starts at column 1 of `row`, and
  // the cursor stands after what has been typed so far. Told before each
  // key of the answer is awaited, so that a transcript on a terminal can
  // show the question and the keys as they are typed.
  virtual void typing_answer(const Screen& screen, int row) {
    (void)screen;
    (void)row;
  }
  // Input has ended while the program waits for a key: a transcript writes
  // the unfinished row so that the last prompt is not lost.
  virtual void input_ended(const Screen& screen) { (void)screen; }

  // A transcript does not pause: timed waits and the final key wait after a
  // failure are skipped.
  virtual bool pauses() const { return true; }
};

}  // namespace tarnwick
