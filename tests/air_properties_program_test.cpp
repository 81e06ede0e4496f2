// The Air Properties worked example through the built program, its keys fed
// through a pipe and its transcript read back.
#include <gtest/gtest.h>

#include "program_run.h"

namespace {

using tarnwick::testing_support::ProgramRun;
using tarnwick::testing_support::run_tarnwick;

TEST(AirPropertiesProgram, WorkedExampleInTranscriptMode) {
  // Menu choice 1, the five steps, N back to the menu, 6 to leave.
  const ProgramRun run = run_tarnwick(
      "1"
      "1\n0\n"
      "1\n68\n70\n"
      "1\n10\n"
      "1\n29.92\n"
      "1\n50\n"
      "N"
      "6");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.shows({
      "1 - Elevation Above Mean Sea Level In Feet",
      "2 - Elevation Above Mean Sea Level In Meters",
      "Elevation Scale Choice? 1",
      "Elevation Value? 0",
      "",
      "1 - Dry bulb Temperature (F)",
      "2 - Dry Bulb Temperature (C)",
      "Enter Temperature Scale Choice? 1",
      "Outdoor Temperature Value? 68",
      "Indoor Temperature Value? 70",
      "",
      "1 - Wind Speed (Mph)",
      "2 - Wind Speed (Km/h)",
      "Enter Wind Speed Scale Choice? 1",
      "Wind Speed Value? 10",
      "",
      "1 - Station Pressure (in)",
      "2 - Station Pressure (mb)",
      "Enter Pressure Scale Choice? 1",
      "Station Pressure Value? 29.92",
      "",
      "1 - Relative Humidity (%)",
      "2 - Wet-Bulb Temperature (F)",
      "3 - Wet-Bulb Temperature (C)",
      "Enter Menu Choice? 1",
      "Reading Value? 50",
  }));
  EXPECT_TRUE(run.shows({
      "Prevailing Air Properties",
      "",
      "Temperature          68.00 F         20.00 C",
      "Indoor Temp.         70.00 F         21.11 C",
      "Dew Point            49.01 F          9.45 C",
      "Wet-bulb temp.       56.93 F         13.85 C",
      "Windchill            62.64 F         17.02 C",
      "Wind speed           10.00 mph       16.09 km/h",
      "Station pressure   1013.21 mb        29.92 in",
      "Sea-level pressure 1013.21 mb        29.92 in",
      "Vapor pressure       11.76 prev      23.26 sat",
      "Mixing ratio(ppt)     7.31 prev      14.61 sat",
      "Relative humidity    50.00 (percent)",
      "T.H.I.               65.25",
      "Humiture             69.76",
      "Cond. level        4221.01 (ft)    1286.56 (m)",
      "Air density           1.20(kg/cu m)",
      "W.V. density          0.01(kg.cu m)",
      "",
      "",
      "Press 'Y' for another run or 'N' to exit to Main Menu",
  }));
}

}  // namespace
