#include "cli/closest_names.h"

#include <gtest/gtest.h>

#include <string_view>

namespace tarnwick {
namespace {

constexpr std::string_view COMMAND_NAMES[] = {"air-properties",       "ap", "air-stability", "as",
                                              "relative-humidity",    "rh", "windchill",     "wc",
                                              "temperature-humidity", "thi"};

TEST(ClosestNames, SuggestsWhatAMistypedCommandMeant) {
  struct Case {
    std::string_view typed;
    const char* suggestion;
  };
  for (const Case c : {
           Case{"rhh", "; did you mean rh?"},  // a letter too many
           Case{"r", "; did you mean rh?"},    // one too few
           Case{"RH", "; did you mean rh?"},   // the wrong case
           Case{"hr", "; did you mean rh?"},   // two swapped
           Case{"windchil", "; did you mean windchill?"},
           Case{"air-propreties", "; did you mean air-properties?"},
           Case{"relative_humidity", "; did you mean relative-humidity?"},
           Case{"aq", "; did you mean ap or as?"},         // as near to both
           Case{"humidity", ""},                           // too far from every name
           Case{"xyz", ""}, Case{"", ""}, Case{"rh", ""},  // a name itself
       }) {
    EXPECT_EQ(did_you_mean(c.typed, COMMAND_NAMES), c.suggestion) << c.typed;
  }
}

}  // namespace
}  // namespace tarnwick
