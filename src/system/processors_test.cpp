/*
 * Holds usable_cpus to the number of CPUs in this process's affinity mask, and to at least 1.
 */
#include "system/processors.h"

#include <gtest/gtest.h>
#include <sched.h>

namespace tarnwick {
namespace {

TEST(Processors, JobsZeroIsOneForEachCpuTheProcessMayUse) {
  cpu_set_t set;
  CPU_ZERO(&set);
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  EXPECT_EQ(usable_cpus(), static_cast<std::size_t>(CPU_COUNT(&set)));
  EXPECT_GE(usable_cpus(), 1U);
}

}  // namespace
}  // namespace tarnwick
