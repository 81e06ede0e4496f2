// The Air Stability calculator through the built program, in transcript mode:
// keys on a pipe to standard input, the lines read back from standard output.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Finished {
  int status = -1;
  std::string output;
};

Finished run_tarnwick(const std::string& keys) {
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
  // The keys fit the pipe at once; the program reads them as it asks.
  std::size_t written = 0;
  while (written < keys.size()) {
    const ssize_t n = write(to_child[1], keys.data() + written, keys.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  close(to_child[1]);
  Finished finished;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(from_child[0], buffer, sizeof buffer);
    if (n <= 0) break;
    finished.output.append(buffer, static_cast<std::size_t>(n));
  }
  close(from_child[0]);
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  finished.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  return finished;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(AirStabilityProgram, WorkedExampleInTranscriptMode) {
  // Menu choice 2, the readings, N back to the menu, 6 to leave.
  const Finished run = run_tarnwick(
      "2"
      "2\n200\n1\n80\n60\n59\n50\n41\n28.4\n5\n2\n1013.25\n"
      "N6");
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> lines = lines_of(run.output);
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
