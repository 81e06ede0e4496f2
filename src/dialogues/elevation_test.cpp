/*
 * Feeds typed keys to the elevation question through a memory backend, then checks the converted
 * metres and the lines left on the screen.
 */
#include "dialogues/elevation.h"

#include <gtest/gtest.h>

#include "platform/memory_backend.h"

namespace tarnwick {
namespace {

struct ElevationCase {
  const char* keys;
  float metres;
  int menus;  // how often the two menu lines were written
};

class ElevationDialogue : public testing::TestWithParam<ElevationCase> {};

TEST_P(ElevationDialogue, ReturnsMetresAfterOneBlankLine) {
  MemoryBackend keys;
  Console console(keys);
  console.clear_screen();
  keys.type(GetParam().keys);
  // The comparison is exact, so 1000 feet must give 304.800018, one float above the float nearest
  // 304.8.
  EXPECT_EQ(elevation_metres(read_elevation(console)).value(), GetParam().metres);
  const auto& lines = keys.lines();
  int menus = 0;
  for (const auto& line : lines) menus += line == "1 - Elevation Above Mean Sea Level In Feet";
  EXPECT_EQ(menus, GetParam().menus);
  ASSERT_GE(lines.size(), 5U);
  EXPECT_EQ(lines.back(), "");
  EXPECT_NE(lines[lines.size() - 2], "");
  // Counted from the end: blank line, value prompt, choice prompt, then this second menu line.
  EXPECT_EQ(lines[lines.size() - 4], "2 - Elevation Above Mean Sea Level In Meters");
}

// A choice of 1.5 passes and reads 300 as metres. In the last case the choices 3 and empty are
// both refused, so 1 is reached on the third menu.
INSTANTIATE_TEST_SUITE_P(Answers, ElevationDialogue,
                         testing::Values(ElevationCase{"1\n1000\n", 304.800018F, 1},
                                         ElevationCase{"2\n300\n", 300.0F, 1},
                                         ElevationCase{"1.5\n300\n", 300.0F, 1},
                                         ElevationCase{"2\n-50\n", -50.0F, 1},
                                         ElevationCase{"0\n5\n2\n7\n", 7.0F, 2},
                                         ElevationCase{"3\n5\n\n5\n1\n0\n", 0.0F, 3}));

}  // namespace
}  // namespace tarnwick
