// The Relative Humidity calculator through the built program, in transcript
// mode: keys on a pipe to standard input, the lines read back from standard
// output.
#include <gtest/gtest.h>

#include "program_run.h"

namespace {

using tarnwick::testing_support::ProgramRun;
using tarnwick::testing_support::run_tarnwick;

TEST(RelativeHumidityProgram, WorkedExampleInTranscriptMode) {
  // Menu choice 3, Fahrenheit, 68 and 50, N back to the menu, 6 to leave.
  const ProgramRun run = run_tarnwick("31\n68\n50\nn6");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.shows({
      "1 - Fahrenheit",
      "2 - Celcius",
      "Enter Temperature Scale Choice? 1",
      "Temperature Value? 68",
      "Dew Point Temperature Value? 50",
      "",
      "RELATIVE HUMIDITY=  51.90 PERCENT",
      "",
      "Press 'Y' for another run or 'N' to exit to Main Menu",
  })) << run.output;
}

TEST(RelativeHumidityProgram, AbsoluteZeroEndsTheProgramWithItsMessage) {
  const ProgramRun run = run_tarnwick("32\n-273.15\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(
      run.shows({"Temperature Value? -273.15", "", "Division by zero in saturation vapour pressure",
                 "", "Hit any key to return to system"}))
      << run.output;
}

}  // namespace
