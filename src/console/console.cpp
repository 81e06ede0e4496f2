#include "console/console.h"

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

// The answer line, typed after the prompt with its editing keys: Backspace,
// Delete, Left, Right, Home, End, Insert (overwrite) and Escape (erase).
std::string Console::read_answer() {
  int start_row = screen_.cursor_row;
  const int start_column = screen_.cursor_column;
  std::string answer;
  std::size_t point = 0;
  std::size_t shown = 0;  // characters on the screen from the last redraw
  bool overwrite = false;
  const std::uint8_t attribute = screen_.current_attribute();

  const auto offset_row = [&](std::size_t offset) {
    return start_row + static_cast<int>((static_cast<std::size_t>(start_column - 1) + offset) /
                                        Screen::COLUMNS);
  };
  const auto offset_column = [&](std::size_t offset) {
    return static_cast<int>((static_cast<std::size_t>(start_column - 1) + offset) %
                            Screen::COLUMNS) +
           1;
  };
  const auto redraw = [&]() {
    // The cursor may stand just after the last character: keep that cell on
    // the text area too, scrolling it up as the answer grows.
    while (offset_row(answer.size()) > Screen::TEXT_ROWS && start_row > 1) {
      scroll_text_area();
      --start_row;
    }
    const std::size_t cells = std::max(answer.size(), shown);
    for (std::size_t i = 0; i < cells; ++i) {
      const int row = offset_row(i);
      if (row > Screen::TEXT_ROWS) break;
      const std::uint8_t ch = i < answer.size() ? static_cast<std::uint8_t>(answer[i]) : ' ';
      screen_.at(row, offset_column(i)) = Cell{ch, attribute};
    }
    shown = answer.size();
    screen_.cursor_row = std::min(offset_row(point), Screen::TEXT_ROWS);
    screen_.cursor_column = offset_column(point);
  };

  for (;;) {
    backend_.typing_answer(screen_, start_row);
    const Key key = read_key();
    if (key.is_extended()) {
      switch (key.scan) {
        case SCAN_LEFT:
          point = point > 0 ? point - 1 : 0;
          break;
        case SCAN_RIGHT:
          point = std::min(point + 1, answer.size());
          break;
        case SCAN_HOME:
          point = 0;
          break;
        case SCAN_END:
          point = answer.size();
          break;
        case SCAN_DELETE:
          if (point < answer.size()) answer.erase(point, 1);
          break;
        case SCAN_INSERT:
          overwrite = !overwrite;
          break;
        default:
          continue;  // other keys without a character mean nothing here
      }
      redraw();
      continue;
    }
    std::uint8_t ch = key.ch;
    if (ch == CHAR_ENTER) break;
    if (ch == CHAR_BACKSPACE) {
      if (point > 0) answer.erase(--point, 1);
    } else if (ch == CHAR_ESCAPE) {
      answer.clear();
      point = 0;
    } else {
      if (ch == CHAR_TAB) ch = ' ';  // a blank either way; keeps the echo one cell wide
      if (ch < ' ' || ch == 0x7F) continue;
      if (overwrite && point < answer.size()) {
        answer[point++] = static_cast<char>(ch);
      } else if (answer.size() < MAX_ANSWER_LENGTH) {
        answer.insert(point++, 1, static_cast<char>(ch));
      } else {
        continue;
      }
    }
    redraw();
  }

  // Enter: the cursor goes to column 1 of the row after the answer. The rows
  // the answer filled are ended one by one, as line output would end them.
  point = answer.size();
  redraw();
  for (int row = start_row; row < screen_.cursor_row; ++row) backend_.line_ended(screen_, row);
  end_line();
  return answer;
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
