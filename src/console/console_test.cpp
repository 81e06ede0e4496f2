/*
 * Drives a real Console over a MemoryBackend and checks what a user would see: rows, colours,
 * cursor, returned values and exit status. A test queues its keys first, at once or at a set clock
 * time, then calls the console, which takes them as it waits, and finally reads the screen model
 * and the backend's clock. googletest builds a new fixture for each test, so no screen, key queue
 * or clock carries over.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include "console/program_end.h"
#include "platform/memory_backend.h"

namespace tarnwick {
namespace {

class ConsoleTest : public testing::Test {
 protected:
  std::string row(int r) const { return trimmed_row(console.screen(), r); }
  // Runs f to the point where the console throws ProgramEnd and returns its status. The plain
  // function pointer accepts only lambdas without captures, so they get the console as their
  // argument.
  int end_status(void (*f)(Console&)) {
    try {
      f(console);
    } catch (const ProgramEnd& end) {
      return end.status;
    }
    // Reached only when f returned normally; no status expected here is -1, so a missing end fails
    // the test.
    return -1;
  }

  // Declared before console, which binds a reference to it while being constructed and must be
  // destroyed first.
  MemoryBackend keys;
  Console console{keys};
};

TEST_F(ConsoleTest, ClearScreenFillsEveryCellInTheCurrentColours) {
  console.set_colors(15, 1, 1);
  console.locate(10, 10);
  console.clear_screen();
  // 0x1F holds background 1 in the high digit and foreground 15 in the low one; the border colour
  // has no part in a cell.
  for (const Cell& cell : console.screen().cells) ASSERT_EQ(cell, (Cell{' ', 0x1F}));
  EXPECT_EQ(console.screen().cursor_row, 1);
  EXPECT_EQ(console.screen().cursor_column, 1);
}

TEST_F(ConsoleTest, LineOutputScrollsRowsOneToTwentyFourOnly) {
  console.clear_screen();
  console.screen().at(25, 1) = Cell{'Z', 0x70};
  for (int i = 1; i <= 30; ++i) console.write_line("line " + std::to_string(i));
  EXPECT_EQ(row(1), "line 8");
  EXPECT_EQ(row(23), "line 30");
  EXPECT_EQ(row(24), "") << "ending a line on row 24 scrolls: row 24 is left blank";
  EXPECT_EQ(console.screen().at(25, 1), (Cell{'Z', 0x70}));
  EXPECT_EQ(console.screen().cursor_row, 24);
  EXPECT_EQ(console.screen().cursor_column, 1);
}

TEST_F(ConsoleTest, EmptyLineAndWrapping) {
  console.clear_screen();
  console.write_line("");
  EXPECT_EQ(console.screen().cursor_row, 2);
  // The 80th x wraps through end_line, the other five go to row 3, and the line's own end moves
  // the cursor to row 4.
  console.write_line(std::string(85, 'x'));
  EXPECT_EQ(row(2), std::string(80, 'x'));
  EXPECT_EQ(row(3), "xxxxx");
  EXPECT_EQ(console.screen().cursor_row, 4);
}

TEST_F(ConsoleTest, WriteFormattedUsesTheCurrentColours) {
  console.set_colors(15, 1, 1);
  console.clear_screen();
  console.write_formatted("Humiture           ####.##", {Real{69.76F}});
  EXPECT_EQ(row(1), "Humiture             69.76");
  EXPECT_EQ(console.screen().at(1, 20).attr, 0x1F);
}

TEST_F(ConsoleTest, PromptEchoesAndReturnsTheNumber) {
  console.clear_screen();
  keys.type(" 12.5 \n");
  EXPECT_EQ(console.prompt_number("Temperature Value").value(), 12.5F);
  // One blank belongs to the "? " after the prompt, the other is the answer's own leading space,
  // echoed as typed.
  EXPECT_EQ(row(1), "Temperature Value?  12.5");
  EXPECT_EQ(console.screen().cursor_row, 2);
  EXPECT_EQ(console.screen().cursor_column, 1);
}

TEST_F(ConsoleTest, PromptAsksAgainAfterRedoFromStartAndOverflow) {
  console.clear_screen();
  // Three answers: malformed, too large, then empty, which counts as 0 and ends the loop. Enter
  // ends the answer's row and prompt_number ends one more, which leaves rows 2 and 5 blank above
  // the messages.
  keys.type("12,5\n1e39\n\n");
  EXPECT_EQ(console.prompt_number("Value").value(), 0.0F);
  EXPECT_EQ(row(1), "Value? 12,5");
  EXPECT_EQ(row(2), "");
  EXPECT_EQ(row(3), "Redo from start");
  EXPECT_EQ(row(4), "Value? 1e39");
  EXPECT_EQ(row(5), "");
  EXPECT_EQ(row(6), "Overflow");
  EXPECT_EQ(row(7), "Redo from start");
  EXPECT_EQ(row(8), "Value?");
}

TEST_F(ConsoleTest, LineEditingKeys) {
  console.clear_screen();
  // "1x3", Backspace, Left x2 ... builds "213" then Home, Delete gives "13";
  keys.type("1x");
  keys.type_key(Key::character(CHAR_BACKSPACE));
  keys.type("3");
  keys.type_key(Key::extended(SCAN_HOME));
  keys.type("2");
  keys.type_key(Key::extended(SCAN_END));
  keys.type("4");
  keys.type_key(Key::extended(SCAN_LEFT));
  keys.type_key(Key::extended(SCAN_LEFT));
  keys.type_key(Key::extended(SCAN_DELETE));  // deletes the "3"
  keys.type_key(Key::extended(SCAN_RIGHT));
  keys.type_key(Key::extended(SCAN_F1));  // means nothing here
  keys.type("5\n");
  // The text goes 1x, 1, 13, 213, 2134; two Lefts put the cursor before the 3, Delete leaves 214,
  // Right moves to the end and 5 makes 2145.
  EXPECT_EQ(console.prompt_number("Value").value(), 2145.0F);
  EXPECT_EQ(row(1), "Value? 2145");
}

TEST_F(ConsoleTest, EscapeErasesAndAnswersStopAt255Characters) {
  console.clear_screen();
  keys.type("999");
  keys.type_key(Key::character(CHAR_ESCAPE));
  // Escape drops the 999, so the limit counts from the first zero. "V? " takes 3 columns, leaving
  // 77 zeros on row 1, 80 each on rows 2 and 3, and 18 on row 4.
  keys.type(std::string(299, '0') + "7\n");
  EXPECT_EQ(console.prompt_number("V").value(), 0.0F) << "the 7 came after the 255th character";
  EXPECT_EQ(row(1), "V? " + std::string(77, '0'));
  EXPECT_EQ(row(4), std::string(255 - 77 - 160, '0'));
  EXPECT_EQ(console.screen().cursor_row, 5);
}

TEST_F(ConsoleTest, LongAnswerOnTheLastRowScrollsAsItGrows) {
  console.clear_screen();
  console.locate(24, 1);
  console.screen().at(25, 1) = Cell{'Z', 0x70};
  // "Value? " and 73 zeros fill row 24. The cursor would then stand on row 25, so the text scrolls
  // once while typing and again at Enter, which leaves the prompt on row 22. Row 25 must stay
  // untouched.
  keys.type(std::string(90, '0') + "\n");
  (void)console.prompt_number("Value");
  EXPECT_EQ(row(22), "Value? " + std::string(73, '0'));
  EXPECT_EQ(row(23), std::string(17, '0'));
  EXPECT_EQ(row(24), "");
  EXPECT_EQ(console.screen().at(25, 1), (Cell{'Z', 0x70}));
}

TEST_F(ConsoleTest, PollKey) {
  EXPECT_EQ(console.poll_key(), "");
  keys.type("y");
  keys.type_key(Key::extended(SCAN_F1));
  EXPECT_EQ(console.poll_key(), "y");
  // The length is given because the string starts with a NUL, where a plain literal would end.
  EXPECT_EQ(console.poll_key(), std::string("\0;", 2));
  EXPECT_EQ(console.poll_key(), "");
  EXPECT_EQ(Console::key_value("3"), 3);
  EXPECT_EQ(Console::key_value("a"), 0);
  EXPECT_EQ(Console::key_value(std::string("\0;", 2)), 0);
}

TEST_F(ConsoleTest, WaitCountsTicksFromTheFirstTickAfterTheCall) {
  EXPECT_EQ(Console::wait_ticks(0), 0);
  EXPECT_EQ(Console::wait_ticks(1), 18);
  EXPECT_EQ(Console::wait_ticks(3), 54);
  EXPECT_EQ(Console::wait_ticks(5), 91);
  EXPECT_EQ(Console::wait_ticks(1279), 18 * 1279 + 255);
  // Starts on a tick and between ticks: the first tick may come at once or a whole tick later, so
  // 54 counted ticks last more than 53 and at most 54 periods. The 1e-6 absorbs rounding.
  for (const double start : {0.0, 0.001, 0.5, 100.0 + 0.5 / 18.2065}) {
    keys.sleep_until(start);
    const double before = keys.clock();
    console.wait_seconds(3);
    const double waited = (keys.clock() - before) * 18.2065;
    EXPECT_GT(waited, 53.0 - 1e-6) << start;
    EXPECT_LE(waited, 54.0 + 1e-6) << start;
  }
  const double before = keys.clock();
  console.wait_seconds(0);
  EXPECT_EQ(keys.clock(), before);
}

TEST_F(ConsoleTest, KeysTypedDuringAWaitStayQueuedInOrder) {
  keys.type_at(0.5, "4");
  keys.type_at(0.7, "2");
  // One second is 18 ticks, at most about 0.99 s, so both keys arrive during the wait.
  console.wait_seconds(1);
  EXPECT_EQ(console.poll_key(), "4");
  EXPECT_EQ(console.poll_key(), "2");
}

TEST_F(ConsoleTest, CtrlBreakInsideAnAnswer) {
  console.clear_screen();
  keys.type("12\x03");
  EXPECT_EQ(end_status([](Console& c) { (void)c.prompt_number("Value"); }), 130);
  // The break text starts at the cursor, straight after the typed 12, because end_by_break does
  // not end the line first.
  EXPECT_EQ(row(1), "Value? 12*Break*");
  EXPECT_EQ(row(2), "Hit any key to return to system");
}

TEST_F(ConsoleTest, CtrlBreakDuringAWaitTakesEffectAfterIt) {
  console.clear_screen();
  keys.type_at(0.2, "5\x03");
  EXPECT_EQ(end_status([](Console& c) {
              c.wait_seconds(1);
              c.write_line("not reached");
            }),
            130);
  EXPECT_EQ(row(1), "*Break*");
  // The wait runs its 18 ticks to the end. A break taken at 0.2 s would reach only about 0.7 s
  // with the half-second final pause.
  EXPECT_GT(keys.clock(), 0.9);
}

TEST_F(ConsoleTest, FatalErrorReportsAndWaitsForOneKey) {
  console.clear_screen();
  console.write_line("report");
  keys.type_at(0.1, "q");  // typed before the pause: discarded
  keys.type("z");
  EXPECT_EQ(end_status([](Console& c) {
              c.fatal_error(Fault{DIVISION_BY_ZERO_MESSAGE, "saturation"});
            }),
            1);
  // The cursor stands on row 2 after the report; fatal_error ends that empty line first, so the
  // message lands on row 3.
  EXPECT_EQ(row(1), "report");
  EXPECT_EQ(row(2), "");
  EXPECT_EQ(row(3), "Division by zero in saturation");
  EXPECT_EQ(row(4), "");
  EXPECT_EQ(row(5), "Hit any key to return to system");
  EXPECT_EQ(keys.keys_left(), 0U);
}

TEST_F(ConsoleTest, EndOfInputWhileWaitingEndsTheProgram) {
  // With no key queued, the wait ends in end_of_input, whose status 3 differs from those of a
  // break (130) and a fault (1).
  EXPECT_EQ(end_status([](Console& c) { (void)c.wait_key(); }), 3);
  EXPECT_TRUE(keys.input_has_ended());
}

}  // namespace
}  // namespace tarnwick
