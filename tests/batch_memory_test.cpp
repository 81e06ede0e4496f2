// The batch filter on very long records, through the built program: a long
// header, a long row and a long number each run within a few MB beside the
// record itself, say what is wrong on the line where the record starts, and
// write every byte the row's output holds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// What a run leaves: its status, its messages, the size and its last 64 bytes
// of its output, and its peak resident memory.
struct LongRun {
  int status = -1;
  std::string errors;
  std::uint64_t output_bytes = 0;
  std::string output_end;
  long peak_kb = 0;
};

std::string contents(int fd, off_t from = 0) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = pread(fd, buffer, sizeof buffer, from)) > 0; from += n)
    text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

// Runs `tarnwick rh --batch` on `head`, then `repeat` times the byte `filler`,
// then `tail`: from a memory file, or on a pipe written as it is read.
LongRun run_long(const std::string& head, char filler, std::size_t repeat, const std::string& tail,
                 bool on_pipe = false) {
  const std::string chunk(1 << 16, filler);
  const auto send = [&](int fd) {
    bool ok = write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size());
    for (std::size_t left = repeat; ok && left > 0;) {
      const std::size_t n = std::min(left, chunk.size());
      ok = write(fd, chunk.data(), n) == static_cast<ssize_t>(n);
      left -= n;
    }
    return ok && write(fd, tail.data(), tail.size()) == static_cast<ssize_t>(tail.size());
  };
  int input[2] = {-1, -1};
  if (on_pipe) {
    if (pipe(input) != 0) return {};
  } else {
    input[0] = memfd_create("long-input", 0);
    if (input[0] < 0 || !send(input[0])) return {};
    lseek(input[0], 0, SEEK_SET);
  }
  const int output = memfd_create("long-output", 0);
  const int errors = memfd_create("long-errors", 0);
  struct sigaction ignore_pipe {
  }, before{};
  ignore_pipe.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore_pipe, &before);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(input[0], STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    dup2(errors, STDERR_FILENO);
    if (input[1] >= 0) close(input[1]);
    signal(SIGPIPE, SIG_DFL);
    alarm(60);  // a run that creeps is ended rather than left to hang the tests
    execl(TARNWICK_BINARY, TARNWICK_BINARY, "rh", "--batch", static_cast<char*>(nullptr));
    _exit(127);
  }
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
  run.errors = contents(errors);
  struct stat info {};
  fstat(output, &info);
  run.output_bytes = static_cast<std::uint64_t>(info.st_size);
  run.output_end = contents(output, std::max<off_t>(0, info.st_size - 64));
  run.peak_kb = usage.ru_maxrss;
  close(output);
  close(errors);
  return run;
}

// The start of a message, for a failure: a long record's message may be long.
std::string head(const std::string& text) { return text.substr(0, 300); }

constexpr std::size_t MIB = std::size_t{1} << 20;
const std::string HEADER = "temperature_f,dew_point_f\n";

// Within the record's own bytes and 8 MB (the run's peak resident set); a sanitizer keeps memory of
// its own.
void expect_bounded(const LongRun& run, std::size_t record_bytes) {
#ifndef __SANITIZE_ADDRESS__
  EXPECT_LT(run.peak_kb, static_cast<long>((record_bytes + 8000000) / 1024));
#else
  (void)run;
  (void)record_bytes;
#endif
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

}  // namespace
