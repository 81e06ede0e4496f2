// The Relative Humidity calculator through the built program, in transcript
// mode: keys on a pipe to standard input, the lines read back from standard
// output.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
  if (pipe(to_child) != 0) return {};
  if (pipe(from_child) != 0) {
    close(to_child[0]);
    close(to_child[1]);
    return {};
  }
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
  // A few dozen keys fit the pipe at once; the program reads them as it asks.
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

bool contains_in_order(const std::vector<std::string>& lines,
                       const std::vector<std::string>& wanted) {
  return std::search(lines.begin(), lines.end(), wanted.begin(), wanted.end()) != lines.end();
}

TEST(RelativeHumidityProgram, WorkedExampleInTranscriptMode) {
  // Menu choice 3, Fahrenheit, 68 and 50, N back to the menu, 6 to leave.
  const Finished run = run_tarnwick("31\n68\n50\nn6");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(contains_in_order(lines_of(run.output),
                                {
                                    "1 - Fahrenheit",
                                    "2 - Celcius",
                                    "Enter Temperature Scale Choice? 1",
                                    "Temperature Value? 68",
                                    "Dew Point Temperature Value? 50",
                                    "",
                                    "RELATIVE HUMIDITY=  51.90 PERCENT",
                                    "",
                                    "Press 'Y' for another run or 'N' to exit to Main Menu",
                                }))
      << run.output;
}

TEST(RelativeHumidityProgram, AbsoluteZeroEndsTheProgramWithItsMessage) {
  const Finished run = run_tarnwick("32\n-273.15\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(contains_in_order(
      lines_of(run.output),
      {"Temperature Value? -273.15", "", "Division by zero in saturation vapour pressure", "",
       "Hit any key to return to system"}))
      << run.output;
}

}  // namespace
