// The whole program on a real terminal: drawn, driven by keys and signals,
// and the terminal given back as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <tuple>

#include "screen_fixture.h"
#include "tmux_session.h"

namespace tarnwick::testing_support {
namespace {

// The PC's colour numbers as the terminal numbers them: blue and red, cyan
// and brown (yellow) trade places.
constexpr int ANSI_OF_PC[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Where the 80x25 screen stands on the terminal, and how many of its rows show.
struct Placement {
  int top = 0;  // rows and columns above and left of it
  int left = 0;
  int rows = 25;
};

// Checks every cell's character and the colours it shows in. A blank shows
// only its background; a bright foreground is a bright colour on a terminal
// with 16 colours and bold on one with 8.
void expect_screen(const TerminalScreen& shown, const ExpectedScreen& expected,
                   bool sixteen_colours, Placement at = {}) {
  int reported = 0;
  for (int row = 1; row <= at.rows; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const ExpectedCell& want = expected[row - 1][column - 1];
      const TerminalCell got = shown.at(at.top + row, at.left + column);
      const int foreground = want.attr & 0x0F;
      const int background = ANSI_OF_PC[(want.attr >> 4) & 0x07];
      bool same = got.ch == want.ch && got.background == background && !got.reverse;
      if (want.ch != U' ') {
        const bool bright = (foreground & 0x08) != 0;
        same =
            same &&
            got.foreground == ANSI_OF_PC[foreground & 0x07] + (bright && sixteen_colours ? 8 : 0) &&
            got.bold == (bright && !sixteen_colours);
      }
      if (!same && reported++ < 10) {
        ADD_FAILURE() << "row " << row << ", column " << column << ": character U+" << std::hex
                      << static_cast<int>(got.ch) << " foreground " << std::dec << got.foreground
                      << (got.bold ? " bold" : "") << " background " << got.background
                      << "; wanted U+" << std::hex << static_cast<int>(want.ch) << " in attribute "
                      << static_cast<int>(want.attr);
      }
    }
  }
}

// Every cell outside the screen shows the border colour (an ANSI number).
void expect_surround(const TerminalScreen& shown, int columns, int rows, Placement at,
                     int background) {
  int reported = 0;
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      if (row > at.top && row <= at.top + at.rows && column > at.left && column <= at.left + 80) {
        continue;
      }
      const TerminalCell got = shown.at(row, column);
      if ((got.ch != U' ' || got.background != background) && reported++ < 10) {
        ADD_FAILURE() << "surround at row " << row << ", column " << column << ": U+" << std::hex
                      << static_cast<int>(got.ch) << std::dec << " background " << got.background;
      }
    }
  }
}

bool shows_menu(const TerminalScreen& s) {
  return s.text(5).find("MAIN MENU") != std::string::npos && s.cursor == std::pair{19, 40};
}

std::function<bool(const TerminalScreen&)> shows_menu_at(Placement at) {
  return [at](const TerminalScreen& s) {
    return s.text(at.top + 5).find("MAIN MENU") != std::string::npos &&
           s.cursor == std::pair{at.top + 19, at.left + 40};
  };
}

class TerminalProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmux_available()) << "these tests drive the program in tmux";
  }
};

TEST_F(TerminalProgram, MenuIsDrawnCellByCellAndChoiceSixGivesTheTerminalBack) {
  struct Case {
    const char* term;
    bool sixteen_colours;
  };
  for (const Case c : {Case{"tmux-256color", true}, Case{"screen", false}}) {
    SCOPED_TRACE(c.term);
    TmuxOptions options;
    options.term = c.term;
    options.title_pause = true;
    TmuxSession tty(80, 25, options);
    EXPECT_TRUE(tty.wait_for_text(7, "Tarnwick")) << tty.screen().all_text();
    ASSERT_TRUE(tty.wait_for(shows_menu)) << tty.screen().all_text();
    expect_screen(tty.screen(), expected_menu(), c.sixteen_colours);

    tty.type("6");
    EXPECT_EQ(tty.wait_for_exit(), 0);
    EXPECT_EQ(tty.modes_after(), tty.modes_before());
    // The shell's own screen is back, with nothing of the program's on it.
    EXPECT_EQ(tty.screen().all_text().find("MAIN MENU"), std::string::npos);
  }
}

TEST_F(TerminalProgram, DigitEchoAnswerAndCtrlCAtAPrompt) {
  TmuxSession tty(80, 25);
  ASSERT_TRUE(tty.wait_for(shows_menu)) << tty.screen().all_text();
  tty.type("4");
  // The digit stands at row 19, column 40 in bright white on blue for a
  // second, the cursor at the start of the next row.
  TerminalScreen echoed("");
  ASSERT_TRUE(tty.wait_for([&](const TerminalScreen& s) {
    echoed = s;
    return s.at(19, 40).ch == U'4';
  }));
  EXPECT_EQ(echoed.at(19, 40).foreground, 15);
  EXPECT_EQ(echoed.at(19, 40).background, 4);
  EXPECT_EQ(echoed.cursor, (std::pair{20, 1}));

  ASSERT_TRUE(tty.wait_for_text(3, "Enter Temperature Scale Choice?")) << tty.screen().all_text();
  tty.type("12");
  ASSERT_TRUE(tty.wait_for([](const TerminalScreen& s) {
    return s.text(3) == "Enter Temperature Scale Choice? 12" && s.cursor == std::pair{3, 35};
  })) << tty.screen().all_text();

  tty.send_keys({"C-c"});
  ASSERT_TRUE(tty.wait_for_text(4, "Hit any key to return to system")) << tty.screen().all_text();
  EXPECT_EQ(tty.screen().text(3), "Enter Temperature Scale Choice? 12*Break*");
  EXPECT_EQ(tty.press_until_exit("x"), 130);
  EXPECT_EQ(tty.modes_after(), tty.modes_before());
  // The message is repeated where the shell keeps it.
  EXPECT_TRUE(tty.wait_for([](const TerminalScreen& s) {
    return s.all_text().find("tarnwick: *Break*") != std::string::npos;
  })) << tty.screen().all_text();
}

TEST_F(TerminalProgram, ASmallTerminalShowsTheSizeNeededAndTheScreenComesBackWhole) {
  TmuxSession tty(80, 25);
  ASSERT_TRUE(tty.wait_for(shows_menu)) << tty.screen().all_text();

  for (const auto& [columns, rows] : {std::pair{70, 20}, std::pair{79, 30}, std::pair{100, 23}}) {
    tty.resize(columns, rows);
    const std::string notice[] = {"The screen needs a terminal of 80 columns and 24 rows;",
                                  "this one has " + std::to_string(columns) + " columns and " +
                                      std::to_string(rows) + " rows.",
                                  "Make it larger to go on."};
    const int top = (rows - 3) / 2;
    ASSERT_TRUE(tty.wait_for_text(top + 2, notice[1])) << tty.screen().all_text();
    const TerminalScreen small = tty.screen();
    for (int i = 0; i < 3; ++i) {
      const std::size_t left = (columns - notice[i].size()) / 2;
      EXPECT_EQ(small.text(top + 1 + i), std::string(left, ' ') + notice[i]);
    }
  }

  tty.resize(80, 25);
  ASSERT_TRUE(tty.wait_for(shows_menu)) << tty.screen().all_text();
  expect_screen(tty.screen(), expected_menu(), true);

  tty.type("6");
  EXPECT_EQ(tty.wait_for_exit(), 0);
  EXPECT_EQ(tty.modes_after(), tty.modes_before());
}

TEST_F(TerminalProgram, EightyByTwentyFourShowsRowsOneToTwentyFour) {
  TmuxSession tty(80, 24);
  ASSERT_TRUE(tty.wait_for(shows_menu)) << tty.screen().all_text();
  expect_screen(tty.screen(), expected_menu(), true, Placement{0, 0, 24});
  // A whole run, its report scrolling on rows 1 to 24.
  tty.type("3");
  ASSERT_TRUE(tty.wait_for_text(3, "Enter Temperature Scale Choice?")) << tty.screen().all_text();
  tty.type("1\r68\r50\r");
  ASSERT_TRUE(tty.wait_for_text(7, "RELATIVE HUMIDITY=  51.90 PERCENT")) << tty.screen().all_text();
  tty.type("n6");
  EXPECT_EQ(tty.wait_for_exit(), 0);
  EXPECT_EQ(tty.modes_after(), tty.modes_before());
}

TEST_F(TerminalProgram, ALargerTerminalCentresTheScreenInTheBorderColour) {
  // Offsets rounded down: 41 columns and 15 rows to share.
  const Placement at{7, 20, 25};
  TmuxOptions options;
  options.title_pause = true;
  TmuxSession tty(121, 40, options);
  // The title, in the start-up's black border.
  ASSERT_TRUE(tty.wait_for_text(at.top + 7, "Tarnwick")) << tty.screen().all_text();
  TerminalScreen title = tty.screen();
  EXPECT_EQ(title.text(at.top + 6).find("╔"), static_cast<std::size_t>(at.left + 24));
  EXPECT_EQ(title.at(at.top + 1, at.left + 1).background, 7);
  EXPECT_EQ(title.at(at.top + 25, at.left + 80).background, 7);
  expect_surround(title, 121, 40, at, 0);

  // The menu, in the blue border of set_colors.
  ASSERT_TRUE(tty.wait_for(shows_menu_at(at))) << tty.screen().all_text();
  expect_screen(tty.screen(), expected_menu(), true, at);
  expect_surround(tty.screen(), 121, 40, at, 4);

  // Centred again at another size; 80x24 stands at the top left.
  for (const auto& [columns, rows, place] :
       {std::tuple{200, 60, Placement{17, 60, 25}}, std::tuple{80, 24, Placement{0, 0, 24}},
        std::tuple{81, 26, Placement{0, 0, 25}}}) {
    tty.resize(columns, rows);
    // Drawn anew: the last row of the screen, and the last cell of the terminal.
    ASSERT_TRUE(tty.wait_for([&, place = place, columns = columns,
                              rows = rows](const TerminalScreen& s) {
      return shows_menu_at(place)(s) &&
             s.at(place.top + place.rows, place.left + 1).background == 7 &&
             (columns * rows == 80 * place.rows || s.at(rows, columns).background == 4);
    })) << tty.screen().all_text();
    expect_screen(tty.screen(), expected_menu(), true, place);
    expect_surround(tty.screen(), columns, rows, place, 4);
  }
  tty.type("6");
  EXPECT_EQ(tty.wait_for_exit(), 0);
  EXPECT_EQ(tty.modes_after(), tty.modes_before());
}

TEST_F(TerminalProgram, KeysTypedWhileTheScreenDoesNotFitWaitForIt) {
  TmuxSession tty(80, 25);
  ASSERT_TRUE(tty.wait_for(shows_menu)) << tty.screen().all_text();
  tty.resize(70, 20);
  ASSERT_TRUE(tty.wait_for_text(10, "this one has 70 columns")) << tty.screen().all_text();
  const long read_before = tty.bytes_read();
  tty.type("6");
  for (int i = 0; i < 500 && tty.bytes_read() == read_before; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_GT(tty.bytes_read(), read_before);  // the key has arrived
  // Longer than the echo's second: a key taken unseen would have ended it.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(tty.status(), std::nullopt);
  EXPECT_NE(tty.screen().all_text().find("this one has 70 columns"), std::string::npos);

  // Once the screen fits, the key is read: the menu shows it, then the program ends.
  tty.resize(80, 24);
  EXPECT_TRUE(tty.wait_for([](const TerminalScreen& s) { return s.at(19, 40).ch == U'6'; }))
      << tty.screen().all_text();
  EXPECT_EQ(tty.wait_for_exit(), 0);
}

TEST_F(TerminalProgram, CtrlCBreaksAtOnceWhileTheScreenDoesNotFit) {
  TmuxSession tty(80, 25);
  ASSERT_TRUE(tty.wait_for(shows_menu)) << tty.screen().all_text();
  tty.type("4");
  ASSERT_TRUE(tty.wait_for_text(3, "Enter Temperature Scale Choice?")) << tty.screen().all_text();
  tty.resize(70, 20);
  ASSERT_TRUE(tty.wait_for_text(10, "this one has 70 columns")) << tty.screen().all_text();
  tty.type("12");  // waits, and is dropped by the break
  tty.send_keys({"C-c"});
  tty.resize(80, 25);
  ASSERT_TRUE(tty.wait_for_text(4, "Hit any key to return to system")) << tty.screen().all_text();
  EXPECT_EQ(tty.screen().text(3), "Enter Temperature Scale Choice? *Break*");
  EXPECT_EQ(tty.press_until_exit("x"), 130);
  EXPECT_EQ(tty.modes_after(), tty.modes_before());
}

// A terminal type that cannot be used is named as the environment gives
// it, escaped, so that its bytes cannot drive the terminal that shows it;
// the program goes on in a transcript.
TEST_F(TerminalProgram, AnUnusableTerminalTypeIsNamedEscaped) {
  TmuxOptions options;
  options.environment = {"TERM=no\x1b[2J"};
  TmuxSession tty(80, 25, options);
  ASSERT_TRUE(tty.wait_for([](const TerminalScreen& s) {
    return s.all_text().find("ENTER NUMBER OF CHOICE") != std::string::npos;
  })) << tty.screen().all_text();
  tty.type("6");
  EXPECT_EQ(tty.wait_for_exit(), 0);
  const std::string history = tty.history();
  EXPECT_NE(history.find("tarnwick: cannot use terminal type 'no\\x1b[2J'; writing a transcript "
                         "instead"),
            std::string::npos)
      << history;
}

TEST_F(TerminalProgram, NoColorDrawsTheSameScreenWithoutColour) {
  TmuxOptions options;
  options.environment = {"NO_COLOR=1"};
  TmuxSession tty(80, 25, options);
  ASSERT_TRUE(tty.wait_for(shows_menu)) << tty.screen().all_text();
  const TerminalScreen shown = tty.screen();
  const ExpectedScreen menu = expected_menu();
  int reported = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const ExpectedCell& want = menu[row - 1][column - 1];
      const TerminalCell got = shown.at(row, column);
      // Bright as bold, dark on a coloured ground reversed.
      const bool reverse = (want.attr & 0x70) != 0 && (want.attr & 0x07) == 0;
      const bool bold = (want.attr & 0x08) != 0;
      const bool same = got.ch == want.ch && got.foreground == -1 && got.background == -1 &&
                        got.reverse == reverse && (want.ch == U' ' || got.bold == bold);
      if (!same && reported++ < 10) {
        ADD_FAILURE() << "row " << row << ", column " << column << ": U+" << std::hex
                      << static_cast<int>(got.ch) << std::dec << " colours " << got.foreground
                      << "/" << got.background << (got.bold ? " bold" : "")
                      << (got.reverse ? " reverse" : "");
      }
    }
  }
  tty.type("6");
  EXPECT_EQ(tty.wait_for_exit(), 0);

  // Set but empty, it asks for nothing.
  options.environment = {"NO_COLOR="};
  TmuxSession coloured(80, 25, options);
  ASSERT_TRUE(coloured.wait_for(shows_menu)) << coloured.screen().all_text();
  expect_screen(coloured.screen(), expected_menu(), true);
}

TEST_F(TerminalProgram, TheLogKeepsTheSessionLineByLine) {
  char pattern[] = "/tmp/tarnwick-log-XXXXXX";
  const std::string dir = ::mkdtemp(pattern);
  const std::string path = dir + "/session.log";
  std::ofstream(path) << "an old log\n";
  TmuxOptions options;
  options.args = {"--log", path};
  TmuxSession tty(80, 25, options);
  ASSERT_TRUE(tty.wait_for(shows_menu)) << tty.screen().all_text();
  tty.type("3");
  ASSERT_TRUE(tty.wait_for_text(3, "Enter Temperature Scale Choice?")) << tty.screen().all_text();
  tty.type("1\r68\r");
  ASSERT_TRUE(tty.wait_for_text(5, "Dew Point Temperature Value?")) << tty.screen().all_text();
  const auto log = [&] {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  // Each row is there as soon as it ends, while the program still runs.
  const std::string so_far = log();
  EXPECT_EQ(so_far.find("an old log"), std::string::npos);
  EXPECT_NE(so_far.find("\nEnter Temperature Scale Choice? 1\nTemperature Value? 68\n"),
            std::string::npos)
      << so_far;
  tty.type("50\rn6");
  EXPECT_EQ(tty.wait_for_exit(), 0);
  EXPECT_NE(log().find("\nRELATIVE HUMIDITY=  51.90 PERCENT\n"), std::string::npos) << log();
  ::unlink(path.c_str());
  ::rmdir(dir.c_str());
}

TEST_F(TerminalProgram, ALogThatFailsEndsTheProgramAndGivesTheTerminalBack) {
  TmuxOptions options;
  options.args = {"--log", "/dev/full"};
  TmuxSession tty(80, 25, options);
  EXPECT_EQ(tty.wait_for_exit(), 4);
  EXPECT_EQ(tty.modes_after(), tty.modes_before());
  EXPECT_TRUE(tty.wait_for([](const TerminalScreen& s) {
    return s.text(1) == "tarnwick: cannot write the log '/dev/full': No space left on device";
  })) << tty.screen().all_text();
}

// Waits until the program has read `count` more bytes than `start`.
bool wait_until_read(TmuxSession& tty, long start, long count) {
  for (int i = 0; i < 6000; ++i) {
    const long read = tty.bytes_read();
    if (read < 0) return false;
    if (read - start >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST_F(TerminalProgram, AHugePasteIsBoundedAndTheKeysAfterItAreRead) {
  constexpr long PASTE_BYTES = 16L << 20;
  TmuxSession tty(80, 25);
  ASSERT_TRUE(tty.wait_for(shows_menu)) << tty.screen().all_text();
  tty.type("4");
  ASSERT_TRUE(tty.wait_for_text(3, "Enter Temperature Scale Choice?")) << tty.screen().all_text();
  const long memory_before = tty.peak_memory_kb();
  long read_before = tty.bytes_read();
  tty.paste(std::string(PASTE_BYTES, '7'));
  ASSERT_TRUE(wait_until_read(tty, read_before, PASTE_BYTES));
  // Kept: the answer's 255 characters; the rest of the type-ahead was read
  // and dropped, and costs no memory.
  EXPECT_LT(tty.peak_memory_kb() - memory_before, 2048);
  // 255 sevens are too large a number: the question is asked again.
  tty.send_keys({"Enter"});
  ASSERT_TRUE(tty.wait_for_text(10, "Enter Temperature Scale Choice?")) << tty.screen().all_text();
  EXPECT_EQ(tty.screen().text(8), "Overflow") << tty.screen().all_text();
  tty.type("1\r");
  ASSERT_TRUE(tty.wait_for_text(11, "Temperature Value?")) << tty.screen().all_text();

  // A Ctrl-C behind a paste that fills the type-ahead is never dropped.
  read_before = tty.bytes_read();
  tty.paste(std::string(PASTE_BYTES, '7'));
  tty.send_keys({"C-c"});
  ASSERT_TRUE(wait_until_read(tty, read_before, PASTE_BYTES + 1));
  ASSERT_TRUE(tty.wait_for([](const TerminalScreen& s) {
    return s.all_text().find("Hit any key to return to system") != std::string::npos;
  })) << tty.screen().all_text();
  EXPECT_EQ(tty.press_until_exit("x"), 130);
  EXPECT_EQ(tty.modes_after(), tty.modes_before());
}

// The state letter of a process in /proc ('S' sleeping, 'T' stopped, ...).
char process_state(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t end = text.rfind(')');
  return end == std::string::npos || end + 2 >= text.size() ? '?' : text[end + 2];
}

TEST_F(TerminalProgram, AStopGivesTheTerminalBackAndContinuingTakesItAgain) {
  TmuxSession tty(80, 25);
  ASSERT_TRUE(tty.wait_for(shows_menu)) << tty.screen().all_text();
  const pid_t pid = tty.pid();
  ASSERT_EQ(::kill(pid, SIGTSTP), 0);
  for (int i = 0; i < 2000 && process_state(pid) != 'T'; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(process_state(pid), 'T');
  EXPECT_EQ(tty.modes_now(), tty.modes_before());
  EXPECT_EQ(tty.screen().all_text().find("MAIN MENU"), std::string::npos);

  ASSERT_EQ(::kill(pid, SIGCONT), 0);
  ASSERT_TRUE(tty.wait_for(shows_menu)) << tty.screen().all_text();
  expect_screen(tty.screen(), expected_menu(), true);
  tty.type("6");
  EXPECT_EQ(tty.wait_for_exit(), 0);
  EXPECT_EQ(tty.modes_after(), tty.modes_before());
}

TEST_F(TerminalProgram, ABurstOfStopsAndContinuesLeavesItRunningOnItsScreen) {
  TmuxSession tty(80, 25);
  ASSERT_TRUE(tty.wait_for(shows_menu)) << tty.screen().all_text();
  const pid_t pid = tty.pid();
  const std::string program_modes = tty.modes_now();
  ASSERT_NE(program_modes, tty.modes_before());
  for (int burst = 0; burst < 3; ++burst) {
    SCOPED_TRACE("burst " + std::to_string(burst));
    for (int i = 0; i < 100; ++i) {
      ASSERT_EQ(::kill(pid, SIGTSTP), 0);
      ASSERT_EQ(::kill(pid, SIGCONT), 0);
    }
    // Whatever the order the program saw them in, the last word was go on:
    // it runs, in its own modes, on its screen drawn anew.
    ASSERT_TRUE(tty.wait_for(
        [&](const TerminalScreen& s) {
          return shows_menu(s) && process_state(pid) != 'T' && tty.modes_now() == program_modes;
        },
        5.0))
        << "state " << process_state(pid) << "\n"
        << tty.screen().all_text();
    expect_screen(tty.screen(), expected_menu(), true);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_NE(process_state(pid), 'T');

  // A burst whose last word is stop: stopped, the terminal given back.
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(::kill(pid, SIGCONT), 0);
    ASSERT_EQ(::kill(pid, SIGTSTP), 0);
  }
  for (int i = 0; i < 2000 && process_state(pid) != 'T'; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(process_state(pid), 'T');
  EXPECT_EQ(tty.modes_now(), tty.modes_before());
  ASSERT_EQ(::kill(pid, SIGCONT), 0);
  ASSERT_TRUE(tty.wait_for(shows_menu)) << tty.screen().all_text();
  tty.type("6");
  EXPECT_EQ(tty.wait_for_exit(), 0);
  EXPECT_EQ(tty.modes_after(), tty.modes_before());
}

std::function<bool(const TerminalScreen&)> shows_text(const std::string& text) {
  return [text](const TerminalScreen& s) { return s.all_text().find(text) != std::string::npos; };
}

// The text of the row the cursor stands on.
std::string cursor_row(const TerminalScreen& s) { return s.text(s.cursor.first); }

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// A terminal that cannot show the screen gets the transcript, with every key
// taken as it is typed (a menu digit needs no Enter) and shown once.
TEST_F(TerminalProgram, OnADumbTerminalEachKeyIsTakenAsTypedAndShownOnce) {
  TmuxOptions options;
  options.term = "dumb";
  TmuxSession tty(80, 25, options);
  ASSERT_TRUE(tty.wait_for(shows_text("ENTER NUMBER OF CHOICE:"))) << tty.screen().all_text();
  // The cursor's row reads `row`, the cursor just after it.
  const auto shows_typed = [&](const std::string& row) {
    return tty.wait_for([&](const TerminalScreen& s) {
      return cursor_row(s) == row.substr(0, row.find_last_not_of(' ') + 1) &&
             s.cursor.second == static_cast<int>(row.size()) + 1;
    });
  };
  tty.type("3");
  ASSERT_TRUE(shows_typed("Enter Temperature Scale Choice? ")) << tty.screen().all_text();
  EXPECT_NE(tty.modes_now(), tty.modes_before());
  tty.type("1");
  ASSERT_TRUE(shows_typed("Enter Temperature Scale Choice? 1")) << tty.screen().all_text();
  tty.send_keys({"Enter"});
  ASSERT_TRUE(shows_typed("Temperature Value? ")) << tty.screen().all_text();
  tty.type("69");
  tty.send_keys({"BSpace"});
  tty.type("8");
  ASSERT_TRUE(shows_typed("Temperature Value? 68")) << tty.screen().all_text();
  tty.type("\r50\r");
  ASSERT_TRUE(tty.wait_for(shows_text("Press 'Y' for another run"))) << tty.screen().all_text();
  const std::string run = tty.screen().all_text();
  EXPECT_EQ(occurrences(run, "Enter Temperature Scale Choice? 1\n"), 1u) << run;
  EXPECT_EQ(occurrences(run, "\nTemperature Value? 68\n"), 1u) << run;
  EXPECT_EQ(occurrences(run, "Dew Point Temperature Value? 50\n"), 1u) << run;
  EXPECT_EQ(occurrences(run, "RELATIVE HUMIDITY=  51.90 PERCENT"), 1u) << run;
  EXPECT_EQ(occurrences(run, "Redo from start"), 0u) << run;

  // An answer holds 255 characters: the 256th is neither taken nor shown.
  tty.type("y1\r");
  ASSERT_TRUE(shows_typed("Temperature Value? ")) << tty.screen().all_text();
  tty.type(std::string(253, '0') + "068\r");
  ASSERT_TRUE(shows_typed("Dew Point Temperature Value? ")) << tty.screen().all_text();
  const TerminalScreen long_answer = tty.screen();
  std::string rows;
  for (int row = long_answer.cursor.first - 4; row < long_answer.cursor.first; ++row) {
    rows += long_answer.text(row);
  }
  EXPECT_EQ(rows, "Temperature Value? " + std::string(254, '0') + "6");

  // Stopped, the terminal is the shell's; continued, the answer shows again.
  tty.type("12");
  ASSERT_TRUE(shows_typed("Dew Point Temperature Value? 12")) << tty.screen().all_text();
  const pid_t pid = tty.pid();
  ASSERT_EQ(::kill(pid, SIGTSTP), 0);
  for (int i = 0; i < 2000 && process_state(pid) != 'T'; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(process_state(pid), 'T');
  EXPECT_EQ(tty.modes_now(), tty.modes_before());
  ASSERT_EQ(::kill(pid, SIGCONT), 0);
  ASSERT_TRUE(tty.wait_for([&](const TerminalScreen&) {
    return process_state(pid) != 'T' && tty.modes_now() != tty.modes_before();
  }));
  ASSERT_TRUE(shows_typed("Dew Point Temperature Value? 12")) << tty.screen().all_text();

  // Ctrl-C is still Ctrl-Break, and the terminal is given back as it was.
  tty.send_keys({"C-c"});
  EXPECT_EQ(tty.wait_for_exit(), 130);
  EXPECT_EQ(tty.modes_after(), tty.modes_before());
  const TerminalScreen end = tty.screen();
  EXPECT_NE(end.all_text().find("Dew Point Temperature Value? 12*Break*\n"
                                "Hit any key to return to system\n"),
            std::string::npos)
      << end.all_text();
}

TEST_F(TerminalProgram, OnADumbTerminalEveryWayOutGivesTheTerminalBack) {
  TmuxOptions options;
  options.term = "dumb";
  struct Case {
    const char* name;
    std::string keys;  // typed once the menu shows
    int signo;         // then sent, unless 0
    int status;
  };
  const Case cases[] = {
      {"menu choice 6", "6", 0, 0},
      {"an arithmetic failure", "11\r-1e30\r1\r1e30\r", 0, 1},
      {"a signal", "4", SIGTERM, 128 + SIGTERM},
      {"a hang-up", "", SIGHUP, 128 + SIGHUP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TmuxSession tty(80, 25, options);
    ASSERT_TRUE(tty.wait_for(shows_text("ENTER NUMBER OF CHOICE:"))) << tty.screen().all_text();
    tty.type(c.keys);
    if (c.signo != 0) {
      ASSERT_TRUE(tty.wait_for(
          [&](const TerminalScreen&) { return tty.modes_now() != tty.modes_before(); }));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      ASSERT_EQ(::kill(tty.pid(), c.signo), 0);
    }
    EXPECT_EQ(tty.wait_for_exit(), c.status) << tty.screen().all_text();
    EXPECT_EQ(tty.modes_after(), tty.modes_before());
  }
}

struct SignalCase {
  const char* name;
  int signo;
  int status;
  bool restores;
  friend void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }
};

class TerminalSignal : public TerminalProgram, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(TerminalSignal, AtTheMenu) {
  const SignalCase& c = GetParam();
  TmuxSession tty(80, 25);
  ASSERT_TRUE(tty.wait_for(shows_menu)) << tty.screen().all_text();
  ASSERT_EQ(::kill(tty.pid(), c.signo), 0);
  EXPECT_EQ(tty.wait_for_exit(), c.status);
  if (c.restores) {
    EXPECT_EQ(tty.modes_after(), tty.modes_before());
    EXPECT_EQ(tty.screen().all_text().find("MAIN MENU"), std::string::npos);
  }
}

TEST_F(TerminalProgram, ASignalIgnoredByWhoeverStartedItStaysIgnored) {
  TmuxOptions options;
  options.ignored_signals = {"USR1", "PIPE"};
  TmuxSession tty(80, 25, options);
  ASSERT_TRUE(tty.wait_for(shows_menu)) << tty.screen().all_text();
  ASSERT_EQ(::kill(tty.pid(), SIGUSR1), 0);
  ASSERT_EQ(::kill(tty.pid(), SIGPIPE), 0);
  tty.type("6");
  EXPECT_EQ(tty.wait_for_exit(), 0);
  EXPECT_EQ(tty.modes_after(), tty.modes_before());
}

TEST_F(TerminalProgram, AHangUpWithTheTerminalGoneEndsAtOnce) {
  pid_t pid = -1;
  {
    TmuxSession tty(80, 25);
    ASSERT_TRUE(tty.wait_for(shows_menu)) << tty.screen().all_text();
    pid = tty.pid();
  }  // the server and its terminals are gone: a hang-up for everyone on them
  bool gone = false;
  for (int i = 0; i < 500 && !gone; ++i) {
    gone = ::kill(pid, 0) != 0 || process_state(pid) == 'Z';
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(gone) << "still there, in state " << process_state(pid);
}

// Holds the terminal's output, as Ctrl-S at a terminal with flow control
// does (or a terminal that nobody reads): every write to it waits.
class HeldOutput {
 public:
  explicit HeldOutput(const std::string& tty) : fd_(::open(tty.c_str(), O_RDWR | O_NOCTTY)) {
    if (fd_ >= 0 && ::tcflow(fd_, TCOOFF) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~HeldOutput() {
    if (fd_ < 0) return;
    (void)::tcflow(fd_, TCOON);
    ::close(fd_);
  }
  HeldOutput(const HeldOutput&) = delete;
  HeldOutput& operator=(const HeldOutput&) = delete;
  bool holding() const { return fd_ >= 0; }

 private:
  int fd_;
};

class TerminalEndSignal : public TerminalProgram,
                          public ::testing::WithParamInterface<SignalCase> {};

TEST_P(TerminalEndSignal, EndsAtOnceWhileTheTerminalHoldsItsOutput) {
  const SignalCase& c = GetParam();
  TmuxSession tty(80, 25);
  ASSERT_TRUE(tty.wait_for(shows_menu)) << tty.screen().all_text();
  HeldOutput held(tty.terminal_path());
  ASSERT_TRUE(held.holding());
  tty.type("4");  // the program's echo of the digit waits on the held output
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(tty.status(), std::nullopt);
  ASSERT_EQ(::kill(tty.pid(), c.signo), 0);
  // A bound on a hang, not a measure: the end must not wait for the output.
  EXPECT_EQ(tty.wait_for_exit(3.0), c.status);
  EXPECT_EQ(tty.modes_after(), tty.modes_before());
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalEndSignal,
                         ::testing::Values(SignalCase{"Term", SIGTERM, 128 + SIGTERM, true},
                                           SignalCase{"Interrupt", SIGINT, 128 + SIGINT, true},
                                           SignalCase{"Quit", SIGQUIT, 128 + SIGQUIT, true},
                                           SignalCase{"Hangup", SIGHUP, 128 + SIGHUP, true}),
                         [](const ::testing::TestParamInfo<SignalCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

#ifdef __SANITIZE_ADDRESS__
constexpr int SEGV_STATUS = 1;  // the sanitizer has the crash next, and reports it
#else
constexpr int SEGV_STATUS = 128 + SIGSEGV;
#endif

INSTANTIATE_TEST_SUITE_P(
    Signals, TerminalSignal,
    ::testing::Values(SignalCase{"Term", SIGTERM, 128 + SIGTERM, true},
                      SignalCase{"Quit", SIGQUIT, 128 + SIGQUIT, true},
                      SignalCase{"Interrupt", SIGINT, 128 + SIGINT, true},
                      // Every other signal that ends a process by default.
                      SignalCase{"User1", SIGUSR1, 128 + SIGUSR1, true},
                      SignalCase{"User2", SIGUSR2, 128 + SIGUSR2, true},
                      SignalCase{"Pipe", SIGPIPE, 128 + SIGPIPE, true},
                      SignalCase{"Alarm", SIGALRM, 128 + SIGALRM, true},
                      SignalCase{"VirtualAlarm", SIGVTALRM, 128 + SIGVTALRM, true},
                      SignalCase{"CpuTime", SIGXCPU, 128 + SIGXCPU, true},
                      SignalCase{"FileSize", SIGXFSZ, 128 + SIGXFSZ, true},
                      SignalCase{"RealTime", SIGRTMIN + 1, 128 + SIGRTMIN + 1, true},
                      // A hang-up sent while the terminal is still there.
                      SignalCase{"Hangup", SIGHUP, 128 + SIGHUP, true},
                      // A crash is restored from and still reported as one.
                      SignalCase{"Abort", SIGABRT, 128 + SIGABRT, true},
                      SignalCase{"Segfault", SIGSEGV, SEGV_STATUS, true}),
    [](const ::testing::TestParamInfo<SignalCase>& param_info) {
      return std::string(param_info.param.name);
    });

}  // namespace
}  // namespace tarnwick::testing_support
