// Input that holds terminal controls, through the built program: cells,
// column names, file names and command-line words reach standard error
// escaped, so that a hostile file cannot drive the operator's terminal,
// while the output and the summary keep them as read.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

using tarnwick::testing_support::ProgramRun;
using tarnwick::testing_support::run_command;
using tarnwick::testing_support::run_tarnwick_with;
using tarnwick::testing_support::RunOptions;

// Whether every byte is printable ASCII or a line end: the messages of
// these tests quote nothing else once escaped.
bool printable_lines(const std::string& text) {
  for (const char c : text) {
    if (c != '\n' && (c < 0x20 || c > 0x7E)) return false;
  }
  return true;
}

class EscapedMessages : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tarnwick-escapes-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::string dir_;
};

TEST_F(EscapedMessages, RowProblemsShowTheFileTheColumnAndTheCellEscaped) {
  const std::string name = "\x1b]0;owned\x07T";
  const std::string file = path("obs\x1b[2J.csv");
  std::ofstream(file, std::ios::binary) << name +
                                               ",dew_point_f\n"
                                               "\x1b[2Jx,50\n"
                                               "68,\xC2\x9B"
                                               "5m\n"
                                               "68,50,\x1b[1m\n";
  // The rows after the first go to the threads with --jobs.
  for (const char* jobs : {"1", "3"}) {
    const ProgramRun run = run_command({"rh", "--batch", "--jobs", jobs, "--map",
                                        "temperature=" + name, "--units", "temperature=F", file});
    EXPECT_EQ(run.status, 1);
    const std::string shown_file = dir_ + "/obs\\x1b[2J.csv";
    EXPECT_EQ(run.errors,
              shown_file + ":2: \\x1b]0;owned\\x07T: not a number: temperature: \"\\x1b[2Jx\"\n" +
                  shown_file + ":3: dew_point_f: not a number: dew_point: \"\\xc2\\x9b5m\"\n" +
                  shown_file + ":4: fields: 3, expected 2: \"\\x1b[1m\"\n");
    EXPECT_TRUE(printable_lines(run.errors)) << run.errors;
    // The status column keeps the cells as read.
    EXPECT_EQ(run.output, name +
                              ",dew_point_f,relative_humidity_pct,status\n"
                              "\x1b[2Jx,50,,\"not a number: temperature: \"\"\x1b[2Jx\"\"\"\n"
                              "68,\xC2\x9B"
                              "5m,,\"not a number: dew_point: \"\"\xC2\x9B"
                              "5m\"\"\"\n"
                              "68,50,,\"fields: 3, expected 2: \"\"\x1b[1m\"\"\"\n");
  }
}

// A run refused at its start: standard error escapes the file's name, and
// the summary holds it as JSON does.
TEST_F(EscapedMessages, ARefusedFileIsEscapedOnStandardErrorAndKeptInTheSummary) {
  const std::string missing = path("gone\x1b[2J.csv");
  const ProgramRun run =
      run_command({"rh", "--batch", "--summary", path("summary.json"), "--", missing});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.errors.find("cannot read '" + dir_ + "/gone\\x1b[2J.csv': No such file"),
            std::string::npos)
      << run.errors;
  EXPECT_TRUE(printable_lines(run.errors)) << run.errors;
  const std::string summary = read("summary.json");
  EXPECT_NE(summary.find("\"file\":\"" + dir_ + "/gone\\u001b[2J.csv\""), std::string::npos)
      << summary;
  EXPECT_NE(summary.find("\"stopped\":\"cannot read '" + dir_ + "/gone\\u001b[2J.csv': No such"),
            std::string::npos)
      << summary;
}

// Words of the command line quoted in usage errors, by the command line's
// faces and by the program's own options.
TEST_F(EscapedMessages, CommandLineWordsAreEscaped) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  for (const Case& c : {
           Case{{"rh", "--temperature", "\x1b[2J68", "--dew-point", "50F"}, "'\\x1b[2J68'"},
           Case{{"rh", "--temperature", "68F", "--dew\x1b[2J", "50F"},
                "unknown option '--dew\\x1b[2J'"},
           Case{{"rh", "--batch", "--summary",
                 "/nonexistent/\x9b"
                 "2J.json"},
                "cannot write the summary '/nonexistent/\\x9b2J.json'"},
           Case{{"rh\x1b[2J"}, "unknown argument 'rh\\x1b[2J'"},
           Case{{"--log", "/nonexistent/\x1b[2J.log"},
                "cannot write the log '/nonexistent/\\x1b[2J.log'"},
       }) {
    const ProgramRun run = run_command(c.args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    EXPECT_TRUE(printable_lines(run.errors)) << run.errors;
  }
}

}  // namespace
