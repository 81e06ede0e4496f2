// The Air Stability calculator through the built program, in transcript mode:
// keys on a pipe to standard input, the lines read back from standard output.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "program_run.h"
#include "worked_examples.h"

namespace {

using tarnwick::testing_support::ProgramRun;
using tarnwick::testing_support::run_tarnwick;
namespace examples = tarnwick::worked_examples;

TEST(AirStabilityProgram, WorkedExampleInTranscriptMode) {
  // Menu choice 2, the readings, N back to the menu, 6 to leave.
  const ProgramRun run = run_tarnwick("2" + std::string(examples::AIR_STABILITY_KEYS) + "N6");
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> lines = run.lines();
  const auto& dialogue = examples::AIR_STABILITY_DIALOGUE;
  const auto& report = examples::AIR_STABILITY_REPORT;
  const auto dialogue_at =
      std::search(lines.begin(), lines.end(), dialogue.begin(), dialogue.end());
  ASSERT_NE(dialogue_at, lines.end()) << run.output;
  EXPECT_NE(std::search(dialogue_at, lines.end(), report.begin(), report.end()), lines.end())
      << run.output;
}

}  // namespace
