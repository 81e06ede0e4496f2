// The batch filter on very long records, through the built program: a long
// header, a long row, a long number and long quoted fields of every kind
// each run within a few MB beside the record itself (and 4 MB a job), say
// what is wrong on the line where the record starts, and write every byte
// the row's output holds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "program_run.h"

// Whether memcheck runs the test; without valgrind's header it cannot.
#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#else
#define RUNNING_ON_VALGRIND 0
#endif

namespace {

using tarnwick::testing_support::file_contents;
using tarnwick::testing_support::memory_file;
using tarnwick::testing_support::ProgramStart;
using tarnwick::testing_support::start_tarnwick;

// What a run leaves: its status, its messages, the size and its last 64 bytes
// of its output, and its peak resident memory.
struct LongRun {
  int status = -1;
  std::string errors;
  std::uint64_t output_bytes = 0;
  std::string output_end;
  long peak_kb = 0;
};

// Text written `repeat` times over.
struct Piece {
  std::string text;
  std::size_t repeat = 1;
};

// Runs `tarnwick rh --batch` on the pieces, one after another, with `jobs`
// threads: from a memory file, or on a pipe written as it is read.
LongRun run_pieces(const std::vector<Piece>& pieces, bool on_pipe = false, int jobs = 1) {
  const auto send = [&](int fd) {
    for (const Piece& piece : pieces) {
      std::string chunk;
      while (chunk.size() < (1U << 16) && chunk.size() < piece.text.size() * piece.repeat)
        chunk += piece.text;
      const std::size_t bytes = piece.text.size() * piece.repeat;
      for (std::size_t sent = 0; sent < bytes;) {
        const std::size_t n = std::min(bytes - sent, chunk.size());
        if (write(fd, chunk.data(), n) != static_cast<ssize_t>(n)) return false;
        sent += n;
      }
    }
    return true;
  };
  int input[2] = {-1, -1};
  if (on_pipe) {
    if (pipe(input) != 0) return {};
  } else {
    input[0] = memory_file({}, "long-input");
    if (input[0] < 0 || !send(input[0])) return {};
    lseek(input[0], 0, SEEK_SET);
  }
  const int output = memory_file({}, "long-output");
  const int errors = memory_file({}, "long-errors");
  struct sigaction ignore_pipe {
  }, before{};
  ignore_pipe.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore_pipe, &before);
  ProgramStart start;
  start.args = {"rh", "--batch", "--jobs", std::to_string(jobs)};
  start.input = input[0];
  start.output = output;
  start.errors = errors;
  start.closed = {input[1]};
  start.alarm_seconds = 60;  // a run that creeps is ended rather than left to hang the tests
  const pid_t pid = start_tarnwick(start);
  close(input[0]);
  if (on_pipe) {
    send(input[1]);
    close(input[1]);
  }
  int wait_status = 0;
  rusage usage{};
  wait4(pid, &wait_status, 0, &usage);
  sigaction(SIGPIPE, &before, nullptr);
  LongRun run;
  run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  run.errors = file_contents(errors);
  struct stat info {};
  fstat(output, &info);
  run.output_bytes = static_cast<std::uint64_t>(info.st_size);
  run.output_end = file_contents(output, std::max<off_t>(0, info.st_size - 64));
  run.peak_kb = usage.ru_maxrss;
  close(output);
  close(errors);
  return run;
}

// `head`, then `repeat` times the byte `filler`, then `tail`.
LongRun run_long(const std::string& head, char filler, std::size_t repeat, const std::string& tail,
                 bool on_pipe = false) {
  return run_pieces({{head}, {std::string(1, filler), repeat}, {tail}}, on_pipe);
}

// The start of a message, for a failure: a long record's message may be long.
std::string head(const std::string& text) { return text.substr(0, 300); }

constexpr std::size_t MIB = std::size_t{1} << 20;
const std::string HEADER = "temperature_f,dew_point_f\n";

// A sanitizer keeps memory of its own, and so does valgrind, whose
// memcheck runs the program here as its child: the peak says nothing there.
bool peak_measured() {
#ifndef __SANITIZE_ADDRESS__
  return !RUNNING_ON_VALGRIND;
#else
  return false;
#endif
}

// Within the record's own bytes and 8 MB, and with --jobs 4 MB a job (the
// run's peak resident set).
void expect_bounded(const LongRun& run, std::size_t record_bytes, int jobs = 1) {
  if (!peak_measured()) return;
  const std::size_t bound = record_bytes + 8000000 + (jobs > 1 ? 4000000 * jobs : 0);
  EXPECT_LT(run.peak_kb, static_cast<long>(bound / 1024));
}

TEST(BatchMemory, ALongHeaderIsAUsageError) {
  const LongRun run = run_long("temperature_f,dew_point_f", ',', 20 * MIB, "\n68,50\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.errors.find("a header of 20971522 fields; at most 65,536"), std::string::npos)
      << head(run.errors);
  EXPECT_EQ(run.output_bytes, 0U);
  expect_bounded(run, 20 * MIB);
}

// The extra fields stay whole in the status; standard error shows the first
// 80 characters.
TEST(BatchMemory, ALongRowKeepsItsExtraFieldsInItsStatus) {
  for (const bool on_pipe : {false, true}) {
    const LongRun run = run_long(HEADER + "68,50\n68,50", ',', 20 * MIB, "\n68,50\n", on_pipe);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.errors ==
                "-:3: fields: 20971522, expected 2: \"" + std::string(80, ',') + "...\"\n")
        << head(run.errors);
    const std::string rows =
        "temperature_f,dew_point_f,relative_humidity_pct,status\n68,50,51.90,\n";
    const std::string last = "68,50,51.90,\n";
    EXPECT_EQ(run.output_bytes,
              rows.size() + std::string("68,50,,\"fields: 20971522, expected 2: \"\"").size() +
                  (20 * MIB - 1) + std::string("\"\"\"\n").size() + last.size());
    EXPECT_TRUE(run.output_end.ends_with(std::string(40, ',') + "\"\"\"\n" + last)) << on_pipe;
    expect_bounded(run, 20 * MIB);
  }
}

TEST(BatchMemory, ALongNumberIsQuotedShort) {
  const LongRun run = run_long(HEADER, '6', 20 * MIB, ",50\n68,50\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.errors == "-:2: temperature_f: out of range: temperature: \"" +
                                std::string(80, '6') + "...\"\n")
      << head(run.errors);
  const std::string status =
      ",,\"out of range: temperature: \"\"" + std::string(80, '6') + "...\"\"\"\n";
  EXPECT_EQ(run.output_bytes,
            std::string("temperature_f,dew_point_f,relative_humidity_pct,status\n").size() +
                20 * MIB + std::string(",50").size() + status.size() +
                std::string("68,50,51.90,\n").size());
  expect_bounded(run, 20 * MIB);
}

// The record that is too long to read starts on line 3, after a row; the
// rows before it are written.
TEST(BatchMemory, ARecordTooLongIsToldWithTheLineItStartsOn) {
  const LongRun run = run_long(HEADER + "68,50\n\"", 'x', 65 * MIB, "\"\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.errors.find("-:3: a record longer than 64 MiB"), std::string::npos)
      << head(run.errors);
  EXPECT_TRUE(run.output_end.ends_with("status\n68,50,51.90,\n")) << run.output_end;
  expect_bounded(run, 64 * MIB);
}

// Long temperature fields of every kind, the first row and again after
// 16 MiB of rows, with rows after: neither the value nor the rows after the
// record may cost a copy of it, on one thread or on four. Where the peak is
// not measured, smaller runs check the rows alone.
TEST(BatchMemory, LongFieldsOfEveryKindCostTheirRecordAlone) {
  const std::size_t LONG = peak_measured() ? 17 * MIB : 600 << 10;
  const std::size_t rows_between = (peak_measured() ? 16 * MIB : MIB) / 6;
  const std::size_t rows_after = (peak_measured() ? 4 * MIB : MIB / 4) / 6;
  struct Case {
    const char* what;
    Piece head;
    Piece filler;
    std::string tail;
  };
  const Case cases[] = {
      {"doubled quotes", {"\""}, {"\"\"", LONG / 2}, "\",50\n"},
      {"a doubled quote", {"\""}, {"x", LONG}, "\"\"\",50\n"},
      {"text after the quotes", {"\"6\""}, {"6", LONG}, ",50\n"},
      {"quoted line breaks", {"\""}, {"\r\n", LONG / 2}, "\",50\n"},
      {"a long number", {""}, {"6", LONG}, ",50\n"},
  };
  for (const Case& c : cases) {
    std::uint64_t output_bytes = 0;
    for (const int jobs : {1, 4}) {
      const LongRun run = run_pieces({{HEADER},
                                      c.head,
                                      c.filler,
                                      {c.tail},
                                      {"68,50\n", rows_between},
                                      c.head,
                                      c.filler,
                                      {c.tail},
                                      {"68,50\n", rows_after}},
                                     false, jobs);
      SCOPED_TRACE(std::string(c.what) + ", --jobs " + std::to_string(jobs));
      EXPECT_EQ(run.status, 1);
      EXPECT_TRUE(run.errors.starts_with("-:2: temperature_f: ")) << head(run.errors);
      EXPECT_TRUE(run.output_end.ends_with("\n68,50,51.90,\n")) << run.output_end;
      if (jobs == 1) output_bytes = run.output_bytes;
      EXPECT_EQ(run.output_bytes, output_bytes);
      expect_bounded(run, LONG + c.head.text.size() + c.tail.size(), jobs);
    }
  }
}

}  // namespace
