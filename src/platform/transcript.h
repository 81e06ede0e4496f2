// The transcript: tarnwick for scripts, pipes and logs. Keys are the bytes of
// standard input, in order; every row that line output ends, and every
// painted screen, is written to standard output as UTF-8 text. On a terminal
// that cannot show the screen, the same text, with each key taken as it is
// typed and the answer being typed shown as it grows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/backend.h"
#include "platform/line_ends.h"

namespace tarnwick {

// Thrown at the first write that fails, wherever the program stands: text
// with rows missing must not pass for a whole one, and nobody reads what
// comes after. `what` names the output ("the transcript").
struct OutputFailure {
  std::string what;
  int error;  // errno of the failed write
};

// The transcript's text: the rows that line output ends and the painted
// screens, as UTF-8 lines, written to a descriptor.
class TranscriptWriter {
 public:
  // `what` names the output in an OutputFailure. With `every_line`, each row
  // is written as soon as it ends; otherwise output is held back until
  // flush(), or until a good deal has gathered.
  TranscriptWriter(int output_fd, std::string what, bool every_line = false)
      : output_fd_(output_fd), what_(std::move(what)), every_line_(every_line) {}
  // Writes what is left, without throwing: a failure here has no one to
  // tell (flush first to hear of it).
  ~TranscriptWriter();
  TranscriptWriter(const TranscriptWriter&) = delete;
  TranscriptWriter& operator=(const TranscriptWriter&) = delete;

  void line_ended(const Screen& screen, int row);
  void painted(const Screen& screen);
  // Input has ended while the program waits for a key: writes the row being
  // typed on, so that the last prompt is not lost, and flushes.
  void input_ended(const Screen& screen);

  // For a terminal, where each key shows as it is typed: from now on the
  // question being answered and the answer so far are written at once, on
  // a line of their own that the rows ending them later complete.
  void show_typing() { show_typing_ = true; }
  // The question at column 1 of `row` and the answer up to the cursor (see
  // Backend::typing_answer), written where they differ from what shows.
  void typing_answer(const Screen& screen, int row);
  // Writes the question and answer being typed once more (the terminal
  // was given to another program meanwhile).
  void show_typing_again();
  // Writes out what is buffered; throws OutputFailure if a write fails.
  void flush();
  // The output has gone (seen without a write): ends as a failed write does.
  [[noreturn]] void output_lost();
  int output_fd() const { return output_fd_; }

 private:
  void write_row(const Screen& screen, int row);
  void write_characters(std::string_view characters);
  // A row that ends while the typed line shows: only what the line lacks.
  void end_typed_row(const Screen& screen, int row);
  void end_typed_line();
  void gathered();
  bool write_out() noexcept;  // false once a write has failed

  int output_fd_;
  std::string what_;
  bool every_line_;
  std::string output_;
  int write_error_ = 0;
  // The characters of the last painted screen, while nothing has been
  // written after it: the rows the transcript has already shown.
  std::array<std::uint8_t, Screen::ROWS * Screen::COLUMNS> painted_{};
  bool paint_is_last_ = false;
  bool show_typing_ = false;
  // The typed line as written and not yet ended: the characters from
  // column 1 of `typed_row_` on, row after row (0: none).
  std::string typed_;
  int typed_row_ = 0;
};

class TranscriptBackend : public Backend {
 public:
  // With `on_terminal` (input and output the same terminal), each key is
  // read as it is typed, neither echoed nor edited by the terminal, Ctrl-C
  // a key; the terminal's modes are given back when the backend goes, and
  // on every way the process can end meanwhile.
  TranscriptBackend(int input_fd, int output_fd, bool on_terminal = false);
  ~TranscriptBackend() override;
  TranscriptBackend(const TranscriptBackend&) = delete;
  TranscriptBackend& operator=(const TranscriptBackend&) = delete;

  // Every byte of standard input counts as typed ahead: a key is there until
  // the input ends.
  std::optional<Key> poll() override { return await(); }
  std::optional<Key> await() override;
  bool take_break() override { return false; }
  void discard_keys() override {}
  double now() override;
  void sleep_until(double deadline) override { (void)deadline; }
  void line_ended(const Screen& screen, int row) override { writer_.line_ended(screen, row); }
  void painted(const Screen& screen) override { writer_.painted(screen); }
  void input_ended(const Screen& screen) override { writer_.input_ended(screen); }
  void typing_answer(const Screen& screen, int row) override { writer_.typing_answer(screen, row); }
  bool pauses() const override { return false; }

  // Writes out what is buffered; throws OutputFailure if a write fails.
  // Output is held back until the program is about to read more input, or a
  // good deal has gathered, or it ends.
  void flush() { writer_.flush(); }
  // The errno of a failed read of standard input, or 0 when the input
  // simply ended (or has not).
  int read_error() const { return read_error_; }

 private:
  int next_byte();  // -1 at end of input
  void wait_for_input();

  int input_fd_;
  TranscriptWriter writer_;
  int wake_fd_ = -1;  // on a terminal: readable when a signal wants attention
  std::string input_;
  std::size_t input_next_ = 0;
  bool input_done_ = false;
  CrLfFolding line_ends_;
  int read_error_ = 0;
};

}  // namespace tarnwick
