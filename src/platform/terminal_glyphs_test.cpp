/*
 * Checks the glyph table in both its forms: without UTF-8, where boxes fall back to line-drawing
 * letters, and in a UTF-8 locale, where characters show as themselves. Both tests give a built
 * table and a list of expected glyphs to one helper. Only the UTF-8 table depends on the process
 * locale, so only that test changes it.
 */
#include "platform/terminal_glyphs.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace tarnwick {
namespace {

struct Case {
  std::uint8_t ch;
  wchar_t character;
  char line_drawing;
};

void expect_glyphs(const GlyphTable& glyphs, std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    // As an int the code prints as a number, such as c9; a std::uint8_t would print as a raw
    // character.
    SCOPED_TRACE(testing::Message() << "character 0x" << std::hex << int{c.ch});
    EXPECT_EQ(glyphs[c.ch].character, c.character);
    EXPECT_EQ(glyphs[c.ch].line_drawing, c.line_drawing);
  }
}

TEST(GlyphTableTest, WithoutUnicodeBoxesAreDrawnWithTheTerminalsLines) {
  // 0xC9 and 0xDA, double and single, must both give 'l', while e acute has no letter and stays a
  // bare "?".
  expect_glyphs(GlyphTable(false), {
                                       {'A', L'A', 0},
                                       {' ', L' ', 0},
                                       {0xC9, L'?', 'l'},  // double upper left corner
                                       {0xDA, L'?', 'l'},  // single upper left corner
                                       {0xBC, L'?', 'j'},  // double lower right corner
                                       {0xCD, L'?', 'q'},  // double horizontal
                                       {0xB3, L'?', 'x'},  // single vertical
                                       {0xCE, L'?', 'n'},  // double crossing
                                       {0xB1, L'?', 'a'},  // medium shade
                                       {0xDB, L'?', '0'},  // full block
                                       {0xF8, L'?', 'f'},  // degree
                                       {0xF1, L'?', 'g'},  // plus-minus
                                       {0x82, L'?', 0},    // e acute: no stand-in
                                       {0x01, L'?', 0},    // smiling face
                                   });
}

TEST(GlyphTableTest, InAUnicodeLocaleEveryCharacterShowsAsItself) {
  // Copied into a string, since a later setlocale call may overwrite the text that the returned
  // pointer refers to.
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  // A failed setlocale leaves the locale as it was, so the skip has nothing to restore.
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  // Built while C.UTF-8 is in force, because the constructor asks for widths then; the finished
  // table no longer needs the locale, which is put back before the checks.
  const GlyphTable glyphs(true);
  std::setlocale(LC_CTYPE, before.c_str());
  expect_glyphs(glyphs, {
                            {'A', L'A', 0},
                            {0x00, L' ', 0},
                            {0xC9, L'\u2554', 0},
                            {0xB3, L'\u2502', 0},
                            {0xDB, L'\u2588', 0},
                            {0xF8, L'\u00B0', 0},
                            {0x82, L'\u00E9', 0},
                            {0x01, L'\u263A', 0},
                        });
}

}  // namespace
}  // namespace tarnwick
