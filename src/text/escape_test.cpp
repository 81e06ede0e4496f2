#include "text/escape.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "text/utf8.h"

namespace tarnwick {
namespace {

TEST(EscapeControls, ControlsAndBytesThatAreNoCharacterAreEscaped) {
  struct Case {
    std::string text;
    const char* shown;
  };
  for (const Case& c : {
           Case{"", ""},
           Case{"68F, 20 C", "68F, 20 C"},
           // C0, with the common ones by name, and DEL.
           Case{"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
           Case{std::string("a\0b", 3), "a\\x00b"},
           Case{"line\nnext\r\n\tend\x07\x1f", "line\\nnext\\r\\n\\tend\\x07\\x1f"},
           Case{"rub\x7fout", "rub\\x7fout"},
           // A backslash is escaped, so that "\x1b" as typed reads back as typed.
           Case{"C:\\x1b", "C:\\\\x1b"},
           // C1 as UTF-8 (U+0080, U+0085, U+009B CSI, U+009F): both bytes.
           Case{"\xc2\x80\xc2\x85\xc2\x9b"
                "2J\xc2\x9f",
                "\\xc2\\x80\\xc2\\x85\\xc2\\x9b2J\\xc2\\x9f"},
           // C1 as bytes that are no UTF-8, and other bytes that are none.
           Case{"\x9b"
                "2J\x85",
                "\\x9b2J\\x85"},
           Case{"\xff\xfe\xc0\xaf\xed\xa0\x80", "\\xff\\xfe\\xc0\\xaf\\xed\\xa0\\x80"},
           Case{"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
           // A character cut short: at the end, or before another character.
           Case{"20\xc2", "20\\xc2"},
           Case{"\xe2\x82", "\\xe2\\x82"},
           Case{"\xe2\x82"
                "a\xf0\x9f\x98",
                "\\xe2\\x82a\\xf0\\x9f\\x98"},
           Case{"\xe2\x82\xc3\xa9", "\\xe2\\x82\xc3\xa9"},
           // Characters beyond ASCII stay, the first after the C1 controls too.
           Case{"68\xc2\xb0"
                "F caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8c\xa7 \xc2\xa0",
                "68\xc2\xb0"
                "F caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8c\xa7 \xc2\xa0"},
       }) {
    EXPECT_EQ(escape_controls(c.text), c.shown) << c.shown;
  }
}

// Whatever the bytes, what is shown is UTF-8 without a control character,
// and reads back as the bytes.
TEST(EscapeControls, EveryPairOfBytesShowsPrintableAndReadsBack) {
  const auto printable = [](std::string_view shown) {
    for (std::size_t i = 0; i < shown.size();) {
      const auto c = static_cast<unsigned char>(shown[i]);
      const std::size_t length = utf8_length(shown.substr(i));
      if (length == 0 || c < 0x20 || c == 0x7f ||
          (c == 0xc2 && static_cast<unsigned char>(shown[i + 1]) < 0xa0)) {
        return false;
      }
      i += length;
    }
    return true;
  };
  const auto read_back = [](std::string_view shown) {
    std::string bytes;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      if (shown[i] != '\\') {
        bytes += shown[i];
        continue;
      }
      const char e = shown[++i];
      if (e == 'x') {
        bytes += static_cast<char>(std::stoi(std::string(shown.substr(i + 1, 2)), nullptr, 16));
        i += 2;
      } else {
        bytes += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
      }
    }
    return bytes;
  };
  for (const std::string tail : {"", "a", "\xa9"}) {
    for (int a = 0; a < 256; ++a) {
      for (int b = 0; b < 256; ++b) {
        const std::string text = std::string{static_cast<char>(a), static_cast<char>(b)} + tail;
        const std::string shown = escape_controls(text);
        ASSERT_TRUE(printable(shown)) << shown;
        ASSERT_EQ(read_back(shown), text) << shown;
      }
    }
  }
}

}  // namespace
}  // namespace tarnwick
