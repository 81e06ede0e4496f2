// The stored images are exactly what the encoder makes of the screen layouts,
// so a changed layout cannot go unnoticed until the images are re-derived.
#include <gtest/gtest.h>

#include <stdexcept>

#include "shell/screen_encoder.h"
#include "shell/screen_image.h"
#include "shell/screen_layout.h"

namespace tarnwick {
namespace {

struct StoredCase {
  const char* name;
  const ScreenImage* image;
  ScreenLayout (*layout)();
};

const StoredCase STORED[] = {{"title", &TITLE_SCREEN, title_layout},
                             {"menu", &MENU_SCREEN, menu_layout}};

TEST(StoredScreens, DecodeToTheirLayouts) {
  for (const StoredCase& c : STORED) {
    SCOPED_TRACE(c.name);
    const ScreenLayout layout = c.layout();
    const auto decoded = decode_screen_image(*c.image);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->row, layout.row);
    EXPECT_EQ(decoded->column, layout.column);
    EXPECT_EQ(decoded->width, layout.width);
    EXPECT_EQ(decoded->height, layout.height);
    EXPECT_EQ(decoded->cells, layout.cells);
  }
}

TEST(StoredScreens, AreWhatTheEncoderMakesOfTheirLayouts) {
  for (const StoredCase& c : STORED) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> encoded = encode_screen_image(c.layout());
    EXPECT_TRUE(
        std::equal(encoded.begin(), encoded.end(), c.image->bytes.begin(), c.image->bytes.end()))
        << "re-derive the images with tools/encode_screens";
  }
}

TEST(StoredScreens, CreditLinesFitTheTitleBox) {
  for (const std::string_view credit : TITLE_CREDITS) {
    EXPECT_FALSE(credit.empty());
    EXPECT_LE(credit.size(), 26U) << credit;
  }
}

TEST(ScreenEncoder, CodesTheMarkerValueAndLongRunsAndKeepsLiteralStretches) {
  ScreenLayout layout;
  layout.row = 2;
  layout.column = 3;
  layout.width = 70;
  layout.height = 4;
  layout.cells.assign(280, Cell{' ', 0x70});
  layout.at(2, 3) = Cell{0x00, 0x1F};  // a character equal to the marker
  layout.at(5, 72) = Cell{'x', 0x08};
  layout.literal_characters.push_back({2, 4, 6});
  const std::vector<std::uint8_t> block = encode_screen_image(layout);
  const auto decoded = decode_screen_image(ScreenImage{block});
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->cells, layout.cells);
  EXPECT_EQ(decoded->row, 2);
  EXPECT_EQ(decoded->column, 3);
  // The marker; 0 as a run of one; three blanks one by one; 275 blanks as
  // runs of 255 and 20; 'x'.
  const std::size_t characters = static_cast<std::size_t>(block[6] | block[7] << 8);
  EXPECT_EQ(characters, 2 + 3 + 3 + 3 + 3 + 1U);

  layout.at(4, 4).attr = 0x80;
  EXPECT_THROW(encode_screen_image(layout), std::invalid_argument);
}

}  // namespace
}  // namespace tarnwick
