// The whole program on a real terminal: drawn, driven by keys and signals,
// and the terminal given back as it was.
#include <gtest/gtest.h>
#include <signal.h>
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
    TmuxSession tty(80, 25, c.term);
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
  TmuxSession tty(121, 40);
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
