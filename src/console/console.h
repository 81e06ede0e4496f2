// The console services: the only channel between a dialogue and its user.
// All output goes into the screen model; keys and time come from the backend.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "arith/fault.h"
#include "arith/real.h"
#include "console/answer_editor.h"
#include "platform/backend.h"
#include "platform/screen.h"

namespace tarnwick {

class Console {
 public:
  static constexpr double TICKS_PER_SECOND = 18.2065;

  explicit Console(Backend& backend) : backend_(backend) {}

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  Backend& backend() { return backend_; }

  // All 25 rows to spaces in the current colours; cursor to row 1, column 1.
  void clear_screen();
  // Colours for everything written and cleared from now on.
  void set_colors(int foreground, int background, int border);
  void locate(int row, int column);
  // The text at the cursor, then the end of the line.
  void write_line(std::string_view text);
  // One report line: the template with each field filled by the next value.
  void write_formatted(std::string_view report_template, std::initializer_list<Real> values);
  void write_formatted(std::string_view report_template, std::span<const Real> values);
  // Asks until the answer is a number.
  Real prompt_number(std::string_view prompt);
  // The next key, or "" at once when none waits. Not echoed.
  std::string poll_key();
  // What a loop of poll_key calls gives: the next key, sleeping until one is
  // typed rather than spinning.
  std::string wait_key();
  // 18 ticks a second plus one every five seconds, from the first tick after
  // the call. Keys typed meanwhile stay queued.
  void wait_seconds(int seconds);
  // Reports an arithmetic failure and ends the program.
  [[noreturn]] void fatal_error(const Fault& fault);
  // Ends the program at once if Ctrl-Break has been pressed.
  void check_break();
  // Cells were written straight into the screen model (the painter).
  void screen_painted();

  // The numeric value of a key string: its digit, or 0.
  static int key_value(std::string_view key);
  // The number of timer ticks wait_seconds counts for `seconds`.
  static int wait_ticks(int seconds);

 private:
  void put_char(std::uint8_t ch);
  void write_text(std::string_view text);
  void end_line();
  void scroll_text_area();
  Key read_key();  // sleeps until a key; Ctrl-Break and end of input end the program
  struct AnswerEcho;
  std::string read_answer();
  void draw_answer(AnswerEcho& echo, const AnswerEditor& editor);
  [[noreturn]] void end_by_break();
  [[noreturn]] void end_of_input();
  void final_key_wait();

  Backend& backend_;
  Screen screen_;
};

}  // namespace tarnwick
