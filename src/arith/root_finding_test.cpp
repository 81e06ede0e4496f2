#include "arith/root_finding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace tarnwick {
namespace {

// A toy iteration of stored floats whose step is an affine function of x,
// worked out at extended precision: x_new = round(x + a + b * (x - c)). Its
// bounds over a range are the step at the two ends, as the step is monotone.
struct AffineIteration {
  Extended a;
  Extended b;
  Extended c;

  Extended step(float x) const { return a + b * (x - c); }
  float pass(float x) const { return static_cast<float>(x + step(x)); }
  std::optional<StepBounds> bounds(float lo, float hi) const {
    return StepBounds{std::min(step(lo), step(hi)), std::max(step(lo), step(hi))};
  }
};

const auto NEVER_STOPS = [](Extended) { return false; };

// A watch whose kept value is `kept`, for a lap of 2^laps values: the
// values before it are ones no run below comes near.
CycleWatch watch_keeping(float kept, int laps) {
  CycleWatch watch(-1.0F);
  for (int i = 1; i < (1 << laps) - 1; ++i) (void)watch.returned_to(-1.0F - static_cast<float>(i));
  (void)watch.returned_to(kept);
  return watch;
}

// The same run fed to two watches, one by one and in bulk, must leave them
// alike: the same answer, and afterwards the same answer to the run again.
TEST(CycleWatch, ReturnedWithinAsOneByOne) {
  struct Case {
    const char* name;
    float kept;
    int laps;
    float first;
    float stride;
    int count;
  };
  const Case cases[] = {
      {"kept ahead on the run", 1024.0F + 37 * 2.0F, 10, 1024.0F, 2.0F, 300},
      {"kept ahead between the run's values", 1024.0F + 37 * 2.0F + 1.0F, 10, 1024.0F, 2.0F, 300},
      {"kept behind the run", 1000.0F, 10, 1024.0F, 0.5F, 5000},
      {"kept on the run past the lap's end", 1024.0F + 20 * 2.0F, 3, 1024.0F, 2.0F, 300},
      {"a run going down to the kept value", 1030.0F, 8, 1100.0F, -1.0F, 300},
  };
  for (const Case& c : cases) {
    CycleWatch one = watch_keeping(c.kept, c.laps);
    CycleWatch bulk = watch_keeping(c.kept, c.laps);
    int place = 0;
    for (int i = 1; i <= c.count && place == 0; ++i) {
      if (one.returned_to(c.first + static_cast<float>(i - 1) * c.stride)) place = i;
    }
    EXPECT_EQ(bulk.returned_within(c.first, c.stride, c.count), place) << c.name;
    if (place != 0) continue;
    const auto first_return = [&](CycleWatch watch) {
      for (int i = 1; i <= 4 * c.count; ++i) {
        if (watch.returned_to(c.first + static_cast<float>((i - 1) % c.count) * c.stride)) return i;
      }
      return 0;
    };
    EXPECT_EQ(first_return(one), first_return(bulk)) << c.name;
  }
}

// Followed in bulk, a creep reaches the x and the pass that one pass after
// another reaches, and hands back where its step can no longer be proved.
TEST(FollowCreep, ReachesWhatPassByPassReaches) {
  struct Case {
    const char* name;
    AffineIteration iteration;
    float x;
  };
  const Case cases[] = {
      // 2.3 floats of 2^-13 a pass, upwards, to the end of the binade.
      {"the same step to the binade's end", {2.3_ext * 0x1p-13_ext, 0, 0}, 2000.0F},
      // A step of 7.4 floats that shrinks with x: it rounds to 7, then 6 ...
      {"a shrinking step", {7.4_ext * 0x1p-13_ext, -1e-6_ext, 1025.0_ext}, 1026.0F},
      // Down by 3.08 floats and more, to the binade's start.
      {"downwards", {-3.0_ext * 0x1p-13_ext, 1e-7_ext, 1500.0_ext}, 1100.0F},
  };
  for (const Case& c : cases) {
    const AffineIteration& it = c.iteration;
    const auto bounds = [&](float lo, float hi) { return it.bounds(lo, hi); };
    const float first = it.pass(c.x);
    CycleWatch cycle(1.0F);
    int longest = 0;
    const CreepRun run = follow_creep(bounds, NEVER_STOPS, first,
                                      static_cast<Extended>(first) - c.x, 1 << 22, cycle, longest);
    EXPECT_GT(run.passes, 100) << c.name;
    EXPECT_FALSE(run.cycled) << c.name;
    float x = first;
    for (int pass = 0; pass < run.passes; ++pass) {
      const float next = it.pass(x);
      ASSERT_EQ(next - x, first - c.x) << c.name << ": pass " << pass << " moves by another step";
      x = next;
    }
    EXPECT_EQ(run.x, x) << c.name;
    // Where it hands back, the next pass moves by another step, or the one
    // after leaves the binade.
    const float step = first - c.x;
    EXPECT_TRUE(it.pass(x) - x != step || std::ilogb(x + 2 * step) != std::ilogb(x)) << c.name;
  }
}

TEST(FollowCreep, StopsAtTheKeptValueAsTheWatchWould) {
  const AffineIteration it{4.0_ext * 0x1p-13_ext, 0, 0};
  const auto bounds = [&](float lo, float hi) { return it.bounds(lo, hi); };
  const float x = 1030.0F;
  const float step = it.pass(x) - x;
  CycleWatch cycle = watch_keeping(x + 500 * step, 10);
  int longest = 0;
  const CreepRun run = follow_creep(bounds, NEVER_STOPS, x, step, 1 << 20, cycle, longest);
  EXPECT_TRUE(run.cycled);
  EXPECT_EQ(run.passes, 500);
}

TEST(FollowCreep, NothingWhereAPassMightStop) {
  const AffineIteration it{2.0_ext * 0x1p-13_ext, 0, 0};
  const auto bounds = [&](float lo, float hi) { return it.bounds(lo, hi); };
  const auto stops_below_a_millibar = [](Extended size) { return size < 1.0_ext; };
  CycleWatch cycle(1.0F);
  int longest = 0;
  const float x = 1030.0F;
  const CreepRun run =
      follow_creep(bounds, stops_below_a_millibar, x, it.pass(x) - x, 1 << 20, cycle, longest);
  EXPECT_EQ(run.passes, 0);
  EXPECT_EQ(run.x, x);
}

TEST(Trapped, ARegionThatMapsIntoItself) {
  // x -> 1000 - 0.9 (x - 1000), flipping across 1000 and closing in: every
  // range around 1000 maps into itself, but the steps near 1000 are small.
  const AffineIteration flip{0, -1.9_ext, 1000};
  const auto bounds = [&](float lo, float hi) { return flip.bounds(lo, hi); };
  EXPECT_TRUE(trapped(bounds, NEVER_STOPS, {990.0F, 1010.0F}, 995.0F, 1 << 14));
  // A stop for steps under 1e-3 takes in the floats within 5e-4 of 1000:
  // too many to leave out.
  const auto stops_below = [](Extended size) { return size < 1e-3_ext; };
  EXPECT_FALSE(trapped(bounds, stops_below, {990.0F, 1010.0F}, 995.0F, 1 << 14));
  // A budget too small for the pieces it needs.
  EXPECT_FALSE(trapped(bounds, NEVER_STOPS, {990.0F, 1010.0F}, 995.0F, 4));
}

TEST(Trapped, NotWhereTheIterationLeaves) {
  const AffineIteration climb{1.0_ext, 0, 0};
  const auto bounds = [&](float lo, float hi) { return climb.bounds(lo, hi); };
  EXPECT_FALSE(trapped(bounds, NEVER_STOPS, {990.0F, 1010.0F}, 995.0F, 1 << 14));
  // From outside the region, nothing is said.
  const AffineIteration flip{0, -1.9_ext, 1000};
  const auto flip_bounds = [&](float lo, float hi) { return flip.bounds(lo, hi); };
  EXPECT_FALSE(trapped(flip_bounds, NEVER_STOPS, {990.0F, 1010.0F}, 1020.0F, 1 << 14));
}

}  // namespace
}  // namespace tarnwick
