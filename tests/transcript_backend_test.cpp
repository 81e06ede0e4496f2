/*
 * Drives a Console over a text transcript and compares the exact bytes written with the expected
 * ones. TranscriptSession joins a TranscriptBackend to two in-memory files, so a test types by
 * filling one and reads the result from the other. Output stays pending until a flush or a key
 * read, so each test brings one about before it compares text. The last test puts TypedTranscript
 * in the backend's place: it takes keys from a string and passes screen events to a
 * TranscriptWriter that shows typing.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "console/console.h"
#include "console/program_end.h"
#include "memory_file.h"
#include "platform/transcript.h"

namespace tarnwick {
namespace {

// A transcript over two in-memory files: the keys typed, and what is written.
struct MemoryFiles {
  // Not copyable, because the destructor closes both descriptors and a copy would close them a
  // second time.
  MemoryFiles() = default;
  MemoryFiles(const MemoryFiles&) = delete;
  MemoryFiles& operator=(const MemoryFiles&) = delete;
  ~MemoryFiles() {
    ::close(keys);
    ::close(out);
  }
  int keys = testing_support::memory_file({}, "keys");
  int out = testing_support::memory_file({}, "out");
};

struct TranscriptSession {
  explicit TranscriptSession(const std::string& typed = "") {
    EXPECT_TRUE(testing_support::refill(files.keys, typed));
  }
  std::string written() const { return testing_support::file_contents(files.out); }

  // Declared first because the transcript takes these descriptors and the console takes the
  // transcript. Destruction runs in reverse, so the descriptors close last.
  MemoryFiles files;
  TranscriptBackend transcript{files.keys, files.out};
  Console console{transcript};
};

TEST(TranscriptBackendTest, RowsAreUtf8WithoutTheirTrailingBlanks) {
  TranscriptSession s;
  s.console.clear_screen();
  s.console.write_line("A\xC9\xCD\xBB");  // frame characters
  s.console.write_line("");
  // The length 7 is given because the string would otherwise stop at the NUL. Everything after the
  // x counts as blank, so the row shrinks to one character.
  s.console.write_line(std::string("x \0 \xFF  ", 7));  // NUL and 255 show as blanks
  s.transcript.flush();
  EXPECT_EQ(s.written(), "A╔═╗\n\nx\n");
}

TEST(TranscriptBackendTest, APaintedScreenIsWrittenAsAllItsRows) {
  TranscriptSession s;
  s.console.clear_screen();
  s.console.screen().at(1, 3) = Cell{'\x01', 0x70};
  s.console.screen().at(25, 80) = Cell{'Z', 0x70};
  s.console.screen_painted();
  s.transcript.flush();
  // Row 1 keeps its two leading blanks, rows 2 to 24 give 23 bare newlines, and row 25 needs 79
  // blanks to put Z in column 80.
  EXPECT_EQ(s.written(), "  ☺\n" + std::string(23, '\n') + std::string(79, ' ') + "Z\n");
}

TEST(TranscriptBackendTest, OutputWaitsUntilTheProgramReadsMoreKeys) {
  TranscriptSession s("5");
  s.console.clear_screen();
  s.console.write_line("Question");
  EXPECT_EQ(s.written(), "");
  EXPECT_EQ(s.console.wait_key(), "5");
  EXPECT_EQ(s.written(), "Question\n");
}

void paint_menu_like_row(Console& c) {
  c.clear_screen();
  c.screen().at(19, 17) = Cell{'E', 0x1F};
  c.screen_painted();
}

TEST(TranscriptBackendTest, EndOfInputWritesTheRowBeingTypedOnce) {
  // 18 empty rows, row 19 with E in column 17 after 16 blanks, then six empty rows: 25 line ends
  // in all.
  const std::string painted = std::string(18, '\n') + "                E\n" + std::string(6, '\n');
  struct Case {
    const char* name;
    const char* keys;
    void (*dialogue)(Console&);
    std::string expected;
  };
  const Case cases[] = {
      {"waiting on a row the paint has just written", "",
       [](Console& c) {
         paint_menu_like_row(c);
         // Moving the cursor changes no cell, so row 19 is not written a second time.
         c.locate(19, 40);
         (void)c.wait_key();
       },
       painted},
      {"the painted row changed since", "",
       [](Console& c) {
         paint_menu_like_row(c);
         // The empty prompt puts its question mark in column 18, beside the E. Row 19 now differs
         // from what was painted, so it is written again whole.
         c.locate(19, 18);
         (void)c.prompt_number("");
       },
       painted + "                E?\n"},
      {"inside an answer", "12", [](Console& c) { (void)c.prompt_number("Temperature Value"); },
       "Temperature Value? 12\n"},
      {"on an empty row after line output", "",
       [](Console& c) {
         c.write_line("Done");
         (void)c.wait_key();
       },
       "Done\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TranscriptSession s(c.keys);
    // Stays -1 if the dialogue returns without throwing ProgramEnd.
    int status = -1;
    try {
      c.dialogue(s.console);
    } catch (const ProgramEnd& end) {
      status = end.status;
    }
    EXPECT_EQ(status, EXIT_END_OF_INPUT);
    EXPECT_EQ(s.written(), c.expected);
    // Asking again after the end never blocks.
    EXPECT_EQ(s.transcript.await(), std::nullopt);
  }
}

// The transcript as a terminal shows it, keys taken as typed: each key is
// read only once what was typed before it has been written.
class TypedTranscript final : public Backend {
 public:
  TypedTranscript(int output_fd, std::string keys)
      : writer_(output_fd, "the terminal"), keys_(std::move(keys)) {
    writer_.show_typing();
  }
  // Can share await because the keys are all in the string from the start: neither call has to
  // wait, and nullopt means the input has ended.
  std::optional<Key> poll() override { return await(); }
  std::optional<Key> await() override {
    if (next_ == keys_.size()) return std::nullopt;
    const auto byte = static_cast<std::uint8_t>(keys_[next_++]);
    if (byte == '\r') return Key::character(CHAR_ENTER);
    if (byte == 0x7F) return Key::character(CHAR_BACKSPACE);
    // Escape (0x1B) and 0x03 pass through here as ordinary characters, so the break case reaches
    // the console as a key while take_break stays false.
    return Key::character(byte);
  }
  bool take_break() override { return false; }
  void discard_keys() override {}
  double now() override { return 0.0; }
  void sleep_until(double) override {}
  void line_ended(const Screen& screen, int row) override {
    writer_.line_ended(screen, row);
    writer_.flush();
  }
  void painted(const Screen& screen) override { writer_.painted(screen); }
  void input_ended(const Screen& screen) override { writer_.input_ended(screen); }
  void typing_answer(const Screen& screen, int row) override { writer_.typing_answer(screen, row); }
  bool pauses() const override { return false; }

 private:
  TranscriptWriter writer_;
  std::string keys_;
  std::size_t next_ = 0;
};

TEST(TranscriptBackendTest, OnATerminalTheAnswerShowsOnceAsItIsTyped) {
  struct Case {
    const char* name;
    std::string prompt;
    std::string keys;
    std::string shown;
  };
  const std::string zeros(90, '0');
  // The key literals are split after \x7f and \x1b because a hex escape would swallow the digit
  // that follows. With 90 zeros the answer row needs 7 + 90 + 1 = 98 columns, yet the wrap adds no
  // newline to the output.
  const Case cases[] = {
      {"typed, a key taken back, Enter", "Temperature Value",
       "12\x7f"
       "3\r",
       "Temperature Value? 12\b \b3\n"},
      {"erased with Escape", "Value",
       "45\x1b"
       "6\r",
       "Value? 45\b \b\b \b6\n"},
      {"an answer over two rows, ended once", "Value", zeros + "5\r", "Value? " + zeros + "5\n"},
      {"asked again", "Value", "abc\r1\r", "Value? abc\n\nRedo from start\nValue? 1\n"},
      {"a break", "Value", "4\x03", "Value? 4*Break*\nHit any key to return to system\n"},
      {"the input ending", "Value", "7", "Value? 7\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFiles files;
    TypedTranscript terminal(files.out, c.keys);
    Console console(terminal);
    console.clear_screen();
    // An input without a final Enter ends in ProgramEnd, which is swallowed so that the text
    // written up to then is still compared.
    try {
      (void)console.prompt_number(c.prompt);
    } catch (const ProgramEnd&) {
    }
    EXPECT_EQ(testing_support::file_contents(files.out), c.shown);
  }
}

}  // namespace
}  // namespace tarnwick
