#include "platform/terminal_style.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TEST(CellStyleTest, PcColoursBecomeCursesColours) {
  struct Case {
    std::uint8_t attribute;
    int colors;
    short foreground, background;
    bool bold, blink, reverse;
  };
  const Case cases[] = {
      {0x07, 16, 7, 0, false, false, false},   // light grey on black
      {0x1F, 16, 15, 4, false, false, false},  // bright white on blue
      {0x17, 16, 7, 4, false, false, false},
      {0x70, 16, 0, 7, false, false, false},   // black on light grey
      {0x08, 16, 8, 0, false, false, false},   // dark grey
      {0x14, 256, 1, 4, false, false, false},  // red on blue: curses numbers them the other way
      {0x63, 16, 6, 3, false, false, false},   // cyan on brown
      {0x4E, 16, 11, 1, false, false, false},  // yellow on red
      {0x9F, 16, 15, 4, false, true, false},   // blinking
      {0x1F, 8, 7, 4, true, false, false},     // only 8 colours: bright is bold
      {0x08, 8, 0, 0, true, false, false},
      {0x17, 8, 7, 4, false, false, false},
      {0x70, 0, -1, -1, false, false, true},  // no colours: dark on light is reversed
      {0x1F, 0, -1, -1, true, false, false},
      {0x07, 0, -1, -1, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << std::hex << int{c.attribute} << " with " << std::dec << c.colors << " colours");
    const CellStyle s = cell_style(c.attribute, c.colors);
    EXPECT_EQ(s.foreground, c.foreground);
    EXPECT_EQ(s.background, c.background);
    EXPECT_EQ(s.bold, c.bold);
    EXPECT_EQ(s.blink, c.blink);
    EXPECT_EQ(s.reverse, c.reverse);
  }
}

TEST(ColorPairsTest, NumberedInOrderOfFirstUseUntilTheyRunOut) {
  ColorPairs pairs(64);  // pair 0 is the terminal's own: 63 to give
  const auto made = [&](short foreground, short background) {
    return pairs.pair_for(foreground, background);
  };
  EXPECT_EQ(made(15, 4).number, 1);
  EXPECT_TRUE(made(7, 0).is_new);
  const ColorPairs::Pair again = made(15, 4);
  EXPECT_EQ(again.number, 1);
  EXPECT_FALSE(again.is_new) << "a combination in use keeps its pair";
  short given = 3;
  for (short background = 0; background < 8; ++background) {
    for (short foreground = 0; foreground < 16; ++foreground) {
      if ((foreground == 15 && background == 4) || (foreground == 7 && background == 0)) continue;
      const ColorPairs::Pair pair = made(foreground, background);
      if (given < 64) {
        EXPECT_EQ(pair.number, given++);
        EXPECT_TRUE(pair.is_new);
      } else {
        EXPECT_EQ(pair.number, 0) << "the rest share the terminal's own colours";
        EXPECT_FALSE(pair.is_new);
      }
    }
  }
  EXPECT_EQ(made(7, 0).number, 2);
}

}  // namespace
}  // namespace tarnwick
