// The batch filter as a stage of a pipeline, through the built program: each
// row's result is out as soon as the row is in, a dead output ends it at
// once whatever the input does, and a termination signal ends it with the
// rows it has finished and by the same signal; either way its summary is
// written, saying how it ended. Every wait has a generous
// bound, so that a filter that hangs fails the test rather than stalls it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "program_run.h"

namespace {

using tarnwick::testing_support::Child;
using tarnwick::testing_support::close_all;
using tarnwick::testing_support::errors_of;
using tarnwick::testing_support::feed;
using tarnwick::testing_support::file_contents;
using tarnwick::testing_support::file_size;
using tarnwick::testing_support::memory_file;
using tarnwick::testing_support::ProgramStart;
using tarnwick::testing_support::read_until;
using tarnwick::testing_support::start_child;
using tarnwick::testing_support::wait_for;

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds PATIENCE(10);

// The filter started as a stage of a pipeline, its signals as a shell
// leaves them.
ProgramStart filter_start(std::vector<std::string> args) {
  ProgramStart start;
  start.args = std::move(args);
  start.signals_at_defaults = true;
  return start;
}

void send(const Child& child, const std::string& text) {
  ASSERT_EQ(write(child.input, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

// A shell line's status, or -1 when it does not end in time.
int shell(const std::string& script) {
  const std::string line = "timeout -s KILL " + std::to_string(PATIENCE.count()) + " bash -c '" +
                           script + "' 2>/dev/null";
  const int status = std::system(line.c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) != 137 ? WEXITSTATUS(status) : -1;
}

const std::string HEADER = "temperature_f,dew_point_f\n";

// Each test runs the filter on one thread and on several (--jobs), which
// must behave alike.
class BatchStream : public ::testing::TestWithParam<std::vector<std::string>> {
 protected:
  ProgramStart how() const { return filter_start(GetParam()); }
  // The filter's arguments after the FILE, for a shell line.
  std::string jobs() const {
    std::string words;
    for (std::size_t i = 2; i < GetParam().size(); ++i) words += " " + GetParam()[i];
    return words;
  }
};
const std::string OUT_HEADER = "temperature_f,dew_point_f,relative_humidity_pct,status\n";

// A row at a time, as a sensor gives them: each result comes out before the
// next row is there.
TEST_P(BatchStream, EachRowsResultIsOutWhenItsRowIsIn) {
  Child child = start_child(how());
  send(child, HEADER + "68,50\n");
  EXPECT_EQ(read_until(child, "51.90,\n"), OUT_HEADER + "68,50,51.90,\n");
  send(child, "32,");
  send(child, "14\n");
  EXPECT_EQ(read_until(child, "47.35,\n"), "32,14,47.35,\n");
  close(child.input);
  child.input = -1;
  EXPECT_EQ(read_until(child, "\n"), "");
  EXPECT_EQ(wait_for(child), 0);
  close_all(child);
}

// The reader goes away while the filter waits for input: it ends at once,
// by SIGPIPE as a write would end it, or with status 4 where SIGPIPE is
// ignored.
TEST_P(BatchStream, AnOutputGoneWhileTheInputIsIdleEndsTheFilter) {
  for (const bool ignore_pipe : {false, true}) {
    ProgramStart spawned = how();
    spawned.pipe_signal_ignored = ignore_pipe;
    Child child = start_child(spawned);
    send(child, HEADER + "68,50\n");
    EXPECT_EQ(read_until(child, "51.90,\n"), OUT_HEADER + "68,50,51.90,\n");
    close(child.output);
    child.output = -1;
    EXPECT_EQ(wait_for(child), ignore_pipe ? 4 : 128 + SIGPIPE);
    if (ignore_pipe) {
      EXPECT_NE(errors_of(child).find("cannot write the output: Broken pipe"), std::string::npos)
          << errors_of(child);
    }
    close_all(child);
  }
}

// An endless input and an output that fails: the filter stops at the first
// failed write.
TEST_P(BatchStream, AFailedWriteEndsTheFilterWhateverTheInput) {
  const std::string rows = "(echo temperature_f,dew_point_f; yes 68,50) | ";
  const std::string binary = TARNWICK_BINARY;
  const std::string filter = binary + " rh --batch -" + jobs();
  EXPECT_EQ(shell(rows + filter + " >/dev/full"), 4);
  EXPECT_EQ(shell("trap \"\" PIPE; " + rows + filter +
                  " 2>&1 >/dev/full | grep -q \"cannot write the output: No space\""),
            0);
  EXPECT_EQ(
      shell("trap \"\" PIPE; " + rows + filter + " | head -1 >/dev/null; exit ${PIPESTATUS[1]}"),
      4);
}

// Stopped while its output is stalled (a reader that reads nothing), the
// filter ends by the signal at once; what it wrote is whole rows.
TEST_P(BatchStream, ATerminationSignalEndsWithWholeRows) {
  std::string input = HEADER;
  for (int i = 0; i < 40000; ++i)
    input += std::to_string(i % 90) + ".5," + std::to_string(i % 40) + "\n";
  const int file = memory_file(input, "rows");
  ASSERT_GE(file, 0);
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1}) {
    lseek(file, 0, SEEK_SET);
    ProgramStart spawned = how();
    spawned.input = file;
    Child child = start_child(spawned);
    // Until the output pipe is full and the filter waits to write.
    const auto deadline = Clock::now() + PATIENCE;
    for (int waiting = 0; waiting < 60000 && Clock::now() < deadline;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      ioctl(child.output, FIONREAD, &waiting);
    }
    kill(child.pid, signal_number);
    EXPECT_EQ(wait_for(child), 128 + signal_number) << strsignal(signal_number);
    const std::string output = read_until(child, "\n\n");  // to the end
    ASSERT_FALSE(output.empty()) << strsignal(signal_number);
    EXPECT_TRUE(output.ends_with("\n")) << strsignal(signal_number);
    std::istringstream lines(output);
    int rows = 0;
    for (std::string line; std::getline(lines, line); ++rows) {
      if (rows == 0) continue;
      const std::size_t commas =
          static_cast<std::size_t>(std::count(line.begin(), line.end(), ','));
      ASSERT_EQ(commas, 3U) << strsignal(signal_number) << ": row " << rows << ": " << line;
    }
    close_all(child);
  }
  close(file);
}

// While it waits for input, too; the rows before the signal are all out. A
// signal ignored by whoever started the filter stays ignored.
TEST_P(BatchStream, ASignalWhileWaitingForInput) {
  Child child = start_child(how());
  send(child, HEADER + "68,50\n32,14\n");
  EXPECT_EQ(read_until(child, "47.35,\n"), OUT_HEADER + "68,50,51.90,\n32,14,47.35,\n");
  kill(child.pid, SIGTERM);
  EXPECT_EQ(wait_for(child), 128 + SIGTERM);
  close_all(child);

  ProgramStart ignoring = how();
  ignoring.ignored = SIGHUP;
  Child nohup = start_child(ignoring);
  send(nohup, HEADER + "68,50\n");
  EXPECT_EQ(read_until(nohup, "51.90,\n"), OUT_HEADER + "68,50,51.90,\n");
  kill(nohup.pid, SIGHUP);
  send(nohup, "32,14\n");
  EXPECT_EQ(read_until(nohup, "47.35,\n"), "32,14,47.35,\n");
  close(nohup.input);
  nohup.input = -1;
  EXPECT_EQ(wait_for(nohup), 0);
  close_all(nohup);
}

// The whole output of one thread for `input`, without a signal.
std::string output_of_one(const std::vector<std::string>& args, const std::string& input) {
  const int rows = memory_file(input, "rows");
  const int output = memory_file({}, "output");
  if (rows < 0) return "";
  ProgramStart one = filter_start(args);
  one.input = rows;
  one.output = output;
  Child child = start_child(one);
  const int status = wait_for(child);
  close_all(child);
  const std::string text = file_contents(output);
  close(rows);
  close(output);
  return status == 0 ? text : "";
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file of the test's own for the filter to write, removed at the end.
struct ScratchFile {
  explicit ScratchFile(const std::string& name)
      : path(std::filesystem::temp_directory_path() /
             ("tarnwick-" + std::to_string(getpid()) + "-" + name)) {}
  ~ScratchFile() { std::filesystem::remove(path); }
  std::string path;
};

std::string test_name() {
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(name.begin(), name.end(), '/', '-');
  return name;
}

// What the program wrote on standard error, less what memcheck adds there
// ("==PID== ..."): the threads of a run ended by a signal are still alive.
std::string without_valgrind_lines(const std::string& errors) {
  std::string kept;
  std::istringstream lines(errors);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("==")) kept += line + "\n";
  }
  return kept;
}

// Records of 5 MiB, each longer than a block, into a file: a termination
// signal that lands while one of their rows is going out ends the run once
// that row is out, with every cell and its results, at every --jobs, in CSV
// and in JSON (whose rows go out in many small writes). The rows are fed one
// at a time and the output watched, so that the signal lands in the middle
// of a row.
TEST(BatchStreamLongRows, ASignalInTheMiddleOfARowEndsTheRunOnceItIsOut) {
  // Instrumented, records of two blocks, in the time it gives the run.
  const std::size_t NOTE_BYTES = tarnwick::testing_support::program_instrumented()
                                     ? std::size_t{512} << 10
                                     : std::size_t{5} << 20;
  constexpr int LONG_ROWS = 8;
  const std::string header = "station,temperature_f,dew_point_f,note\n";
  std::vector<std::string> rows{"KBOS,68,50,short\n"};
  std::string input = header + rows[0];
  for (int r = 0; r < LONG_ROWS; ++r) {
    rows.push_back("K" + std::to_string(r) + "," + std::to_string(40 + r) + ",30," +
                   std::string(NOTE_BYTES, static_cast<char>('a' + r)) + "\n");
    input += rows.back();
  }
  const auto before_pipe = signal(SIGPIPE, SIG_IGN);
  for (const std::string format : {"csv", "json"}) {
    const std::vector<std::string> args = {"rh", "--batch", "--format", format, "-"};
    const std::string whole = output_of_one(args, input);
    // Where each line of it ends, after the header's (0 in JSON, which has
    // none): rows[r] ends at ends[r + 1].
    std::vector<std::size_t> ends{0};
    if (format == "csv") ends.clear();
    for (std::size_t at = 0; (at = whole.find('\n', at)) != std::string::npos;)
      ends.push_back(++at);
    ASSERT_EQ(ends.size(), rows.size() + 1) << format;
    // The relative humidity with two decimals, and an empty status.
    const std::string_view after = format == "csv" ? ",\n" : ",\"status\":null}\n";
    for (std::size_t r = 1; r < ends.size(); ++r) {
      const std::string_view tail = std::string_view(whole).substr(ends[r] - 30, 30);
      ASSERT_TRUE(tail.ends_with(after) && tail[tail.size() - after.size() - 3] == '.')
          << format << " row " << r << ": " << tail;
    }

    int caught = 0;  // runs signalled in the middle of a row
    for (const char* jobs : {"1", "2", "8"}) {
      for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(format + ", --jobs " + jobs + ", " + strsignal(signal_number));
        const int out = memory_file({}, "out");
        ProgramStart how = filter_start(args);
        const ScratchFile summary(format + "-" + jobs + "-" + std::to_string(signal_number) +
                                  ".json");
        how.args.insert(how.args.end() - 1, {"--jobs", jobs, "--summary", summary.path});
        how.output = out;
        Child child = start_child(how);
        const auto deadline = Clock::now() + PATIENCE;
        // The first row is out before the long ones come.
        EXPECT_TRUE(feed(child.input, header + rows[0], deadline));
        while (file_size(out) < ends[1] && Clock::now() < deadline) std::this_thread::yield();
        std::size_t signalled_at = 0;
        std::size_t row_end = 0;  // of the row going out then
        for (std::size_t r = 1; r < rows.size() && signalled_at == 0; ++r) {
          if (!feed(child.input, rows[r], deadline)) break;
          // The row's end is in, and the next row is not: it goes out now.
          while (Clock::now() < deadline) {
            const std::size_t size = file_size(out);
            if (size > ends[r] && size < ends[r + 1]) {
              kill(child.pid, signal_number);
              signalled_at = size;
              row_end = ends[r + 1];
              break;
            }
            if (size >= ends[r + 1]) break;
          }
        }
        if (signalled_at == 0) kill(child.pid, signal_number);  // whole rows all the same
        caught += signalled_at != 0 ? 1 : 0;
        EXPECT_EQ(wait_for(child), 128 + signal_number);
        const std::string output = file_contents(out);
        const std::size_t size = output.size();
        close(out);
        // Whole rows, the first ones in order, nothing written taken back,
        // and none begun after the signal.
        const auto end = std::find(ends.begin(), ends.end(), size);
        EXPECT_TRUE(end != ends.end() && end > ends.begin())
            << "the output ends at " << size << ", in the middle of a row";
        EXPECT_TRUE(std::string_view(whole).substr(0, size) == output) << "not the rows in order";
        EXPECT_GE(size, signalled_at);
        if (signalled_at != 0) {
          EXPECT_EQ(size, row_end) << "not the row going out at the signal";
        }
        // The summary counts the rows written, however many threads.
        const auto rows_out = std::to_string(end - ends.begin());
        EXPECT_NE(read_file(summary.path).find("\"rows\":" + rows_out + ","), std::string::npos)
            << read_file(summary.path) << " for " << rows_out << " rows";
        EXPECT_EQ(without_valgrind_lines(errors_of(child)), "");
        close_all(child);
      }
    }
    // Rows of 5 MiB take milliseconds to go out, and the output is watched
    // all the while.
    EXPECT_GT(caught, 0) << format;
  }
  signal(SIGPIPE, before_pipe);
}

// The reader goes away (`| head -2`): the summary is written all the same
// and says so, and the filter still ends by SIGPIPE, saying nothing more,
// or with status 4 where SIGPIPE is ignored.
TEST_P(BatchStream, AReaderGoneLeavesACompleteSummary) {
  const ScratchFile summary(test_name() + ".json");
  const ScratchFile errors(test_name() + ".errors");
  const std::string filter = "(echo temperature_f,dew_point_f; yes 68,50) | " +
                             std::string(TARNWICK_BINARY) + " rh --batch - --summary " +
                             summary.path + jobs() + " 2>" + errors.path;
  EXPECT_EQ(shell(filter + " | head -2 >/dev/null; exit ${PIPESTATUS[1]}"), 128 + SIGPIPE);
  EXPECT_EQ(read_file(errors.path), "");
  std::string written = read_file(summary.path);
  EXPECT_TRUE(
      written.starts_with("{\"command\":\"relative-humidity\",\"file\":\"-\",\"status\":141,"))
      << written;
  EXPECT_TRUE(
      written.ends_with("\"stopped\":\"cannot write the output: Broken pipe\","
                        "\"end\":\"output failed\",\"signal\":\"SIGPIPE\"}\n"))
      << written;

  EXPECT_EQ(shell("trap \"\" PIPE; " + filter + " | head -2 >/dev/null; exit ${PIPESTATUS[1]}"), 4);
  written = read_file(summary.path);
  EXPECT_NE(written.find("\"status\":4,"), std::string::npos) << written;
  EXPECT_TRUE(written.ends_with("\"end\":\"output failed\",\"signal\":null}\n")) << written;
}

// A termination signal: the summary names it beside the status it gives.
TEST_P(BatchStream, ASignalLeavesASummaryNamingIt) {
  const ScratchFile summary(test_name() + ".json");
  ProgramStart spawned = how();
  spawned.args.insert(spawned.args.end(), {"--summary", summary.path});
  Child child = start_child(spawned);
  send(child, HEADER + "68,50\n");
  EXPECT_EQ(read_until(child, "51.90,\n"), OUT_HEADER + "68,50,51.90,\n");
  kill(child.pid, SIGTERM);
  EXPECT_EQ(wait_for(child), 128 + SIGTERM);
  const std::string written = read_file(summary.path);
  EXPECT_NE(written.find("\"status\":143,\"rows\":1,"), std::string::npos) << written;
  EXPECT_TRUE(
      written.ends_with("\"stopped\":\"a termination signal\",\"end\":\"signal\","
                        "\"signal\":\"SIGTERM\"}\n"))
      << written;
  close_all(child);
}

INSTANTIATE_TEST_SUITE_P(Jobs, BatchStream,
                         ::testing::Values(std::vector<std::string>{"rh", "--batch"},
                                           std::vector<std::string>{"rh", "--batch", "--jobs",
                                                                    "4"}),
                         [](const ::testing::TestParamInfo<std::vector<std::string>>& param) {
                           return param.param.size() == 2 ? "OneThread" : "FourThreads";
                         });

}  // namespace
