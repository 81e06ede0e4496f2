// Whole dialogues: arbitrary key streams through the program, from the title
// screen on, on the in-memory console. Input bytes are keys: a byte is its
// character ('\n' and '\r' are Enter, 3 is Ctrl-C), except
//   E0h s    a key without a character, scan code s (F1 is 3Bh, Left 4Bh, ...)
//   E1h t k  the key k typed at t / 4 seconds on the virtual clock, joining
//            the queue then, even during a wait.
//
// Every run must end in one of the program's own ways: still waiting for a key
// when the keys run out, menu choice 6, an arithmetic failure, or a break. It
// must never spin: each key may cost only a bounded number of console calls.
// No screen it shows may put text on row 25: a terminal of 24 rows shows only
// rows 1 to 24.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/program_end.h"
#include "fuzz_check.h"
#include "platform/memory_backend.h"
#include "shell/shell.h"

namespace {

using tarnwick::Key;
using tarnwick::fuzz::fail;
using tarnwick::fuzz::require;

constexpr std::uint8_t EXTENDED_PREFIX = 0xE0;
constexpr std::uint8_t TIMED_PREFIX = 0xE1;
// Far more console calls than any one key can cause (a whole report is some
// hundred), far fewer than a loop that waits for a key without taking one.
constexpr long CALLS_PER_KEY = 20000;

// The memory console, counting what the program asks of it between two keys.
class BudgetBackend : public tarnwick::MemoryBackend {
 public:
  std::optional<Key> poll() override { return took(MemoryBackend::poll()); }
  std::optional<Key> await() override { return took(MemoryBackend::await()); }
  bool take_break() override {
    spend("take_break");
    return MemoryBackend::take_break();
  }
  double now() override {
    spend("now");
    return MemoryBackend::now();
  }
  void sleep_until(double deadline) override {
    spend("sleep_until");
    MemoryBackend::sleep_until(deadline);
  }
  void line_ended(const tarnwick::Screen& screen, int row) override {
    spend("line_ended");
    require_last_row_blank(screen, "a line ended");
    MemoryBackend::line_ended(screen, row);
  }
  void painted(const tarnwick::Screen& screen) override {
    spend("painted");
    require_last_row_blank(screen, "a screen painted");
    MemoryBackend::painted(screen);
  }
  void show(const tarnwick::Screen& screen) override {
    spend("show");
    require_last_row_blank(screen, "a screen shown");
    MemoryBackend::show(screen);
  }

  long keys_taken() const { return keys_taken_; }

 private:
  static void require_last_row_blank(const tarnwick::Screen& screen, const char* when) {
    for (int column = 1; column <= tarnwick::Screen::COLUMNS; ++column) {
      if (screen.at(tarnwick::Screen::ROWS, column).ch != ' ') {
        fail(std::string("text on row 25 when ") + when + ", column " + std::to_string(column));
      }
    }
  }

  std::optional<Key> took(std::optional<Key> key) {
    if (key) {
      ++keys_taken_;
      calls_ = 0;
    } else {
      spend("an empty poll");
    }
    return key;
  }
  void spend(const char* what) {
    if (++calls_ > CALLS_PER_KEY) {
      fail(std::string("the program ran without taking a key (") + what + ") after " +
           std::to_string(keys_taken_) + " keys");
    }
  }

  long calls_ = 0;
  long keys_taken_ = 0;
};

Key key_of(std::uint8_t byte) {
  return Key::character(byte == '\n' || byte == '\r' ? tarnwick::CHAR_ENTER : byte);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto backend = std::make_unique<BudgetBackend>();
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == EXTENDED_PREFIX && i + 1 < size) {
      backend->type_key(Key::extended(data[++i]));
    } else if (data[i] == TIMED_PREFIX && i + 2 < size) {
      const double when = data[i + 1] / 4.0;
      backend->type_key_at(when, key_of(data[i + 2]));
      i += 2;
    } else {
      backend->type_key(key_of(data[i]));
    }
  }

  tarnwick::Console console(*backend);
  const tarnwick::ProgramEnd end = tarnwick::run_program(console);
  switch (end.status) {
    case tarnwick::EXIT_END_OF_INPUT:
      require(
          backend->keys_left() == 0,
          "ended for want of keys with " + std::to_string(backend->keys_left()) + " still to come");
      break;
    case tarnwick::EXIT_OK:
    case tarnwick::EXIT_NO_RESULT:
    case tarnwick::EXIT_BREAK:
      break;
    default:
      fail("ended with status " + std::to_string(end.status) + ": " + end.message);
  }
  const tarnwick::Screen& screen = console.screen();
  require(screen.cursor_row >= 1 && screen.cursor_row <= tarnwick::Screen::ROWS &&
              screen.cursor_column >= 1 && screen.cursor_column <= tarnwick::Screen::COLUMNS,
          "cursor off the screen at " + std::to_string(screen.cursor_row) + "," +
              std::to_string(screen.cursor_column));
  return 0;
}
