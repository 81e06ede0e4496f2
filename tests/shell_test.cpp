// The whole program on the memory console: the title, the main menu cell by
// cell, its key loop and dispatch, the way it ends, and the end-of-run
// question. The clock is virtual, so the waits cost nothing.
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/program_end.h"
#include "dialogues/end_prompt.h"
#include "platform/cp437.h"
#include "platform/memory_backend.h"

namespace tarnwick {
namespace {

// Expected times are built from whole ticks and the console's own rate, so they follow
// TICKS_PER_SECOND if it changes; the clock itself counts in seconds.
constexpr double TICK = 1.0 / Console::TICKS_PER_SECOND;
constexpr double MENU_PAINTED_AT = 54 * TICK;      // the title's three seconds
// Tick 72 from the start. This holds only when the digit is already queued as the menu appears; a
// later key would move the end of the echo by its own delay.
constexpr double ECHO_ENDS_AT = (54 + 18) * TICK;  // and the echo's one second

// What the user sees: every paint, and every moment the program waits (for a
// key or the clock), with the time on the virtual clock.
class WatchedBackend : public MemoryBackend {
 public:
  // One recorded moment. The screen is held by value, so later changes to the console leave
  // earlier pictures as they were.
  struct Sight {
    double when;
    // True for a paint, false for a wait; first_paint_after() goes by it, first_sight_after() does
    // not.
    bool painted;
    Screen screen;
  };

  // The base version runs first, so its own handling of a paint is kept, and the tests can go on
  // asking the backend for paint_count().
  void painted(const Screen& screen) override {
    MemoryBackend::painted(screen);
    sights.push_back({clock(), true, screen});
  }
  void show(const Screen& screen) override { sights.push_back({clock(), false, screen}); }

  // In the order things happened. The tests depend on it: sights[0] is the title, and the searches
  // return the first match. They hand out pointers into this vector, so those are good only until
  // the next entry is added, which is why they are taken after the run has ended.
  std::vector<Sight> sights;
};

// The screens as pictures: characters as they look, attributes as letters.
const char* const MENU_CHARACTERS[Screen::ROWS] = {
    "",
    "",
    "",
    "            ╔══════════════════════════════════════════════════╗",
    "            ║                    MAIN MENU                     ║",
    "            ║                                                  ║",
    "            ║   1.  Air Properties Calculation Program         ║",
    "            ║                                                  ║",
    "            ║   2.  Air Stability Calculation Program          ║",
    "            ║                                                  ║",
    "            ║   3.  Relative Humidity Calculation Program      ║",
    "            ║                                                  ║",
    "            ║   4.  Windchill Calculation Program              ║",
    "            ║                                                  ║",
    "            ║   5.  Temperature Humidity Calculation Program   ║",
    "            ║                                                  ║",
    "            ║   6.  Exit Program to DOS                        ║",
    "            ║                                                  ║",
    "            ║   ENTER NUMBER OF CHOICE:                        ║",
    "            ║                                                  ║",
    "            ╚══════════════════════════════════════════════════╝",
    "",
    "",
    "",
    "",
};

// '.' 70h black on light grey, 'B' 1Fh bright white on blue, 'b' 17h light
// grey on blue, 's' 08h dark grey on black (the shadow).
const char* const MENU_ATTRIBUTES[Screen::ROWS] = {
    "................................................................................",
    "................................................................................",
    "................................................................................",
    "............BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB................",
    "............BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBbbbbbbbbbbbbbbbbbbbbbBss..............",
    "............BbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbBss..............",
    "............BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBbbbbbbBBBBss..............",
    "............BbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbBss..............",
    "............BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBbbbbbbbBBBBss..............",
    "............BbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbBss..............",
    "............BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBbbbbbBBss..............",
    "............BbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbBss..............",
    "............BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBbbbbbbbbbBBBBBBss..............",
    "............BbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbBss..............",
    "............BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBbbbBss..............",
    "............BbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbBss..............",
    "............BBBBBBBBBBBBBBBBBBBBBBBBBBBbbbbbbbbbbbbbbBBBBBBBBBBBss..............",
    "............BbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbBss..............",
    "............BbBBBBBBBBBBBBBBBBBBBBBBBBBbbbbbbBBBBBBBBBBBBBBBBBBBss..............",
    "............BbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbBss..............",
    "............BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBss..............",
    "..............ssssssssssssssssssssssssssssssssssssssssssssssssssss..............",
    "................................................................................",
    "................................................................................",
    "................................................................................",
};

// Trailing blanks are left out because row_as_shown() drops them on the other side; an empty
// string stands for a wholly blank row.
const char* const TITLE_CHARACTERS[Screen::ROWS] = {
    "",
    "",
    "",
    "",
    "",
    "                        ╔══════════════════════════╗",
    "                        ║         Tarnwick         ║",
    "                        ║     Program Package      ║",
    "                        ║       Version 2.01       ║",
    "                        ║            By            ║",
    "                        ║ The Tarnwick Developers  ║",
    "                        ║Design, Code and Formulas ║",
    "                        ║Testing and Documentation ║",
    "                        ║  and Every Contributor   ║",
    "                        ╚══════════════════════════╝",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
};

// Same letters as the menu's table, but always 80 to a row, since attribute_row() trims nothing.
// The box covers columns 25 to 52 of rows 6 to 15; its shadow lies two columns to the right and
// one row down, so row 16 has it in columns 27 to 54.
const char* const TITLE_ATTRIBUTES[Screen::ROWS] = {
    "................................................................................",
    "................................................................................",
    "................................................................................",
    "................................................................................",
    "................................................................................",
    "........................BBBBBBBBBBBBBBBBBBBBBBBBBBBB............................",
    "........................BBBBBBBBBBBBBBBBBBBBBBBBBBBBss..........................",
    "........................BBBBBBBBBBBBBBBBBBBBBBBBBBBBss..........................",
    "........................BBBBBBBBBBBBBBBBBBBBBBBBBBBBss..........................",
    "........................BBBBBBBBBBBBBBBBBBBBBBBBBBBBss..........................",
    "........................BBBBBBBBBBBBBBBBBBBBBBBBBBBBss..........................",
    "........................BBBBBBBBBBBBBBBBBBBBBBBBBBBBss..........................",
    "........................BBBBBBBBBBBBBBBBBBBBBBBBBBBBss..........................",
    "........................BBBBBBBBBBBBBBBBBBBBBBBBBBBBss..........................",
    "........................BBBBBBBBBBBBBBBBBBBBBBBBBBBBss..........................",
    "..........................ssssssssssssssssssssssssssss..........................",
    "................................................................................",
    "................................................................................",
    "................................................................................",
    "................................................................................",
    "................................................................................",
    "................................................................................",
    "................................................................................",
    "................................................................................",
    "................................................................................",
};

// A row's characters as they look, trailing blanks dropped.
std::string row_as_shown(const Screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= Screen::COLUMNS; ++column) {
    // One cell can become several bytes (a box line takes three in UTF-8), so the length of the
    // result is no column count. Compare whole rows, not offsets into them.
    append_cp437_as_utf8(text, screen.at(row, column).ch);
  }
  // On a blank row nothing is found and npos + 1 wraps to 0, so the whole string is erased and
  // equals the "" in the tables.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Turns a row's colours into the letters of the attribute tables, one for each cell, so that a
// mismatch prints as two strings that can be laid side by side.
std::string attribute_row(const Screen& screen, int row) {
  std::string letters;
  for (int column = 1; column <= Screen::COLUMNS; ++column) {
    switch (screen.at(row, column).attr) {
      case 0x70:
        letters += '.';
        break;
      case 0x1F:
        letters += 'B';
        break;
      case 0x17:
        letters += 'b';
        break;
      case 0x08:
        letters += 's';
        break;
      default:
        // No table contains a '?', so a cell in an unexpected colour makes its row fail instead of
        // passing for a known one.
        letters += '?';
        break;
    }
  }
  return letters;
}

// The tables are taken as references to arrays of exactly Screen::ROWS entries, so a table of
// another size does not compile.
void expect_picture(const Screen& screen, const char* const (&characters)[Screen::ROWS],
                    const char* const (&attributes)[Screen::ROWS]) {
  // Screen rows count from 1 and the tables from 0, hence the row - 1. EXPECT rather than ASSERT
  // lets one run report all the rows that differ.
  for (int row = 1; row <= Screen::ROWS; ++row) {
    EXPECT_EQ(row_as_shown(screen, row), characters[row - 1]) << "characters of row " << row;
    EXPECT_EQ(attribute_row(screen, row), attributes[row - 1]) << "attributes of row " << row;
  }
}

// Each test gets a new backend and console. The pattern is to queue the keys first, with or
// without a time, then call run() once, and only afterwards look at the recorded sights, the final
// screen and the written lines.
class ShellTest : public testing::Test {
 protected:
  // Returns even when no key ends the program: once the queue is empty the run finishes with
  // EXIT_END_OF_INPUT, so a test needs no closing 6.
  ProgramEnd run() { return run_program(console); }

  // The first paint strictly later than `when`, or null if there is none. With 0.0 it passes over
  // the title, painted at exactly 0.0, and finds the menu.
  const WatchedBackend::Sight* first_paint_after(double when) const {
    for (const auto& sight : keys.sights) {
      if (sight.painted && sight.when > when) return &sight;
    }
    return nullptr;
  }
  // The first sight after the echoed choice's moment: whatever comes once the
  // one-second pause is over.
  const WatchedBackend::Sight* first_sight_after(double when) const {
    for (const auto& sight : keys.sights) {
      // Waits count here as well as paints, so the result also shows how long nothing at all was
      // recorded.
      if (sight.when > when) return &sight;
    }
    return nullptr;
  }

  // Must stay declared before the console: members are built in this order, and the console is
  // built from it.
  WatchedBackend keys;
  Console console{keys};
};

// No key is queued, so the run is the title, its wait, the menu, and the end at the menu's first
// request for a key.
TEST_F(ShellTest, TitleStaysFiftyFourTicksThenTheMenuIsPainted) {
  const ProgramEnd end = run();
  EXPECT_EQ(end.status, EXIT_END_OF_INPUT) << "waiting at the menu when the keys ran out";
  // An ASSERT, because sights[0] below would be read out of bounds if nothing had been recorded.
  ASSERT_GE(keys.sights.size(), 2U);
  const auto& title = keys.sights[0];
  EXPECT_TRUE(title.painted);
  // An exact comparison is right here: the title has to come before any wait has moved the clock
  // from zero.
  EXPECT_EQ(title.when, 0.0);
  expect_picture(title.screen, TITLE_CHARACTERS, TITLE_ATTRIBUTES);
  EXPECT_EQ(title.screen.cursor_row, 1);
  EXPECT_EQ(title.screen.cursor_column, 1);

  // Covers the waits inside the title's three seconds too: a cell changed at any recorded moment
  // before the menu is caught, not just a changed first picture.
  for (const auto& sight : keys.sights) {
    if (sight.when < MENU_PAINTED_AT) {
      EXPECT_EQ(sight.screen.cells, title.screen.cells) << "the title until the menu";
    }
  }
  const auto* menu = first_paint_after(0.0);
  ASSERT_NE(menu, nullptr);
  EXPECT_NEAR(menu->when, MENU_PAINTED_AT, 1e-9);
  EXPECT_EQ(keys.paint_count(), 2);
}

TEST_F(ShellTest, MenuCellByCellWithTheCursorAtTheChoice) {
  run();
  // The console still holds the menu after the run, as running out of keys writes nothing over it.
  const Screen& screen = console.screen();
  expect_picture(screen, MENU_CHARACTERS, MENU_ATTRIBUTES);
  EXPECT_EQ(screen.cursor_row, 19);
  // Just after the prompt: "ENTER NUMBER OF CHOICE:" is 23 characters from column 17, so it ends
  // in column 39.
  EXPECT_EQ(screen.cursor_column, 40);
  // Foreground 15 on background 1 is attribute 1Fh (1 * 16 + 15), the colour in which later text
  // such as the echoed digit is written.
  EXPECT_EQ(screen.foreground, 15);
  EXPECT_EQ(screen.background, 1);
  EXPECT_EQ(screen.border, 1);
  EXPECT_TRUE(keys.lines().empty()) << "the screens are painted, not written";
}

// The name becomes part of the test's name, so it must be unique in the list and hold only
// letters, digits or underscores.
struct IgnoredKey {
  const char* name;
  Key key;
};

// Printed by name, not as raw bytes: a key's padding is never set.
void PrintTo(const IgnoredKey& k, std::ostream* os) { *os << k.name; }

class IgnoredMenuKeys : public ShellTest, public testing::WithParamInterface<IgnoredKey> {};

TEST_P(IgnoredMenuKeys, AreTakenAndChangeNothing) {
  keys.type_key(GetParam().key);
  EXPECT_EQ(run().status, EXIT_END_OF_INPUT);
  // Nothing left in the queue shows that the key was taken and thrown away, not left waiting; the
  // status above shows that the menu then asked for another.
  EXPECT_EQ(keys.keys_left(), 0U);
  const auto* menu = first_paint_after(0.0);
  ASSERT_NE(menu, nullptr);
  // The last screen against the menu as first painted. With the paint count of 2 below, this rules
  // out both an echo and a repaint that would hide one.
  EXPECT_EQ(console.screen().cells, menu->screen.cells);
  EXPECT_EQ(console.screen().cursor_row, 19);
  EXPECT_EQ(console.screen().cursor_column, 40);
  EXPECT_TRUE(keys.lines().empty());
  EXPECT_EQ(keys.paint_count(), 2);
}

// '0' and '7' are the nearest characters outside the choices 1 to 6; F1 stands for the extended
// keys, which carry a scan code instead of a character.
INSTANTIATE_TEST_SUITE_P(Menu, IgnoredMenuKeys,
                         testing::Values(IgnoredKey{"zero", Key::character('0')},
                                         IgnoredKey{"seven", Key::character('7')},
                                         IgnoredKey{"nine", Key::character('9')},
                                         IgnoredKey{"letter", Key::character('a')},
                                         IgnoredKey{"enter", Key::character(CHAR_ENTER)},
                                         IgnoredKey{"f1", Key::extended(SCAN_F1)}),
                         [](const testing::TestParamInfo<IgnoredKey>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(ShellTest, ChoiceIsEchoedAndTheCalculatorStartsOneSecondLater) {
  keys.type("3");
  run();
  // The echo: the digit in bright white on blue, the cursor on the next row.
  const WatchedBackend::Sight* echo = nullptr;
  // The echo is written, not painted, so it is looked for among all sights by its cell. Title and
  // menu are both blank at row 19, column 40, so the first '3' there is the echo.
  for (const auto& sight : keys.sights) {
    if (sight.screen.at(19, 40).ch == '3') {
      echo = &sight;
      break;
    }
  }
  ASSERT_NE(echo, nullptr);
  // The key was queued before the start, so the menu finds it at once and no time passes between
  // paint and echo.
  EXPECT_NEAR(echo->when, MENU_PAINTED_AT, 1e-9);
  EXPECT_EQ(echo->screen.at(19, 40), (Cell{'3', 0x1F}));
  EXPECT_EQ(echo->screen.cursor_row, 20);
  EXPECT_EQ(echo->screen.cursor_column, 1);
  ASSERT_FALSE(keys.lines().empty());
  // Offset 39 is column 40. The recorded line is the whole of row 19, with the painted prompt
  // before the digit, not the digit alone.
  EXPECT_EQ(keys.lines()[0].substr(39, 1), "3");

  // Nothing happens during the pause; then the calculator has the screen
  // (its own, or the menu painted afresh): the echoed digit is gone.
  const auto* next = first_sight_after(echo->when);
  ASSERT_NE(next, nullptr);
  // As this is the first sight of any kind after the echo, its time proves both that the pause is
  // a full second and that nothing was recorded during it.
  EXPECT_NEAR(next->when, ECHO_ENDS_AT, 1e-9);
  EXPECT_NE(next->screen.at(19, 40).ch, '3');
}

TEST_F(ShellTest, DigitTypedDuringTheTitleSelectsAtOnce) {
  // One second in, while the title still stands. The key neither shortens the title nor gets lost:
  // it waits in the queue until the menu asks.
  keys.type_at(1.0, "6");
  EXPECT_EQ(run().status, EXIT_OK);
  // 54 ticks of title and 18 of echo. An earlier end would mean that the key cut the title short,
  // a later one that the menu was slow to take it.
  EXPECT_NEAR(keys.clock(), ECHO_ENDS_AT, 1e-9)
      << "taken by the first poll after the menu was painted";
}

TEST_F(ShellTest, ChoiceSixClearsTheScreenToBlueAndEndsNormally) {
  keys.type("6");
  const ProgramEnd end = run();
  EXPECT_EQ(end.status, EXIT_OK);
  // A message is for ends that need explaining, such as the break below; a chosen exit has none.
  EXPECT_TRUE(end.message.empty());
  // ASSERT stops at the first wrong cell; with EXPECT a screen that was not cleared could report
  // 2000 failures.
  for (const Cell& cell : console.screen().cells) ASSERT_EQ(cell, (Cell{' ', 0x1F}));
  EXPECT_EQ(console.screen().cursor_row, 1);
  EXPECT_EQ(console.screen().cursor_column, 1);
  EXPECT_NEAR(keys.clock(), ECHO_ENDS_AT, 1e-9) << "the 6 is shown for one second first";
  // Only the row with the echo was written; clearing the screen must not add lines of its own.
  ASSERT_EQ(keys.lines().size(), 1U);
  EXPECT_EQ(keys.lines()[0].substr(39, 1), "6");
}

TEST_F(ShellTest, CtrlCAtTheMenuBreaks) {
  // Character 3 is what Ctrl-C sends, so the break arrives through the same queue as other keys.
  keys.type("\x03");
  const ProgramEnd end = run();
  EXPECT_EQ(end.status, EXIT_BREAK);
  EXPECT_EQ(end.message, "*Break*");
  const std::string row19 = console.screen().row_text(19);
  const std::string row20 = console.screen().row_text(20);
  // From column 17: the 23 characters of the prompt, then the 7 of "*Break*" starting at column
  // 40, where the cursor stood.
  EXPECT_EQ(row19.substr(16, 30), "ENTER NUMBER OF CHOICE:*Break*") << "written at the cursor";
  EXPECT_EQ(row20.substr(0, 31), "Hit any key to return to system")
      << "on the next line, no blank one";
  ASSERT_EQ(keys.lines().size(), 2U);
  // The written lines have to agree with the screen, trailing blanks apart, so the painted prompt
  // appears in the first line too.
  EXPECT_EQ(keys.lines()[0], trimmed_row(console.screen(), 19));
  EXPECT_EQ(keys.lines()[1], trimmed_row(console.screen(), 20));
}

TEST_F(ShellTest, CtrlCDuringTheTitleTakesEffectAfterTheWait) {
  keys.type_at(1.0, "\x03");
  EXPECT_EQ(run().status, EXIT_BREAK);
  // Only a lower bound: the break may not come before the title's wait is over. The small
  // allowance is for rounding in the sum of the ticks.
  EXPECT_GE(keys.clock(), MENU_PAINTED_AT - 1e-9);
  EXPECT_EQ(keys.paint_count(), 1) << "the menu is never painted";
  // The title leaves the cursor at row 1, column 1, so the break's text lands at the very top of
  // the screen, not at the menu's prompt.
  EXPECT_EQ(console.screen().row_text(1).substr(0, 7), "*Break*");
  EXPECT_EQ(console.screen().row_text(2).substr(0, 31), "Hit any key to return to system");
}

// Keys typed during the echo's pause are the calculator's first answers, and
// its N brings back a fresh menu without the echoed digit.
TEST_F(ShellTest, KeysTypedDuringTheEchoReachTheCalculatorAndNRepaintsTheMenu) {
  keys.type("4");
  // Half a second into the echo's pause. The four answers end with Enter, while the n is a single
  // key at the end-of-run question. After it the queue is empty, so the run stops at the menu.
  keys.type_at(MENU_PAINTED_AT + 0.5, "1\n0\n1\n20\nn");
  EXPECT_EQ(run().status, EXIT_END_OF_INPUT);
  const auto& lines = keys.lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Enter Temperature Scale Choice? 1"),
            lines.end());
  // The title, the menu, and the menu again after the n; the calculator adds no paint of its own.
  EXPECT_EQ(keys.paint_count(), 3);
  expect_picture(console.screen(), MENU_CHARACTERS, MENU_ATTRIBUTES);
  // The attribute matters as well as the blank: the echo had left 1Fh here, so 17h shows that the
  // cell was painted afresh and not just overwritten with a space.
  EXPECT_EQ(console.screen().at(19, 40), (Cell{' ', 0x17}));
  EXPECT_EQ(console.screen().cursor_row, 19);
  EXPECT_EQ(console.screen().cursor_column, 40);
}

struct EndAnswer {
  const char* name;
  char key;
  EndOfRun outcome;
};

// Printed by name, not as raw bytes: the padding after `key` is never set.
void PrintTo(const EndAnswer& a, std::ostream* os) { *os << a.name; }

// Needs no ShellTest: run_end_prompt() is called directly on a console of its own, without title
// or menu.
class EndOfRunAnswers : public testing::TestWithParam<EndAnswer> {};

TEST_P(EndOfRunAnswers, OtherKeysAreTakenWithoutEcho) {
  MemoryBackend keys;
  Console console(keys);
  console.set_colors(15, 1, 1);
  console.clear_screen();
  // A letter, Enter, Escape and then F1, all ahead of the real answer. Were one of them taken as
  // an answer, more than one key would be left below.
  keys.type("x\n\x1b");
  keys.type_key(Key::extended(SCAN_F1));
  // The '5' after the answer is a probe: it must still be queued when the prompt returns, since in
  // a whole run the next key belongs to the menu or to the next calculation.
  keys.type(std::string{GetParam().key, '5'});

  EXPECT_EQ(run_end_prompt(console), GetParam().outcome);
  EXPECT_EQ(keys.keys_left(), 1U) << "the key after the answer stays queued";
  // The question stands alone in the transcript: neither the ignored keys nor the answer itself
  // are written after it.
  EXPECT_EQ(keys.lines(),
            (std::vector<std::string>{"Press 'Y' for another run or 'N' to exit to Main Menu"}));
  EXPECT_EQ(trimmed_row(console.screen(), 2), "");
  // The question has ended its line, and the ignored Enter has not moved the cursor any further
  // down.
  EXPECT_EQ(console.screen().cursor_row, 2);
  EXPECT_EQ(console.screen().cursor_column, 1);
}

INSTANTIATE_TEST_SUITE_P(EndOfRun, EndOfRunAnswers,
                         testing::Values(EndAnswer{"y", 'y', EndOfRun::ANOTHER_RUN},
                                         EndAnswer{"Y", 'Y', EndOfRun::ANOTHER_RUN},
                                         EndAnswer{"n", 'n', EndOfRun::MAIN_MENU},
                                         EndAnswer{"N", 'N', EndOfRun::MAIN_MENU}),
                         [](const testing::TestParamInfo<EndAnswer>& param) {
                           // 'Y' sorts before 'a' in ASCII, so the capitals become "Y_upper" and
                           // "N_upper", and no two test names differ by case alone.
                           return std::string(param.param.name) +
                                  (param.param.key < 'a' ? "_upper" : "");
                         });

}  // namespace
}  // namespace tarnwick
