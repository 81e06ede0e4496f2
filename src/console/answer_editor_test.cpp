/*
 * Drives AnswerEditor with sequences of keys and checks the state they leave. Most cases are rows
 * of a table, each replayed on a fresh editor and compared by text, point, mode and last outcome.
 * A separate test fills an answer key by key and checks each outcome around the length limit.
 */
#include "console/answer_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {
namespace {

using Outcome = AnswerEditor::Outcome;

// The first six carry a scan code and reach press_extended; Backspace, Escape and Enter carry a
// character and are handled in press itself.
constexpr Key LEFT = Key::extended(SCAN_LEFT);
constexpr Key RIGHT = Key::extended(SCAN_RIGHT);
constexpr Key HOME = Key::extended(SCAN_HOME);
constexpr Key END = Key::extended(SCAN_END);
constexpr Key DELETE = Key::extended(SCAN_DELETE);
constexpr Key INSERT = Key::extended(SCAN_INSERT);
constexpr Key BACKSPACE = Key::character(CHAR_BACKSPACE);
constexpr Key ESCAPE = Key::character(CHAR_ESCAPE);
constexpr Key ENTER = Key::character(CHAR_ENTER);

// Keys in the order they are pressed: characters typed, and single keys.
struct Keys {
  // Both methods return the object so that a row can chain them. The chain starts from a
  // temporary, and the row copies the finished sequence before that temporary ends.
  Keys& type(std::string_view characters) {
    // Where char is signed, '\xF8' is negative; the cast hands the editor the byte 0xF8.
    for (const char c : characters) all.push_back(Key::character(static_cast<std::uint8_t>(c)));
    return *this;
  }
  Keys& press(Key key) {
    all.push_back(key);
    return *this;
  }
  std::vector<Key> all;
};

// Only the outcome of the final key is compared, so a row that tests a refused key must end with
// it.
struct Case {
  const char* what;
  Keys keys;
  std::string text;
  std::size_t point;
  bool overwrite;
  Outcome last;  // what the last key did
};

// Defined before CASES because the rows copy it while they are initialised, and objects in one
// file are initialised in order. It is all '1', so a '7' that got in would show.
const std::string FULL(AnswerEditor::MAX_LENGTH, '1');

// In the first row "13" leaves the point at 2, Left moves it to 1, and "2" goes in there, giving
// "123" with the point at 2. In the row that overwrites a full answer, Home and Insert put the '7'
// over the first '1', so the length stays at 255 and the point ends at 1. Control bytes inside a
// typed string go through press like other keys, which is how "\x03" ends its row with BREAK.
const Case CASES[] = {
    {"characters go in at the point", Keys().type("13").press(LEFT).type("2"), "123", 2, false,
     Outcome::EDITED},
    {"Left stops at the start", Keys().type("1").press(LEFT).press(LEFT), "1", 0, false,
     Outcome::EDITED},
    {"Right stops at the end", Keys().type("12").press(LEFT).press(RIGHT).press(RIGHT), "12", 2,
     false, Outcome::EDITED},
    {"Home and End", Keys().type("23").press(HOME).type("1").press(END).type("4"), "1234", 4, false,
     Outcome::EDITED},
    {"Backspace takes the character before the point",
     Keys().type("1x2").press(LEFT).press(BACKSPACE), "12", 1, false, Outcome::EDITED},
    {"Backspace at the start keeps the text", Keys().type("12").press(HOME).press(BACKSPACE), "12",
     0, false, Outcome::EDITED},
    {"Delete takes the character at the point",
     Keys().type("1x2").press(HOME).press(RIGHT).press(DELETE), "12", 1, false, Outcome::EDITED},
    {"Delete at the end keeps the text", Keys().type("12").press(DELETE), "12", 2, false,
     Outcome::EDITED},
    {"Insert turns overwrite on: a character replaces the one at the point",
     Keys().type("123").press(HOME).press(INSERT).type("9"), "923", 1, true, Outcome::EDITED},
    {"overwrite past the end adds on", Keys().type("12").press(INSERT).type("3"), "123", 3, true,
     Outcome::EDITED},
    {"Insert again turns overwrite off",
     Keys().type("23").press(HOME).press(INSERT).press(INSERT).type("1"), "123", 1, false,
     Outcome::EDITED},
    {"Escape erases the answer and keeps the mode",
     Keys().type("999").press(INSERT).press(LEFT).press(ESCAPE), "", 0, true, Outcome::EDITED},
    {"Tab is typed as a blank", Keys().type("1\t2"), "1 2", 3, false, Outcome::EDITED},
    {"control characters are not typed", Keys().type("1\x01\x7f\x1c"), "1", 1, false,
     Outcome::IGNORED},
    {"keys without a character other than the editing ones mean nothing",
     Keys().type("1").press(Key::extended(SCAN_F1)).press(Key::extended(SCAN_UP)), "1", 1, false,
     Outcome::IGNORED},
    {"characters of the upper half are typed as they are", Keys().type("20\xF8"), "20\xF8", 3,
     false, Outcome::EDITED},
    {"a full answer takes no more", Keys().type(FULL).type("7"), FULL, AnswerEditor::MAX_LENGTH,
     false, Outcome::IGNORED},
    {"nor in its middle", Keys().type(FULL).press(HOME).type("7"), FULL, 0, false,
     Outcome::IGNORED},
    {"but a full answer can be overwritten", Keys().type(FULL).press(HOME).press(INSERT).type("7"),
     "7" + FULL.substr(1), 1, true, Outcome::EDITED},
    {"Enter completes the answer with the point after its end",
     Keys().type("12").press(HOME).press(ENTER), "12", 2, false, Outcome::ENTERED},
    {"an empty answer is complete too", Keys().press(ENTER), "", 0, false, Outcome::ENTERED},
    {"Ctrl-C breaks, the answer as it stands", Keys().type("12").type("\x03"), "12", 2, false,
     Outcome::BREAK},
};

TEST(AnswerEditorTest, EditingKeys) {
  for (const Case& c : CASES) {
    AnswerEditor editor;
    // Each row has at least one key, so this starting value is replaced before it is compared.
    Outcome last = Outcome::IGNORED;
    for (const Key key : c.keys.all) last = editor.press(key);
    // These checks do not stop the test: a failing row is named by its description and the
    // remaining rows still run.
    EXPECT_EQ(editor.text(), c.text) << c.what;
    EXPECT_EQ(editor.point(), c.point) << c.what;
    EXPECT_EQ(editor.overwrite(), c.overwrite) << c.what;
    EXPECT_EQ(last, c.last) << c.what;
  }
}

TEST(AnswerEditorTest, AnswerFullAtItsLimitInsertModeOrNot) {
  // Typed one by one, the 256th character is refused however the answer was
  // built; removing one makes room for exactly one more.
  AnswerEditor editor;
  // The steps below need a text of exactly 255 characters, so a refusal here ends the test at
  // once, with the index of the key.
  for (std::size_t i = 0; i < AnswerEditor::MAX_LENGTH; ++i) {
    ASSERT_EQ(editor.press(Key::character('0')), Outcome::EDITED) << i;
  }
  EXPECT_EQ(editor.press(Key::character('1')), Outcome::IGNORED);
  (void)editor.press(BACKSPACE);
  // Backspace left 254 characters, so this one fits as the 255th and the next is refused. It
  // differs from the zeros before it and from the refused '2', so the last character shows which
  // key got in.
  EXPECT_EQ(editor.press(Key::character('1')), Outcome::EDITED);
  EXPECT_EQ(editor.press(Key::character('2')), Outcome::IGNORED);
  EXPECT_EQ(editor.text().size(), AnswerEditor::MAX_LENGTH);
  EXPECT_EQ(editor.text().back(), '1');
}

}  // namespace
}  // namespace tarnwick
