/*
 * Checks that bytes as a terminal sends them become the right PC keys. A table pairs inputs with
 * expected keys, and each row gets a fresh decoder, because a decoder carries unfinished bytes and
 * a remembered CR from one call to the next. Later tests split sequences over several reads,
 * supply a terminal's own sequences and switch UTF-8 off. Checks on waiting bytes come before any
 * flush, which would take them as they stand.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarnwick {
namespace {

// The flush stands for the escape delay running out; without it a trailing ESC would stay pending
// and give no key.
std::vector<Key> decode_all(KeyDecoder& decoder, std::string_view bytes) {
  std::vector<Key> keys;
  decoder.feed(bytes, keys);
  decoder.flush(keys);
  return {keys.begin(), keys.end()};
}

// The cast keeps bytes above 127 positive where char is signed: '\x82' becomes 130, not -126.
Key ch(char c) { return Key::character(static_cast<std::uint8_t>(c)); }
Key ext(int scan) { return Key::extended(static_cast<std::uint8_t>(scan)); }

TEST(KeyDecoderTest, WhatTerminalsSendBecomesThePcKeys) {
  struct Case {
    const char* name;
    std::string_view bytes;
    std::vector<Key> keys;
  };
  // Some literals are split because a hex escape swallows every hex digit after it: ESC followed
  // directly by the letter a would read as one escape. The number after a semicolon is one plus
  // Shift 1, Alt 2 and Ctrl 4, so ESC [ 15 ; 5 ~ is Ctrl with F5, scan code 98.
  const Case cases[] = {
      {"digits and letters", "3y", {ch('3'), ch('y')}},
      {"Enter as CR or LF", "\r\n\r\n", {ch(13), ch(13)}},
      {"LF alone", "\n", {ch(13)}},
      {"Backspace as DEL or BS", "\x7f\b", {ch(8), ch(8)}},
      {"Ctrl-C stays a key", "\x03", {ch(3)}},
      {"Tab", "\t", {ch(9)}},
      {"a lone Escape", "\x1b", {ch(27)}},
      {"F1 to F4 in either form",
       "\x1bOP\x1b[11~\x1bOS\x1b[[A",
       {ext(59), ext(59), ext(62), ext(59)}},
      {"F5 to F12",
       "\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~",
       {ext(63), ext(64), ext(68), ext(133), ext(134)}},
      {"F keys with Shift, Ctrl, Alt",
       "\x1b[1;2P\x1b[15;5~\x1b[24;3~\x1b[23;2~",
       {ext(84), ext(98), ext(140), ext(135)}},
      {"cursor keys, normal and application mode",
       "\x1b[A\x1bOB\x1b[C\x1bOD",
       {ext(72), ext(80), ext(77), ext(75)}},
      {"Home and End in their forms",
       "\x1b[H\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
       {ext(71), ext(79), ext(71), ext(79), ext(71), ext(79)}},
      {"Insert, Delete, PageUp, PageDown",
       "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
       {ext(82), ext(83), ext(73), ext(81)}},
      {"Ctrl with cursor and editing keys",
       "\x1b[1;5D\x1b[1;5C\x1b[3;5~\x1bOa",
       {ext(115), ext(116), ext(147), ext(141)}},
      {"Shift with a cursor key is the key", "\x1b[1;2A\x1b[a", {ext(72), ext(72)}},
      {"Alt with a cursor key", "\x1b[1;3B", {ext(160)}},
      {"Shift-Tab", "\x1b[Z", {ext(15)}},
      {"Alt with letters and digits",
       "\x1b"
       "a\x1bZ\x1bm\x1b"
       "1\x1b"
       "0",
       {ext(30), ext(44), ext(50), ext(120), ext(129)}},
      {"Alt with Backspace and Enter", "\x1b\x7f\x1b\r", {ext(14), ext(28)}},
      {"Alt with [ and O, nothing after", "\x1b[", {ext(26)}},
      {"Escape, then Escape", "\x1b\x1b", {ch(27), ch(27)}},
      {"Escape before a control key", "\x1b\x03", {ch(27), ch(3)}},
      {"keypad in application mode",
       "\x1bOp\x1bOy\x1bOn\x1bOM",
       {ch('0'), ch('9'), ch('.'), ch(13)}},
      {"sequences nobody asked for are dropped", "\x1b[?1;2c\x1b[200~x\x1b[99~", {ch('x')}},
      {"a sequence broken off by a control byte", "\x1b[1\x03", {ch(3)}},
      {"UTF-8 typed in: the code page character", "\xc3\xa9\xe2\x95\x90", {ch('\x82'), ch('\xcd')}},
      {"characters the screen cannot show are dropped",
       "\xe2\x82\xac"
       "5\xff",
       {ch('5')}},
      {"a cut UTF-8 character is dropped",
       "\xc3"
       "5",
       {ch('5')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder decoder;
    EXPECT_EQ(decode_all(decoder, c.bytes), c.keys);
  }
}

TEST(KeyDecoderTest, AnUnfinishedSequenceWaitsForTheRest) {
  for (const std::string_view bytes : {"\x1b", "\x1b[", "\x1b[1;", "\x1bO", "\x1b[[", "\xe2\x95"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(bytes)));
    KeyDecoder decoder;
    std::vector<Key> keys;
    decoder.feed(bytes, keys);
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(decoder.pending());
  }
  // The rest arrives in a later read.
  KeyDecoder decoder;
  std::vector<Key> keys;
  // The 7 is a key at once while ESC [ 1 waits; "5~" completes F5 (63) and leaves E2 waiting, and
  // 95 90 completes the double horizontal line, 0xCD in the code page.
  decoder.feed("7\x1b[1", keys);
  decoder.feed("5~\xe2", keys);
  decoder.feed("\x95\x90", keys);
  EXPECT_FALSE(decoder.pending());
  EXPECT_EQ(std::vector<Key>(keys.begin(), keys.end()),
            (std::vector<Key>{ch('7'), ext(63), ch('\xcd')}));
}

TEST(KeyDecoderTest, TheTerminalsOwnSequencesComeFirst) {
  // A terminal whose F1 is ESC [ M, and whose Home is ESC [ 1 ~ and F5 ESC [ 1 5 ~.
  KeyDecoder decoder({{"\x1b[M", ext(59)}, {"\x1b[1~", ext(71)}, {"\x7f", ext(1)}});
  // ESC [ 1 5 ~ must still give F5 although it shares its start with the described Home, and DEL
  // stays Backspace although the description gives it another key.
  EXPECT_EQ(decode_all(decoder, "\x1b[M\x1b[15~\x7f"), (std::vector<Key>{ext(59), ext(63), ch(8)}));
  std::vector<Key> keys;
  decoder.feed("\x1b[", keys);
  EXPECT_TRUE(decoder.pending());
}

TEST(KeyDecoderTest, WithoutUtf8EachHighByteIsLatin1) {
  KeyDecoder decoder({}, false);
  // Latin-1 E9 is e acute, 0x82 in the code page, and B0 is the degree sign, 0xF8. Read as UTF-8,
  // E9 would be the start of a longer character.
  EXPECT_EQ(decode_all(decoder, "\xe9\xb0"), (std::vector<Key>{ch('\x82'), ch('\xf8')}));
}

}  // namespace
}  // namespace tarnwick
