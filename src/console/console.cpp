#include "console/console.h"

#include <algorithm>
#include <cmath>

#include "console/program_end.h"
#include "text/answer.h"
#include "text/format.h"

namespace tarnwick {
namespace {

constexpr std::string_view HIT_ANY_KEY = "Hit any key to return to system";
constexpr double FINAL_PAUSE_SECONDS = 0.5;

}  // namespace

void Console::check_break() {
  if (backend_.take_break()) end_by_break();
}

void Console::clear_screen() {
  check_break();
  const Cell blank{' ', screen_.current_attribute()};
  screen_.cells.fill(blank);
  screen_.cursor_row = 1;
  screen_.cursor_column = 1;
}

void Console::set_colors(int foreground, int background, int border) {
  check_break();
  screen_.foreground = foreground;
  screen_.background = background;
  screen_.border = border;
}

void Console::locate(int row, int column) {
  check_break();
  screen_.cursor_row = row;
  screen_.cursor_column = column;
}

void Console::write_line(std::string_view text) {
  check_break();
  write_text(text);
  end_line();
}

void Console::write_formatted(std::string_view report_template,
                              std::initializer_list<Real> values) {
  write_formatted(report_template, std::span<const Real>(values.begin(), values.size()));
}

void Console::write_formatted(std::string_view report_template, std::span<const Real> values) {
  check_break();
  write_text(format_report_line(report_template, values));
  end_line();
}

void Console::screen_painted() { backend_.painted(screen_); }

void Console::put_char(std::uint8_t ch) {
  screen_.at(screen_.cursor_row, screen_.cursor_column) = Cell{ch, screen_.current_attribute()};
  if (++screen_.cursor_column > Screen::COLUMNS) end_line();
}

void Console::write_text(std::string_view text) {
  for (const char c : text) put_char(static_cast<std::uint8_t>(c));
}

void Console::scroll_text_area() {
  for (int row = 1; row < Screen::TEXT_ROWS; ++row) {
    for (int column = 1; column <= Screen::COLUMNS; ++column) {
      screen_.at(row, column) = screen_.at(row + 1, column);
    }
  }
  const Cell blank{' ', screen_.current_attribute()};
  for (int column = 1; column <= Screen::COLUMNS; ++column)
    screen_.at(Screen::TEXT_ROWS, column) = blank;
}

void Console::end_line() {
  backend_.line_ended(screen_, screen_.cursor_row);
  if (screen_.cursor_row >= Screen::TEXT_ROWS) {
    scroll_text_area();
    screen_.cursor_row = Screen::TEXT_ROWS;
  } else {
    ++screen_.cursor_row;
  }
  screen_.cursor_column = 1;
}

Key Console::read_key() {
  check_break();
  backend_.show(screen_);
  const std::optional<Key> key = backend_.await();
  if (!key) end_of_input();
  if (backend_.take_break() || *key == Key::character(CHAR_CTRL_C)) end_by_break();
  return *key;
}

std::string Console::poll_key() {
  check_break();
  const std::optional<Key> key = backend_.poll();
  if (!key) return {};
  if (backend_.take_break() || *key == Key::character(CHAR_CTRL_C)) end_by_break();
  return key->to_string();
}

std::string Console::wait_key() { return read_key().to_string(); }

int Console::key_value(std::string_view key) {
  if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') return key[0] - '0';
  return 0;
}

int Console::wait_ticks(int seconds) { return 18 * seconds + seconds / 5; }

void Console::wait_seconds(int seconds) {
  check_break();
  if (seconds <= 0 || !backend_.pauses()) return;
  backend_.show(screen_);
  const double start = backend_.now();
  // Ticks fall at whole multiples of the tick period; the count starts with
  // the first one after the call.
  double start_tick = std::floor(start * TICKS_PER_SECOND);
  // A clock standing on a tick may read just below it once scaled.
  if ((start_tick + 1) / TICKS_PER_SECOND <= start) start_tick += 1;
  backend_.sleep_until((start_tick + wait_ticks(seconds)) / TICKS_PER_SECOND);
  check_break();
}

// Where the answer's echo stands: it starts after the prompt, runs on over
// as many rows as it needs, and moves up with the text area when it scrolls.
struct Console::AnswerEcho {
  int start_row;
  int start_column;
  std::uint8_t attribute;
  std::size_t shown = 0;  // characters on the screen from the last drawing

  int row(std::size_t offset) const {
    return start_row + static_cast<int>((static_cast<std::size_t>(start_column - 1) + offset) /
                                        Screen::COLUMNS);
  }
  int column(std::size_t offset) const {
    return static_cast<int>((static_cast<std::size_t>(start_column - 1) + offset) %
                            Screen::COLUMNS) +
           1;
  }
};

void Console::draw_answer(AnswerEcho& echo, const AnswerEditor& editor) {
  const std::string& answer = editor.text();
  // The cursor may stand just after the last character: keep that cell on
  // the text area too, scrolling it up as the answer grows.
  while (echo.row(answer.size()) > Screen::TEXT_ROWS && echo.start_row > 1) {
    scroll_text_area();
    --echo.start_row;
  }
  const std::size_t cells = std::max(answer.size(), echo.shown);
  for (std::size_t i = 0; i < cells; ++i) {
    const int row = echo.row(i);
    if (row > Screen::TEXT_ROWS) break;
    const std::uint8_t ch = i < answer.size() ? static_cast<std::uint8_t>(answer[i]) : ' ';
    screen_.at(row, echo.column(i)) = Cell{ch, echo.attribute};
  }
  echo.shown = answer.size();
  screen_.cursor_row = std::min(echo.row(editor.point()), Screen::TEXT_ROWS);
  screen_.cursor_column = echo.column(editor.point());
}

// The answer line, typed after the prompt with its editing keys, echoed as
// it changes.
std::string Console::read_answer() {
  AnswerEditor editor;
  AnswerEcho echo{screen_.cursor_row, screen_.cursor_column, screen_.current_attribute()};
  for (;;) {
    backend_.typing_answer(screen_, echo.start_row);
    const AnswerEditor::Outcome outcome = editor.press(read_key());
    if (outcome == AnswerEditor::Outcome::IGNORED) continue;
    if (outcome == AnswerEditor::Outcome::BREAK) end_by_break();
    draw_answer(echo, editor);
    if (outcome == AnswerEditor::Outcome::ENTERED) break;
  }
  // Enter: the cursor goes to column 1 of the row after the answer. The rows
  // the answer filled are ended one by one, as line output would end them.
  for (int row = echo.start_row; row < screen_.cursor_row; ++row) {
    backend_.line_ended(screen_, row);
  }
  end_line();
  return editor.text();
}

Real Console::prompt_number(std::string_view prompt) {
  for (;;) {
    check_break();
    write_text(prompt);
    write_text("? ");
    const ParsedAnswer parsed = parse_answer(read_answer());
    if (parsed.status == AnswerStatus::NUMBER) return parsed.value;
    end_line();
    if (parsed.status == AnswerStatus::OVERFLOW) {
      write_text("Overflow");
      end_line();
    }
    write_text("Redo from start");
    end_line();
  }
}

void Console::final_key_wait() {
  if (!backend_.pauses()) return;
  backend_.show(screen_);
  backend_.sleep_until(backend_.now() + FINAL_PAUSE_SECONDS);
  backend_.discard_keys();
  (void)backend_.take_break();
  backend_.show(screen_);
  (void)backend_.await();
  (void)backend_.take_break();
}

void Console::fatal_error(const Fault& fault) {
  const std::string line = fault.text();
  end_line();
  write_text(line);
  end_line();
  end_line();
  write_text(HIT_ANY_KEY);
  final_key_wait();
  end_line();
  throw ProgramEnd{EXIT_NO_RESULT, line};
}

void Console::end_by_break() {
  backend_.discard_keys();
  write_text("*Break*");
  end_line();
  write_text(HIT_ANY_KEY);
  final_key_wait();
  end_line();
  throw ProgramEnd{EXIT_BREAK, "*Break*"};
}

void Console::end_of_input() {
  backend_.input_ended(screen_);
  throw ProgramEnd{EXIT_END_OF_INPUT, "standard input ended while waiting for a key"};
}

}  // namespace tarnwick
