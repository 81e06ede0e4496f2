#include "text/edit_distance.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TEST(EditDistance, CountsEachKindOfSlipAsOneEdit) {
  struct Case {
    const char* a;
    const char* b;
    std::size_t distance;
  };
  for (const Case& c : {
           Case{"", "", 0},
           Case{"", "rh", 2},
           Case{"rh", "", 2},
           Case{"rh", "rh", 0},
           Case{"RH", "rh", 0},                 // letter case aside
           Case{"windchil", "windchill", 1},    // dropped
           Case{"windchilll", "windchill", 1},  // added
           Case{"windchlll", "windchill", 1},   // changed
           Case{"hr", "rh", 1},                 // neighbours swapped
           Case{"dwepoint", "dewpoint", 1},
           Case{"abc", "ca", 3},  // a swap is of neighbours, and is edited no further
           Case{"kitten", "sitting", 3},
       }) {
    EXPECT_EQ(edit_distance(c.a, c.b), c.distance) << c.a << " / " << c.b;
    EXPECT_EQ(edit_distance(c.b, c.a), c.distance) << c.b << " / " << c.a;
  }
}

}  // namespace
}  // namespace tarnwick
