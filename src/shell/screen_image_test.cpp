/*
 * Checks the decoding and painting of stored screen images, mostly on small blocks built by hand.
 * header, stream, text and join assemble a block, decode runs it, and characters_of and
 * attributes_of pull one byte per cell back out for comparison. Parameterised tests cover the
 * stream methods and the malformed blocks. The Painting fixture starts from a screen filled with a
 * cell that the images do not contain, so painted and untouched cells can be told apart. The last
 * tests pin the layout of the two built-in screens.
 */
#include "shell/screen_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "platform/memory_backend.h"

namespace tarnwick {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The fifth byte is 0, meaning no translation table, so the character stream follows at once. A
// test that wants a table sets that byte itself.
Bytes header(int row, int column, int width, int height) {
  return {static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column),
          static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(height), 0};
}

// A stream: its method, its little-endian length and the coded bytes.
Bytes stream(std::uint8_t method, const Bytes& data) {
  // The length is taken from the data and so is true by construction. Cases that need a false or
  // cut length spell out the bytes or shorten the block afterwards.
  Bytes out{method, static_cast<std::uint8_t>(data.size() & 0xFF),
            static_cast<std::uint8_t>(data.size() >> 8)};
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// A string literal passed here ends at its first zero byte, so expected values that contain 0 are
// written as Bytes lists instead.
Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// ScreenImage only views the bytes, so block must live through the call. A temporary from join
// does, and the decoded cells are a vector of their own.
std::optional<DecodedImage> decode(const Bytes& block) {
  return decode_screen_image(ScreenImage{block});
}

Bytes characters_of(const DecodedImage& image) {
  Bytes out;
  for (const Cell& cell : image.cells) out.push_back(cell.ch);
  return out;
}

Bytes attributes_of(const DecodedImage& image) {
  Bytes out;
  for (const Cell& cell : image.cells) out.push_back(cell.attr);
  return out;
}

struct StreamCase {
  const char* name;
  Bytes coded;     // one whole stream, method and length included
  Bytes expected;  // the values it gives
};

class StreamDecoding : public testing::TestWithParam<StreamCase> {};

// Each case is decoded both as the character stream and as the attribute
// stream of an image of exactly as many cells as the values it should give.
TEST_P(StreamDecoding, GivesTheValuesInRowOrder) {
  const StreamCase& c = GetParam();
  const int values = static_cast<int>(c.expected.size());
  // Finds the widest row of at most 80 cells that divides the values evenly, because the decoder
  // demands exactly width x height values. 255 values give 51 x 5; up to 80 values make a single
  // row. The expected values must not be empty, as width would then start as a zero divisor.
  int width = std::min(values, Screen::COLUMNS);
  while (values % width != 0) --width;
  const int height = values / width;
  // A stored stream of the right length fills the other byte of the cells, so a failure points to
  // the coded stream.
  const Bytes plain = stream(0, Bytes(c.expected.size(), 0x07));

  const auto as_characters = decode(join({header(1, 1, width, height), c.coded, plain}));
  ASSERT_TRUE(as_characters);
  EXPECT_EQ(characters_of(*as_characters), c.expected);

  // Here the coded stream comes second, so it is found only if decoding the first one moved the
  // offset to its exact end.
  const auto as_attributes = decode(join({header(1, 1, width, height), plain, c.coded}));
  ASSERT_TRUE(as_attributes);
  EXPECT_EQ(attributes_of(*as_attributes), c.expected);
}

// In the marker_pair case AAh BBh is the marker: AAh BBh 2 c gives two c's, while AAh before d,
// the lone BBh and the AAh at the very end are plain values. A run with count 0 gives nothing but
// still uses up its value byte, so z never appears. In high_bit_runs, FFh 2 gives 7Fh twice.
INSTANTIATE_TEST_SUITE_P(
    Methods, StreamDecoding,
    testing::Values(
        StreamCase{"stored", stream(0, text("AB\xCD")), text("AB\xCD")},
        StreamCase{"high_bit_runs", stream(1, {0x80 + 'A', 3, 'B', 0xFF, 2}), text("AAAB\x7F\x7F")},
        StreamCase{"high_bit_count_zero", stream(1, {'x', 0xC1, 0, 'y'}), text("xy")},
        StreamCase{"single_marker_zero", stream(2, {0x00, 0x00, 0x00, 3, '-', 'x', 0x00, 1, 0xCD}),
                   text("---x\xCD")},
        StreamCase{"single_marker_gives_the_marker_value",
                   stream(2, {0x00, 0x00, 0x00, 2, 0x00, 'a'}), Bytes{0, 0, 'a'}},
        StreamCase{"single_marker_count_zero", stream(2, {0x00, 0x00, 'p', 0x00, 0, 'z', 'q'}),
                   text("pq")},
        StreamCase{"single_marker_other_byte", stream(2, {0xFF, 0x00, 'a', 0xFF, 2, 'b', 0x00}),
                   Bytes{'a', 'b', 'b', 0}},
        StreamCase{"marker_pair",
                   stream(2, {0xAA, 0xBB, 0xAA, 0xBB, 2, 'c', 0xAA, 'd', 0xBB, 0xAA}),
                   Bytes{'c', 'c', 0xAA, 'd', 0xBB, 0xAA}},
        StreamCase{"marker_pair_count_zero", stream(2, {0xAA, 0xBB, 0xAA, 0xBB, 0, 'z', 'q'}),
                   text("q")},
        StreamCase{"method_above_two_is_marker_runs", stream(7, {'#', 0x00, '#', 4, '=', '!'}),
                   text("====!")},
        StreamCase{"longest_run", stream(2, {0x00, 0x00, 0x00, 255, ' '}), Bytes(255, ' ')}),
    [](const testing::TestParamInfo<StreamCase>& param) { return std::string(param.param.name); });

TEST(ScreenImageDecoding, KeepsTheHeaderAndPutsTheValuesInRowOrder) {
  // The run of four crosses a row end: three A's fill the first row and the fourth opens the
  // second, since runs take no notice of the width.
  const auto image = decode(join(
      {header(3, 5, 3, 2), stream(1, {0x80 + 'A', 4, 'B', 'C'}), stream(0, {1, 2, 3, 4, 5, 6})}));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->row, 3);
  EXPECT_EQ(image->column, 5);
  EXPECT_EQ(image->width, 3);
  EXPECT_EQ(image->height, 2);
  EXPECT_EQ(characters_of(*image), text("AAAABC"));
  EXPECT_EQ(attributes_of(*image), (Bytes{1, 2, 3, 4, 5, 6}));
}

TEST(ScreenImageDecoding, TranslationTableStandsForCodesOneToTwenty) {
  Bytes table;
  // Code 1 becomes C0h, code 2 C1h and code 20 D3h. Codes 0 and 21 lie just outside the table and
  // must come through unchanged.
  for (std::uint8_t k = 0; k < 20; ++k) table.push_back(static_cast<std::uint8_t>(0xC0 + k));
  // Any flag other than 0 announces a table, so the lowest and the highest such values are tried.
  for (const std::uint8_t flag : {std::uint8_t{1}, std::uint8_t{0xFF}}) {
    Bytes head = header(1, 1, 6, 1);
    head[4] = flag;
    // Four of these values lie between 1 and 20, so a translation applied to attributes by mistake
    // would show.
    const Bytes attributes{1, 2, 3, 20, 21, 0};
    const auto image =
        decode(join({head, table, stream(0, {0, 1, 2, 20, 21, 'A'}), stream(0, attributes)}));
    ASSERT_TRUE(image) << "flag " << int{flag};
    EXPECT_EQ(characters_of(*image), (Bytes{0, 0xC0, 0xC1, 0xD3, 21, 'A'}));
    EXPECT_EQ(attributes_of(*image), attributes) << "attributes are not translated";
  }
}

TEST(ScreenImageDecoding, AcceptsTheEdgesOfTheScreenAndIgnoresBytesAfterTheStreams) {
  // A single cell in the bottom right corner: 25 + 1 - 1 and 80 + 1 - 1 are just within the
  // limits.
  EXPECT_TRUE(decode(join({header(25, 80, 1, 1), stream(0, text("A")), stream(0, {7})})));
  // Eight runs of 250 make 2000 values, exactly 80 x 25. A0h stands for a run of spaces and 87h
  // for a run of attribute 07h.
  EXPECT_TRUE(decode(join({header(1, 1, 80, 25),
                           stream(1, {0xA0, 250, 0xA0, 250, 0xA0, 250, 0xA0, 250, 0xA0, 250, 0xA0,
                                      250, 0xA0, 250, 0xA0, 250}),
                           stream(1, {0x87, 250, 0x87, 250, 0x87, 250, 0x87, 250, 0x87, 250, 0x87,
                                      250, 0x87, 250, 0x87, 250})})));
  EXPECT_TRUE(decode(
      join({header(1, 1, 2, 1), stream(0, text("AB")), stream(0, {7, 7}), text("left over")})));
}

struct MalformedCase {
  const char* name;
  Bytes block;
};

class MalformedImages : public testing::TestWithParam<MalformedCase> {};

// The block is tried both ways: decoding must give nothing, and painting must leave the cells and
// the paint count as they were.
TEST_P(MalformedImages, AreRefusedAndPaintNothing) {
  const MalformedCase& c = GetParam();
  EXPECT_FALSE(decode(c.block));

  MemoryBackend keys;
  Console console(keys);
  console.screen().cells.fill(Cell{0xFE, 0x4E});
  const Screen before = console.screen();
  paint_screen(console, ScreenImage{c.block}, 0, 0);
  EXPECT_EQ(console.screen().cells, before.cells);
  EXPECT_EQ(keys.paint_count(), 0);
}

// Together these make a valid block of 15 bytes, five in each part, for two cells. The cases below
// cut, replace or leave out a part.
const Bytes GOOD_HEADER = header(1, 1, 2, 1);
const Bytes GOOD_CHARACTERS = stream(0, text("AB"));
const Bytes GOOD_ATTRIBUTES = stream(0, {7, 7});

// Works on its own copy, so the shared constants stay whole. The size must not exceed the block's,
// or resize would add zeros instead of cutting.
Bytes cut(Bytes block, std::size_t size) {
  block.resize(size);
  return block;
}

// Cutting at 8 leaves a stream header with none of its two values, and at 12 two bytes of the
// attribute stream's header. In length_beyond_the_block the length reads 256 with 7 bytes left.
// The cut translation table has 19 of its 20 bytes. 80 x 77 is 6160 cells, above the limit of
// 6130, and is refused before a stream is read.
INSTANTIATE_TEST_SUITE_P(
    Refused, MalformedImages,
    testing::Values(
        MalformedCase{"empty_block", {}}, MalformedCase{"header_cut", cut(GOOD_HEADER, 4)},
        MalformedCase{"header_only", GOOD_HEADER},
        MalformedCase{"stream_header_cut_after_method", join({GOOD_HEADER, {0}})},
        MalformedCase{"stream_header_cut_in_length", join({GOOD_HEADER, {0, 2}})},
        MalformedCase{"stream_shorter_than_its_length",
                      cut(join({GOOD_HEADER, GOOD_CHARACTERS}), 8)},
        MalformedCase{"length_beyond_the_block",
                      join({GOOD_HEADER, {0, 0x00, 0x01}, text("AB"), GOOD_ATTRIBUTES})},
        MalformedCase{"attribute_stream_missing", join({GOOD_HEADER, GOOD_CHARACTERS})},
        MalformedCase{"attribute_stream_cut",
                      cut(join({GOOD_HEADER, GOOD_CHARACTERS, GOOD_ATTRIBUTES}), 12)},
        MalformedCase{"too_few_characters",
                      join({GOOD_HEADER, stream(0, text("A")), GOOD_ATTRIBUTES})},
        MalformedCase{"too_many_characters",
                      join({GOOD_HEADER, stream(0, text("ABC")), GOOD_ATTRIBUTES})},
        MalformedCase{"too_few_attributes", join({GOOD_HEADER, GOOD_CHARACTERS, stream(0, {7})})},
        MalformedCase{"high_bit_run_past_the_end",
                      join({GOOD_HEADER, stream(1, {0xC1, 3}), GOOD_ATTRIBUTES})},
        MalformedCase{"high_bit_run_without_count",
                      join({GOOD_HEADER, stream(1, {'A', 0xC1}), GOOD_ATTRIBUTES})},
        MalformedCase{"marker_runs_without_marker",
                      join({GOOD_HEADER, stream(2, {}), GOOD_ATTRIBUTES})},
        MalformedCase{"marker_runs_with_half_a_marker",
                      join({GOOD_HEADER, stream(2, {0x00}), GOOD_ATTRIBUTES})},
        MalformedCase{"marker_without_count_and_value",
                      join({GOOD_HEADER, stream(2, {0x00, 0x00, 'A', 0x00, 1}), GOOD_ATTRIBUTES})},
        MalformedCase{
            "marker_pair_without_value",
            join({GOOD_HEADER, stream(2, {0xAA, 0xBB, 'A', 0xAA, 0xBB, 1}), GOOD_ATTRIBUTES})},
        MalformedCase{"marker_run_past_the_end",
                      join({GOOD_HEADER, stream(2, {0x00, 0x00, 0x00, 3, 'A'}), GOOD_ATTRIBUTES})},
        MalformedCase{"translation_table_cut", join({{1, 1, 2, 1, 1}, Bytes(19, 0x41)})},
        MalformedCase{"more_cells_than_the_buffer",
                      join({header(1, 1, 80, 77), stream(1, Bytes{0xA0, 255, 0xA0, 255}),
                            stream(1, Bytes{0x87, 255, 0x87, 255})})},
        MalformedCase{"past_the_last_row", join({header(25, 1, 2, 2), stream(0, text("ABCD")),
                                                 stream(0, {7, 7, 7, 7})})},
        MalformedCase{"past_the_last_column",
                      join({header(1, 80, 2, 1), GOOD_CHARACTERS, GOOD_ATTRIBUTES})},
        MalformedCase{"stored_row_zero",
                      join({header(0, 1, 2, 1), GOOD_CHARACTERS, GOOD_ATTRIBUTES})},
        MalformedCase{"stored_column_zero",
                      join({header(1, 0, 2, 1), GOOD_CHARACTERS, GOOD_ATTRIBUTES})}),
    [](const testing::TestParamInfo<MalformedCase>& param) {
      // The name becomes part of the test's name, so it must be unique within the list.
      return std::string(param.param.name);
    });

// The control for the cases above: if the unspoilt block did not decode, their refusals would
// prove nothing.
TEST(ScreenImageDecoding, TheGoodBlockOfTheMalformedCasesDecodes) {
  EXPECT_TRUE(decode(join({GOOD_HEADER, GOOD_CHARACTERS, GOOD_ATTRIBUTES})));
}

class Painting : public testing::Test {
 protected:
  // Colours and cursor get distinct values, so that a paint that moved or reset them would be
  // noticed.
  Painting() {
    // Every cell unlike anything an image holds, so a painted cell shows.
    console.screen().cells.fill(Cell{0xFE, 0x4E});
    console.set_colors(14, 5, 2);
    console.locate(13, 41);
  }

  // Must stay before console, which is constructed from it: members are initialised in the order
  // of their declaration.
  MemoryBackend keys;
  Console console{keys};
};

TEST_F(Painting, MenuAtTheStoredPositionChangesEveryCellAndLeavesCursorAndColours) {
  // A copy, since the console's own screen is about to be painted over.
  const Screen before = console.screen();
  paint_screen(console, MENU_SCREEN, 0, 0);
  const Screen& after = console.screen();
  const auto decoded = decode_screen_image(MENU_SCREEN);
  ASSERT_TRUE(decoded);
  ASSERT_EQ(decoded->cells.size(), 2000U);
  for (std::size_t i = 0; i < after.cells.size(); ++i) {
    // The first check shows that the cell was painted at all, the second that it got the right
    // content. The image covers the full screen, so one index serves both.
    ASSERT_NE(after.cells[i], before.cells[i]) << "cell " << i;
    ASSERT_EQ(after.cells[i], decoded->cells[i]) << "cell " << i;
  }
  EXPECT_EQ(after.cursor_row, 13);
  EXPECT_EQ(after.cursor_column, 41);
  EXPECT_EQ(after.foreground, 14);
  EXPECT_EQ(after.background, 5);
  EXPECT_EQ(after.border, 2);
  // The whole image counts as one paint, not one for each row or cell.
  EXPECT_EQ(keys.paint_count(), 1);
}

TEST_F(Painting, StoredImagesAtRowOneColumnOneAsAtTheirStoredPosition) {
  for (const ScreenImage* image : {&TITLE_SCREEN, &MENU_SCREEN}) {
    paint_screen(console, *image, 0, 0);
    const Screen stored = console.screen();
    // Wipes the first painting; otherwise the second could paint nothing and the comparison would
    // still hold.
    console.screen().cells.fill(Cell{0xFE, 0x4E});
    paint_screen(console, *image, 1, 1);
    EXPECT_EQ(console.screen().cells, stored.cells);
  }
}

// The arguments given to paint_screen, and the screen position where the top-left cell must then
// appear.
struct PositionCase {
  int row_argument;
  int column_argument;
  int top;
  int left;
};

TEST_F(Painting, ZeroTakesTheStoredRowOrColumnAndOnlyTheImageRectangleChanges) {
  const Bytes block = join({header(3, 5, 2, 2), stream(0, text("ABCD")), stream(0, {1, 2, 3, 4})});
  // Each 0 is replaced by the stored 3 or 5 independently of the other argument. 24, 79 is the
  // last place a 2 x 2 image fits, ending at row 25, column 80.
  const PositionCase cases[] = {
      {0, 0, 3, 5}, {10, 0, 10, 5}, {0, 20, 3, 20}, {10, 20, 10, 20}, {24, 79, 24, 79}};
  for (const PositionCase& c : cases) {
    console.screen().cells.fill(Cell{0xFE, 0x4E});
    paint_screen(console, ScreenImage{block}, c.row_argument, c.column_argument);
    const Screen& screen = console.screen();
    SCOPED_TRACE(testing::Message() << "painted at " << c.row_argument << "," << c.column_argument);
    EXPECT_EQ(screen.at(c.top, c.left), (Cell{'A', 1}));
    EXPECT_EQ(screen.at(c.top, c.left + 1), (Cell{'B', 2}));
    EXPECT_EQ(screen.at(c.top + 1, c.left), (Cell{'C', 3}));
    EXPECT_EQ(screen.at(c.top + 1, c.left + 1), (Cell{'D', 4}));
    int unchanged = 0;
    for (const Cell& cell : screen.cells) unchanged += cell == Cell{0xFE, 0x4E} ? 1 : 0;
    // The image has four cells and none equals the filler, so exactly 1996 must remain; one more
    // would mean a cell left out, one fewer a stray write.
    EXPECT_EQ(unchanged, 2000 - 4);
  }
}

TEST_F(Painting, AnImageThatWouldRunOffTheScreenThereIsNotPainted) {
  const Bytes block = join({header(1, 1, 2, 2), stream(0, text("ABCD")), stream(0, {1, 2, 3, 4})});
  // The block itself is valid, so it is the check of the requested position that refuses. At 25, 1
  // the second row would be row 26. Negative values are not 0 and so do not fall back to the
  // stored position. The last two pairs mix a bad value with a stored one.
  const int positions[][2] = {{25, 1}, {1, 80}, {25, 80}, {-1, 1}, {1, -3}, {26, 0}, {0, 81}};
  for (const auto& at : positions) {
    paint_screen(console, ScreenImage{block}, at[0], at[1]);
    for (const Cell& cell : console.screen().cells) {
      ASSERT_EQ(cell, (Cell{0xFE, 0x4E})) << "painted at " << at[0] << "," << at[1];
    }
  }
  EXPECT_EQ(keys.paint_count(), 0);
}

// The total is 5 header bytes, two stream headers of 3 and both coded lengths: 11 + 424 + 160 =
// 595 for the menu.
struct StoredBlockCase {
  const char* name;
  const ScreenImage* image;
  std::size_t total;
  std::size_t character_length;
  std::size_t attribute_length;
};

TEST(StoredScreens, HeaderMethodsAndLengths) {
  const StoredBlockCase cases[] = {{"menu", &MENU_SCREEN, 595, 424, 160},
                                   {"title", &TITLE_SCREEN, 323, 242, 70}};
  for (const StoredBlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::span<const std::uint8_t> bytes = c.image->bytes;
    ASSERT_EQ(bytes.size(), c.total);
    // Row 1, column 1, 80 columns, 25 rows and no translation table.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 5), (Bytes{1, 1, 0x50, 0x19, 0}));
    EXPECT_EQ(bytes[5], 2) << "characters in marker runs";
    EXPECT_EQ(static_cast<std::size_t>(bytes[6] | bytes[7] << 8), c.character_length);
    EXPECT_EQ(bytes[8], 0x00) << "single-byte marker 0";
    EXPECT_EQ(bytes[9], 0x00);
    // The attribute stream starts after the 5-byte header, the 3-byte stream header and the coded
    // characters: at 8 + 424 = 432 for the menu.
    const std::size_t attributes = 8 + c.character_length;
    EXPECT_EQ(bytes[attributes], 1) << "attributes in high-bit runs";
    EXPECT_EQ(static_cast<std::size_t>(bytes[attributes + 1] | bytes[attributes + 2] << 8),
              c.attribute_length);
    // The second stream must end exactly at the block's end. The decoder would ignore extra bytes,
    // so decoding alone could not show them.
    EXPECT_EQ(attributes + 3 + c.attribute_length, c.total);
  }
}

TEST(StoredScreens, MenuCharactersStartWith252Spaces) {
  const auto menu = decode_screen_image(MENU_SCREEN);
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->cells.size(), 2000U);
  // Three full rows of 80 and twelve more columns make 252 cells, so index 252 is the thirteenth
  // cell of row 4.
  for (std::size_t i = 0; i < 252; ++i) ASSERT_EQ(menu->cells[i].ch, ' ') << "cell " << i;
  EXPECT_EQ(menu->cells[252].ch, 0xC9) << "the frame's corner at row 4, column 13";
}

}  // namespace
}  // namespace tarnwick
