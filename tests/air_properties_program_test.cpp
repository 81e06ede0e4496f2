// The Air Properties worked example through the built program, its keys fed
// through a pipe and its transcript read back.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Transcript {
  int status = -1;
  std::vector<std::string> lines;
};

Transcript run_tarnwick(const std::string& keys) {
  int to_child[2];
  int from_child[2];
  if (pipe(to_child) != 0 || pipe(from_child) != 0) return {};
  const pid_t pid = fork();
  if (pid < 0) return {};
  if (pid == 0) {
    dup2(to_child[0], STDIN_FILENO);
    dup2(from_child[1], STDOUT_FILENO);
    close(to_child[0]);
    close(to_child[1]);
    close(from_child[0]);
    close(from_child[1]);
    execl(TARNWICK_BINARY, TARNWICK_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(to_child[0]);
  close(from_child[1]);
  // The keys fit the pipe's buffer, so writing them all first cannot block.
  std::size_t done = 0;
  while (done < keys.size()) {
    const ssize_t n = write(to_child[1], keys.data() + done, keys.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  close(to_child[1]);
  std::string output;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(from_child[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    output.append(buffer, static_cast<std::size_t>(n));
  }
  close(from_child[0]);
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  Transcript transcript;
  transcript.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  std::istringstream stream(output);
  for (std::string line; std::getline(stream, line);) transcript.lines.push_back(line);
  return transcript;
}

bool contains_in_a_row(const std::vector<std::string>& lines,
                       const std::vector<std::string>& block) {
  return std::search(lines.begin(), lines.end(), block.begin(), block.end()) != lines.end();
}

TEST(AirPropertiesProgram, WorkedExampleInTranscriptMode) {
  // Menu choice 1, the five steps, N back to the menu, 6 to leave.
  const Transcript run = run_tarnwick(
      "1"
      "1\n0\n"
      "1\n68\n70\n"
      "1\n10\n"
      "1\n29.92\n"
      "1\n50\n"
      "N"
      "6");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(contains_in_a_row(run.lines, {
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
  EXPECT_TRUE(
      contains_in_a_row(run.lines, {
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
