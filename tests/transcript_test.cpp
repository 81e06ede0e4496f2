// The whole program in transcript mode, as a script drives it.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "program_run.h"
#include "screen_fixture.h"

namespace tarnwick::testing_support {
namespace {

constexpr int SCREEN_ROWS = 25;
const std::string END_OF_INPUT = "tarnwick: standard input ended while waiting for a key\n";

// The expected menu as transcript lines. Screen rows count from 1 and the vector from 0, so screen
// row 19 is element 18.
std::vector<std::string> menu_rows() {
  const ExpectedScreen menu = expected_menu();
  std::vector<std::string> rows;
  for (int row = 1; row <= SCREEN_ROWS; ++row) rows.push_back(row_text(menu, row));
  return rows;
}

// A transcript row with one column replaced, as the screen shows it after a
// character is written there.
std::string with_column(const std::string& row, int column, char ch) {
  // Columns count characters, but a frame character takes three bytes in UTF-8, so the row is
  // decoded to one element per column before the replacement. The row has to be well-formed UTF-8.
  std::u32string cells;
  for (std::size_t i = 0; i < row.size();) {
    const auto byte = static_cast<unsigned char>(row[i]);
    const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    // The shift keeps the payload bits of the lead byte. For E2 95 91 the length is 3, so E2 & 0F
    // gives 2; adding six bits from each following byte gives 0x95 and then 0x2551, the double
    // vertical bar.
    char32_t c = length == 1 ? byte : byte & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (row[i + k] & 0x3F);
    cells += c;
    i += length;
  }
  // Transcript rows come without trailing blanks, so the column may lie past the end of the text.
  // Padding to 80 makes columns 1 to 80 valid.
  cells.resize(80, U' ');
  cells[column - 1] = static_cast<char32_t>(ch);
  std::string text;
  for (const char32_t c : cells) append_utf8(text, c);
  // On a row of blanks the search returns npos, and npos + 1 wraps to 0, so the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The lines from `first` on (0-based), or none.
std::vector<std::string> from(const std::vector<std::string>& lines, std::size_t first) {
  // Also keeps the iterator arithmetic below within the vector.
  if (first >= lines.size()) return {};
  return {lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end()};
}

// The last `count` lines, or the whole list if it is shorter. A count of 0 gives an empty list.
std::vector<std::string> tail(const std::vector<std::string>& lines, std::size_t count) {
  return from(lines, lines.size() > count ? lines.size() - count : 0);
}

TEST(TranscriptProgram, TitleAndMenuArePaintedAsWholeScreens) {
  const ProgramRun run = run_tarnwick("");
  ASSERT_FALSE(run.hung);
  const std::vector<std::string> lines = run.lines();
  // An assertion that stops the test, because the slices and indexes below rely on both screens
  // being there.
  ASSERT_EQ(lines.size(), 2u * SCREEN_ROWS);
  const std::vector<std::string> title(lines.begin(), lines.begin() + SCREEN_ROWS);
  const std::string frame_top = std::string(24, ' ') + "╔" + [] {
    std::string s;
    for (int i = 0; i < 26; ++i) s += "═";
    return s;
  }() + "╗";
  EXPECT_EQ(title[5], frame_top);
  EXPECT_EQ(title[6].substr(0, 24), std::string(24, ' '));
  // The offset is in bytes: 24 blanks, 3 bytes for the frame's left side, then 9 blanks. The 8
  // letters with 9 columns on either side fill the 26 between the frame's sides.
  EXPECT_EQ(title[6].substr(24 + 3 + 9, 8), "Tarnwick") << title[6];
  EXPECT_NE(title[7].find("Program Package"), std::string::npos) << title[7];
  EXPECT_NE(title[8].find("Version 2.01"), std::string::npos) << title[8];
  EXPECT_EQ(title[0], "");
  EXPECT_EQ(title[24], "");
  EXPECT_EQ(from(lines, SCREEN_ROWS), menu_rows());
}

TEST(TranscriptProgram, ChoiceSixEchoesTheDigitAndEndsWithStatusZero) {
  // Keys that mean nothing at the menu are taken and ignored.
  for (const char* keys : {"6", "07a\r\n 6", "6 and keys never read"}) {
    SCOPED_TRACE(keys);
    const ProgramRun run = run_tarnwick(keys);
    ASSERT_FALSE(run.hung);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    const std::vector<std::string> lines = run.lines();
    // Two painted screens and one line more. The echoed digit changes menu row 19 after it was
    // painted, so that row is written again, and index 25 + 18 = 43 is its painted form.
    ASSERT_EQ(lines.size(), 2u * SCREEN_ROWS + 1);
    // The menu's row 19 as painted, with the digit at column 40.
    EXPECT_EQ(lines.back(), with_column(lines[SCREEN_ROWS + 18], 40, '6'));
  }
}

TEST(TranscriptProgram, EndOfInputWritesTheUnfinishedRowAndEndsWithStatusThree) {
  // Empty `last_lines` compare as empty with empty, so the cases at the menu rest on `line_count`
  // instead.
  struct Case {
    const char* keys;
    std::vector<std::string> last_lines;
    std::size_t line_count = 0;  // 0: any
  };
  const Case cases[] = {
      // At the menu the row with the cursor was just painted: not repeated.
      {"", {}, 2 * SCREEN_ROWS},
      {"79", {}, 2 * SCREEN_ROWS},
      {"4",
       {"1 - Dry Bulb Temperature (F)", "2 - Dry Bulb Temperature (C)",
        "Enter Temperature Scale Choice?"}},
      {"41\n6",
       {"2 - Dry Bulb Temperature (C)", "Enter Temperature Scale Choice? 1",
        "Temperature Value? 6"}},
      // Nothing typed on the row after the end-of-run question: nothing added.
      {"41\n68\n1\n10\n", {"", "Press 'Y' for another run or 'N' to exit to Main Menu"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const ProgramRun run = run_tarnwick(c.keys);
    ASSERT_FALSE(run.hung);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.errors, END_OF_INPUT);
    // The number of lines compared follows the case, so earlier output is left out of the
    // comparison.
    EXPECT_EQ(tail(run.lines(), c.last_lines.size()), c.last_lines);
    if (c.line_count != 0) {
      EXPECT_EQ(run.lines().size(), c.line_count);
    }
  }
}

TEST(TranscriptProgram, CarriageReturnLineFeedAndEitherAloneEndOneAnswer) {
  // If a CR LF counted twice, the second Enter would answer the temperature.
  const std::string padding(65533, '7');  // ignored at the menu; puts the CR last in a read
  for (const std::string& keys : {std::string("41\n68\n"), std::string("41\r68\r"),
                                  std::string("41\r\n68\r\n"), padding + "41\r\n68\r\n"}) {
    // Traces the length, since one of the inputs is over 65000 characters long.
    SCOPED_TRACE(keys.size());
    RunOptions options;
    options.keys_in_file = true;
    const ProgramRun run = run_tarnwick_with(keys, options);
    ASSERT_FALSE(run.hung);
    EXPECT_EQ(run.status, 3);
    // The blank line and the wind speed question show that the temperature was accepted once and
    // that the next answer is still open when the input ends.
    const std::vector<std::string> expected = {"Enter Temperature Scale Choice? 1",
                                               "Temperature Value? 68",
                                               "",
                                               "1 - Wind speed (Mph)",
                                               "2 - Wind Speed (Km/h)",
                                               "Enter Wind Speed Scale Choice?"};
    EXPECT_EQ(tail(run.lines(), expected.size()), expected);
  }
}

TEST(TranscriptProgram, BackspaceIsEitherCode) {
  // The first string is split because "\x7f70" would be read as a single escape. "\b" takes no
  // digits, so the second needs no split.
  for (const char* keys : {"41\n6\x7f"
                           "70\n",
                           "41\n6\b70\n"}) {
    const ProgramRun run = run_tarnwick(keys);
    const std::vector<std::string> lines = run.lines();
    ASSERT_GE(lines.size(), 5u);
    // Fifth from the end: a blank line, two wind speed choices and their question follow it. The 6
    // that was taken back does not appear in the transcript.
    EXPECT_EQ(lines[lines.size() - 5], "Temperature Value? 70");
  }
}

TEST(TranscriptProgram, ByteThreeIsCtrlBreak) {
  // The split keeps the 0 from joining the hex escape. The break arrives while the answer 1 is
  // still open, so *Break* is expected on that same row, with no newline between them.
  const ProgramRun run = run_tarnwick(
      "41\x03"
      "0\n");
  ASSERT_FALSE(run.hung);
  EXPECT_EQ(run.status, 130);
  EXPECT_EQ(run.errors, "tarnwick: *Break*\n");
  const std::vector<std::string> expected = {"Enter Temperature Scale Choice? 1*Break*",
                                             "Hit any key to return to system"};
  EXPECT_EQ(tail(run.lines(), 2), expected);
}

TEST(TranscriptProgram, AFailedWriteEndsTheProgramAtOnce) {
  const std::string full_disk = "tarnwick: cannot write the transcript: No space left on device\n";
  // 200000 answers of two bytes each, 400000 bytes in all. The program has to stop at the failed
  // write, not after working through its input.
  std::string endless;  // more keys than the program could answer in the time allowed
  for (int i = 0; i < 200000; ++i) endless += "1\n";
  struct Case {
    const char* name;
    std::string keys;
    RunOptions options;
    std::string errors;
  };
  RunOptions full;
  // On Linux each write to this device fails with "No space left on device", which gives a full
  // disk without filling one.
  full.output_path = "/dev/full";
  RunOptions full_and_waiting = full;  // a feeder that types nothing more, and stays
  full_and_waiting.hold_input_open = true;
  RunOptions gone;  // a reader that has gone away, with SIGPIPE ignored
  gone.reader_gone = true;
  gone.hold_input_open = true;
  // Here the transcript's own output is left as it is and just the log fails, so the expected
  // error names the log and its path.
  RunOptions log_full;
  log_full.args = {"--log", "/dev/full"};
  log_full.hold_input_open = true;
  const Case cases[] = {
      {"full disk at the end", "6", full, full_disk},
      {"full disk, input idle", "", full_and_waiting, full_disk},
      {"full disk, endless input", endless, full_and_waiting, full_disk},
      {"reader gone", "", gone, "tarnwick: cannot write the transcript: Broken pipe\n"},
      {"log on a full disk", "", log_full,
       "tarnwick: cannot write the log '/dev/full': No space left on device\n"},
  };
  // Taken by value because the time limit is set on each case and the array is const.
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    c.options.timeout_seconds = 10;
    const ProgramRun run = run_tarnwick_with(c.keys, c.options);
    ASSERT_FALSE(run.hung);
    // The same status is expected whether the transcript or the log fails, and whatever the
    // reason. The message alone tells the cases apart.
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.errors, c.errors);
  }
}

TEST(TranscriptProgram, AReaderThatLeavesEndsTheProgramWhileItWaitsForAKey) {
  // Keys that stop coming, and a reader that has what it wanted (`| head -1`):
  // the program ends as its next write would have ended it, without one.
  RunOptions options;
  options.hold_input_open = true;
  options.reader_leaves = true;
  options.timeout_seconds = 10;
  ProgramRun run = run_tarnwick_with("", options);
  ASSERT_FALSE(run.hung);
  // With the signal's default action the process is killed by it, so there is no exit status to
  // compare.
  EXPECT_EQ(run.signal, SIGPIPE);

  // The other options stay as set above. With the signal ignored, the departed reader has to show
  // as an ordinary error, with a status and a message.
  options.sigpipe_ignored = true;
  for (const char* keys : {"", "4"}) {  // at the menu, and at a question
    SCOPED_TRACE(keys);
    run = run_tarnwick_with(keys, options);
    ASSERT_FALSE(run.hung);
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.errors, "tarnwick: cannot write the transcript: Broken pipe\n");
  }
}

TEST(TranscriptProgram, AReadErrorIsSaidAsWhatItIs) {
  RunOptions options;
  // A directory can be opened for reading, but reading from it fails. That gives a real read
  // error, which shares status 3 with the end of input but has its own message.
  options.input_path = "/";
  const ProgramRun run = run_tarnwick_with("", options);
  ASSERT_FALSE(run.hung);
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.errors, "tarnwick: cannot read standard input: Is a directory\n");
  EXPECT_EQ(run.lines().size(), 2u * SCREEN_ROWS);  // the title and the menu, as ever
}

// A file of its own in a temporary folder, removed with it.
struct TemporaryFile {
  TemporaryFile() {
    // A local array, not a pointer to a literal, because mkdtemp writes the generated name over
    // the X characters.
    char pattern[] = "/tmp/tarnwick-log-XXXXXX";
    dir = ::mkdtemp(pattern);
    // Names the file without creating it, so the folder starts out empty.
    path = dir + "/session.log";
  }
  // The file goes first because rmdir removes only an empty folder. Where no log was ever made,
  // the failing unlink is ignored.
  ~TemporaryFile() {
    ::unlink(path.c_str());
    ::rmdir(dir.c_str());
  }
  // A copy would remove the same folder when it is destroyed, while the other object still uses
  // it.
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  // Gives an empty string if the file cannot be opened.
  std::string read() const {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::string dir;
  std::string path;
};

TEST(TranscriptProgram, TheLogHoldsTheTranscriptsTextAndIsEmptiedFirst) {
  // Three ways for a run to stop: the menu's exit after a complete calculation, a break, and the
  // input ending inside an answer.
  for (const char* keys : {"31\n68\n50\nn6", "41\x03", "41\n6"}) {
    SCOPED_TRACE(keys);
    TemporaryFile log;
    // The stream is a temporary, so the old log is written out and closed by the end of this
    // statement, before the program starts. Any x left over would show in the comparison.
    std::ofstream(log.path) << std::string(100000, 'x');  // an old log, longer than the new
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--log", log.path}, {"--log=" + log.path}}) {
      const ProgramRun run = run_tarnwick(keys, args);
      ASSERT_FALSE(run.hung);
      // Without this, an empty log and an empty transcript would pass as equal.
      EXPECT_GT(run.output.size(), 0u);
      // Compared as a plain condition, so a mismatch prints the short message and not both texts.
      EXPECT_TRUE(log.read() == run.output) << "the log differs from the transcript";
    }
  }
}

TEST(TranscriptProgram, ALogThatCannotBeWrittenIsRefusedBeforeTheTitle) {
  TemporaryFile log;
  // One path lies in a folder that does not exist, the other is itself a folder.
  for (const std::string& path : {log.dir + "/missing/session.log", log.dir}) {
    SCOPED_TRACE(path);
    const ProgramRun run = run_tarnwick("6", {"--log", path});
    EXPECT_EQ(run.status, 2);
    // An empty output shows that the refusal comes before the title is painted.
    EXPECT_EQ(run.output, "");
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
    // system's reason after the colon is left open, as it differs between the two paths.
    EXPECT_EQ(run.errors.rfind("tarnwick: cannot write the log '" + path + "': ", 0), 0u)
        << run.errors;
  }
}

TEST(TranscriptProgram, CommandLine) {
  // The two texts are prefixes of standard output and standard error. An empty one is stricter:
  // that stream must then be empty altogether.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out_starts, err_starts;
  };
  const std::string version = std::string("tarnwick ") + TARNWICK_VERSION + "\n";
  const Case cases[] = {
      {{"--help"}, 0, "usage: tarnwick [--log FILE]\n", ""},
      {{"-h"}, 0, "usage: tarnwick [--log FILE]\n", ""},
      {{"--version"}, 0, version, ""},
      {{"-V"}, 0, version, ""},
      // Help on a command, by its name or its short form.
      {{"--help", "relative-humidity"}, 0, "usage: tarnwick relative-humidity", ""},
      {{"-h", "wc"}, 0, "usage: tarnwick windchill", ""},
      {{"--bogus"}, 2, "", "tarnwick: unknown argument '--bogus'\nusage: tarnwick"},
      {{"-x"}, 2, "", "tarnwick: unknown argument '-x'\nusage: tarnwick"},
      // A near miss of a command is named, as git names one.
      {{"rhh"}, 2, "", "tarnwick: unknown argument 'rhh'; did you mean rh?\nusage: tarnwick"},
      {{"--help", "windchil"},
       2,
       "",
       "tarnwick: unexpected argument 'windchil'; did you mean windchill?\nusage: tarnwick"},
      {{"--log", "/dev/null", "rh"}, 2, "", "tarnwick: unknown argument 'rh'\nusage: tarnwick"},
      {{"--help", "extra"}, 2, "", "tarnwick: unexpected argument 'extra'\nusage: tarnwick"},
      {{"--help", "--version"},
       2,
       "",
       "tarnwick: unexpected argument '--version'\nusage: tarnwick"},
      {{"--help", "rh", "extra"}, 2, "", "tarnwick: unexpected argument 'extra'\nusage: tarnwick"},
      {{"-V", "extra"}, 2, "", "tarnwick: unexpected argument 'extra'\nusage: tarnwick"},
      {{"--log"}, 2, "", "tarnwick: missing the FILE after '--log'\nusage: tarnwick"},
      {{"--log", "/dev/null", "--log=/dev/null"},
       2,
       "",
       "tarnwick: repeated option '--log'\nusage: tarnwick"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
    // The 6 is the menu's exit, so a command line accepted by mistake still lets the program end,
    // and the checks below then fail.
    const ProgramRun run = run_tarnwick("6", c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.output.substr(0, c.out_starts.size()), c.out_starts);
    if (c.out_starts.empty()) {
      EXPECT_EQ(run.output, "");
    }
    EXPECT_EQ(run.errors.substr(0, c.err_starts.size()), c.err_starts);
    if (c.err_starts.empty()) {
      EXPECT_EQ(run.errors, "");
    }
  }
}

}  // namespace
}  // namespace tarnwick::testing_support
