// The whole program with its standard streams as a careless caller leaves
// them: closed, or on a full disk. Whatever the program opens must never
// take a standard stream's place, and an output that cannot be written must
// end the program with status 4 and a message, whichever face was asked.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tmux_session.h"

namespace tarnwick::testing_support {
namespace {

// A folder of its own for one run's files, removed with it.
class Scratch {
 public:
  Scratch() {
    char pattern[] = "/tmp/tarnwick-streams-XXXXXX";
    dir_ = ::mkdtemp(pattern);
  }
  ~Scratch() { std::filesystem::remove_all(dir_); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  std::string read(const std::string& name) const {
    std::ifstream in(path(name));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::string dir_;
};

struct ShellRun {
  int status = -1;
  std::string errors;  // what reached standard error, when it was a file
};

// Runs `tarnwick ARGS REDIRECTIONS` in sh, standard input from `keys`, so
// that a descriptor can be closed as a shell closes it (`>&-`). Standard
// error goes to the file "errors" unless the redirections say otherwise.
ShellRun run_in_shell(const Scratch& scratch, const std::string& keys, const std::string& args,
                      const std::string& redirections) {
  std::ofstream(scratch.path("keys"), std::ios::binary) << keys;
  const std::string command = "exec " + shell_quoted(TARNWICK_BINARY) + " " + args + " <" +
                              shell_quoted(scratch.path("keys")) + " 2>" +
                              shell_quoted(scratch.path("errors")) + " " + redirections;
  ShellRun run;
  const int status = std::system(("timeout 20 sh -c " + shell_quoted(command)).c_str());
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.errors = scratch.read("errors");
  return run;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

TEST(StandardStreams, AClosedStandardStreamIsNeverTakenByAFileTheProgramOpens) {
  Scratch scratch;
  const std::string log = shell_quoted(scratch.path("session.log"));
  // Standard output closed: the log must not become it. The transcript's
  // first write fails, and the log holds each row once.
  ShellRun run = run_in_shell(scratch, "31\n68\n50\nn6", "--log " + log, ">&-");
  EXPECT_EQ(run.status, 4);
  EXPECT_EQ(run.errors, "tarnwick: cannot write the transcript: Bad file descriptor\n");
  EXPECT_EQ(occurrences(scratch.read("session.log"), "MAIN MENU"), 1u)
      << scratch.read("session.log");

  // Standard error closed: its message goes nowhere, and not into the log.
  run = run_in_shell(scratch, "41\x03", "--log " + log, "2>&-");
  EXPECT_EQ(run.status, 130);
  EXPECT_EQ(scratch.read("session.log").find("tarnwick:"), std::string::npos)
      << scratch.read("session.log");

  // Standard input closed: a read that fails, said as such.
  run = run_in_shell(scratch, "", "--log " + log, "<&-");
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.errors, "tarnwick: cannot read standard input: Bad file descriptor\n");
  EXPECT_EQ(occurrences(scratch.read("session.log"), "MAIN MENU"), 1u);

  // The batch filter's input file is not standard output either.
  std::ofstream(scratch.path("rows.csv")) << "temperature_f,dew_point_f\n68,50\n";
  run = run_in_shell(scratch, "", "rh --batch " + shell_quoted(scratch.path("rows.csv")), ">&-");
  EXPECT_EQ(run.status, 4);
  EXPECT_EQ(scratch.read("rows.csv"), "temperature_f,dew_point_f\n68,50\n");
}

TEST(StandardStreams, EveryStandardOutputThatCannotBeWrittenEndsWithStatusFour) {
  Scratch scratch;
  const std::string program = "tarnwick: cannot write the output: ";
  const std::string command = "tarnwick relative-humidity: cannot write the output: ";
  const std::string full = "No space left on device\n";
  struct Case {
    std::string args;
    std::string redirections;
    int status;
    std::string errors;
  };
  const Case cases[] = {
      {"--help", ">/dev/full", 4, program + full},
      {"-h", ">/dev/full", 4, program + full},
      {"--version", ">/dev/full", 4, program + full},
      {"-V", ">&-", 4, program + "Bad file descriptor\n"},
      {"-h rh", ">/dev/full", 4, command + full},
      {"--help rh", ">/dev/full", 4, command + full},
      {"rh --help", ">/dev/full", 4, command + full},
      {"rh --help", ">&-", 4, command + "Bad file descriptor\n"},
      {"rh --temperature 68F --dew-point 50F", ">/dev/full", 4, command + full},
      // A standard error that fails alone keeps the status.
      {"--help", "2>/dev/full", 0, ""},
      {"--version", "2>&-", 0, ""},
      {"--bogus", "2>/dev/full", 2, ""},
      {"rh --temperature 68F --dew-point 50F", "2>/dev/full", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args + " " + c.redirections);
    const ShellRun run = run_in_shell(scratch, "", c.args, c.redirections);
    EXPECT_EQ(run.status, c.status);
    if (c.redirections.rfind("2>", 0) != 0) {
      EXPECT_EQ(run.errors, c.errors);
    }
  }
}

}  // namespace
}  // namespace tarnwick::testing_support
