// The Air Properties worked example through the built program, its keys fed
// through a pipe and its transcript read back.
#include <gtest/gtest.h>

#include <string>

#include "program_run.h"
#include "worked_examples.h"

namespace {

using tarnwick::testing_support::ProgramRun;
using tarnwick::testing_support::run_tarnwick;
namespace examples = tarnwick::worked_examples;

TEST(AirPropertiesProgram, WorkedExampleInTranscriptMode) {
  // Menu choice 1, the five steps, N back to the menu, 6 to leave.
  const ProgramRun run = run_tarnwick("1" + std::string(examples::AIR_PROPERTIES_KEYS) + "N6");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.shows(examples::AIR_PROPERTIES_DIALOGUE)) << run.output;
  EXPECT_TRUE(run.shows(examples::AIR_PROPERTIES_REPORT)) << run.output;
}

}  // namespace
