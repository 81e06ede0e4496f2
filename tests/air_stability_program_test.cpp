// The Air Stability calculator through the built program, in transcript mode:
// keys on a pipe to standard input, the lines read back from standard output.
#include <gtest/gtest.h>

#include <algorithm>

#include "program_run.h"

namespace {

using tarnwick::testing_support::ProgramRun;
using tarnwick::testing_support::run_tarnwick;

TEST(AirStabilityProgram, WorkedExampleInTranscriptMode) {
  // Menu choice 2, the readings, N back to the menu, 6 to leave.
  const ProgramRun run = run_tarnwick(
      "2"
      "2\n200\n1\n80\n60\n59\n50\n41\n28.4\n5\n2\n1013.25\n"
      "N6");
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> lines = run.lines();
  const std::vector<std::string> dialogue = {
      "Elevation Scale Choice? 2",
      "Elevation Value? 200",
      "",
      "1 - Fahrenheit",
      "2 - Celcius",
      "Enter Temperature Scale Choice? 1",
      "Surface Temperature Value? 80",
      "Surface Dew Point Value? 60",
      "850 Mb Temperature Value? 59",
      "850 Mb Dew Point Value? 50",
      "700 Mb Temperature Value? 41",
      "700 Mb Dep Point Value? 28.4",
      "500 Mb Temperature Value? 5",
      "1 - Inches Of Mercury",
      "2 - Millibars of Mercury",
      "Enter Pressure Scale Choice? 2",
      "Mean Sea Level Pressure Value? 1013.25",
  };
  const std::vector<std::string> report = {
      "",
      "                  ATMOSPHERIC STABILITY",
      "",
      "",
      "Temperature            26.67 C    80.00 F",
      "Dew Point              15.56 C    60.00 F",
      "Sea Level Pressure   1013.25 mb   29.92 in",
      "Station Pressure      990.06 mb   29.24 in",
      "Mixing Ratio(ppt)      11.30 g/kg",
      "Lcl Temperature        13.04 C    55.48 F",
      "Lcl Pressure          841.34 mb   24.84 in",
      "Parcel Temperature    -10.03 C    13.95 F",
      "Lifted Index           -4.97",
      "K-Index                33.00",
      "",
      "",
      "Press 'Y' for another run or 'N' to exit to Main Menu",
  };
  const auto dialogue_at =
      std::search(lines.begin(), lines.end(), dialogue.begin(), dialogue.end());
  ASSERT_NE(dialogue_at, lines.end()) << run.output;
  const auto report_at = std::search(dialogue_at, lines.end(), report.begin(), report.end());
  EXPECT_NE(report_at, lines.end()) << run.output;
}

}  // namespace
