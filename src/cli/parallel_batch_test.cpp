#include "cli/parallel_batch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "cli/batch.h"
#include "status/exit_status.h"

namespace tarnwick {
namespace {

struct Filtered {
  int status = -1;
  std::string output;
  std::string errors;
  std::string summary;
  bool operator==(const Filtered&) const = default;
};

std::string contents(int fd) {
  std::string text;
  lseek(fd, 0, SEEK_SET);
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

// The filter over `input` with the real Relative Humidity engine, the
// input in a file or on a pipe written in chunks of any size.
Filtered filter(const std::string& input, std::vector<std::string_view> args, bool pipe_input,
                std::size_t block_bytes, std::mt19937::result_type seed = 1) {
  const ParsedCommandLine parsed = parse_command_line(args);
  EXPECT_EQ(parsed.error, "");
  BatchFiles files;
  files.block_bytes = block_bytes;
  files.output = memfd_create("out", 0);
  files.errors = memfd_create("err", 0);
  files.summary = memfd_create("summary", 0);
  std::thread feeder;
  int feed = -1;
  if (pipe_input) {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    files.input = ends[0];
    feed = ends[1];
    feeder = std::thread([&input, feed, seed] {
      std::mt19937 random(seed);
      for (std::size_t at = 0; at < input.size();) {
        const std::size_t n = std::min<std::size_t>(input.size() - at, 1 + random() % 700);
        const ssize_t written = write(feed, input.data() + at, n);
        if (written <= 0) break;
        at += static_cast<std::size_t>(written);
      }
      close(feed);
    });
  } else {
    files.input = memfd_create("in", 0);
    EXPECT_EQ(write(files.input, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    lseek(files.input, 0, SEEK_SET);
  }
  const std::unique_ptr<Engine> engine = make_engine(*parsed.line.command);
  Filtered run;
  run.status = run_batch(parsed.line, *engine, files);
  if (feeder.joinable()) feeder.join();
  run.output = contents(files.output);
  run.errors = contents(files.errors);
  run.summary = contents(files.summary);
  for (const int fd : {files.input, files.output, files.errors, files.summary}) close(fd);
  return run;
}

// Observations with every kind of row problem, quoted line breaks and
// delimiters, CR LF, a CR alone and blank lines, missing-value codes, now and then a byte-order
// mark first or a quote left open at the end.
std::string random_observations(std::mt19937& random, char d, bool header, std::size_t rows) {
  static const std::vector<std::string> stations = {
      "KBOS", "\"K,ORD\"", "\"line\nbreak\"", "\"cr\r\nlf\"", "\"q\"\"uote\"", "", "x\"y"};
  static const std::vector<std::string> values = {
      "68",      "50.5", "-40", "20C",   "10 C", "\"32\"", "",      "NA", "abc",  "68X",
      "-459.67", "1e30", "110", "-20.5", "0",    "nan",    "-9999", "M",  "300K", "-9999.0"};
  std::string text;
  if (random() % 5 == 0) text += "\xEF\xBB\xBF";
  if (header) text += std::string("station") + d + "temperature_f" + d + "dew_point_f\n";
  for (std::size_t r = 0; r < rows; ++r) {
    const auto kind = random() % 20;
    std::string row = stations[random() % stations.size()] + d + values[random() % values.size()] +
                      d + values[random() % values.size()];
    if (kind < 10) row = stations[0] + d + std::to_string(kind * 10) + d + "50";
    if (kind == 10) row += d + std::string("extra");
    if (kind == 11) row = values[random() % values.size()];
    if (kind == 12) row.clear();
    static const char* const LINE_ENDS[] = {"\n", "\n", "\r\n", "\r"};
    text += row + LINE_ENDS[random() % 4];
  }
  if (random() % 4 == 0) text += "\"open" + std::string(1, d) + "68\n50";
  return text;
}

// Every --jobs gives the bytes, the messages and the status of one thread,
// from a file and from a pipe, with the input cut at every kind of place.
TEST(ParallelBatch, AnyJobsGiveTheBytesMessagesAndStatusOfOne) {
  std::mt19937 random(21);
  for (int trial = 0; trial < 16; ++trial) {
    const char d = trial % 4 == 3 ? ';' : ',';
    const std::string delimiter(1, d);
    std::vector<std::vector<std::string_view>> variants = {
        {"rh", "--batch", "-d", delimiter},
        {"rh", "--batch", "-d", delimiter, "--format", "json", "--row-errors-ok"},
        {"rh", "--batch", "-d", delimiter, "--no-header", "--columns",
         "station,temperature_f,dew_point_f", "--no-header-out"},
        {"rh", "--batch", "-d", delimiter, "--na-values", "-9999,M", "--results",
         "relative_humidity_pct=rh", "--status-column", "problem", "--reference"},
    };
    const std::size_t rows = trial % 6 == 0 ? random() % 4 : 20 + random() % 300;
    for (std::size_t v = 0; v < variants.size(); ++v) {
      const std::string input = random_observations(random, d, v != 2, rows);
      SCOPED_TRACE("trial " + std::to_string(trial) + ", variant " + std::to_string(v) + ":\n" +
                   input);
      const Filtered one = filter(input, variants[v], false, 0);
      for (const std::size_t jobs : {2, 3, 8}) {
        std::vector<std::string_view> args = variants[v];
        const std::string j = std::to_string(jobs);
        args.insert(args.end(), {"--jobs", j});
        const std::size_t block = trial % 3 == 0 ? 64 : 24 + random() % 600;
        EXPECT_EQ(filter(input, args, false, block), one) << "--jobs " << jobs << ", file";
        EXPECT_EQ(filter(input, args, true, block, random()), one) << "--jobs " << jobs << ", pipe";
      }
    }
  }
}

// The first problems told are the file's first, however the blocks fall; a
// record longer than many blocks is read whole, and a row longer than a
// worker's output goes on in pieces.
TEST(ParallelBatch, FirstProblemsOfTheWholeInputAndLongRecords) {
  std::string input = "temperature_f,dew_point_f,note\n";
  for (int i = 0; i < 400; ++i) {
    input += i % 7 == 0 ? "x,1,\"a\nb\"\n" : "68,50,\"" + std::string(i % 50, 'n') + "\"\n";
    if (i == 200) input += "68,50,\"" + std::string(100000, '\n') + "\"\n";
    // Rows longer than a worker's output buffer, which go on in pieces.
    if (i == 300) {
      input += "68,50,\"" + std::string(std::size_t{1} << 20, 'q') + "\"\n";
      input += "1,2,3" + std::string(700000, ',') + "\n";
    }
  }
  const Filtered one = filter(input, {"rh", "--batch"}, false, 0);
  EXPECT_EQ(one.status, EXIT_NO_RESULT);
  EXPECT_NE(one.errors.find("tarnwick: 39 more row problems\n"), std::string::npos) << one.errors;
  for (const std::size_t block : {32, 1000, 5000}) {
    EXPECT_EQ(filter(input, {"rh", "--batch", "--jobs", "4"}, false, block), one) << block;
    EXPECT_EQ(filter(input, {"rh", "--batch", "--jobs", "4"}, true, block), one) << block;
  }
}

// A failed write stops the run at once with its own status, whatever is
// still to be read.
TEST(ParallelBatch, AFailedWriteStopsTheRun) {
  std::string input = "temperature_f,dew_point_f\n";
  for (int i = 0; i < 400000; ++i) input += "68,50\n";
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  const ParsedCommandLine parsed =
      parse_command_line(std::vector<std::string_view>{"rh", "--batch", "--jobs", "3"});
  BatchFiles files;
  files.block_bytes = 1000;
  files.input = memfd_create("in", 0);
  ASSERT_EQ(write(files.input, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  lseek(files.input, 0, SEEK_SET);
  files.output = full;
  files.errors = memfd_create("err", 0);
  const std::unique_ptr<Engine> engine = make_engine(*parsed.line.command);
  EXPECT_EQ(run_batch(parsed.line, *engine, files), EXIT_OUTPUT_FAILED);
  EXPECT_NE(contents(files.errors).find("cannot write the output: No space left on device"),
            std::string::npos);
  EXPECT_LT(lseek(files.input, 0, SEEK_CUR), static_cast<off_t>(input.size()))
      << "read to the end after the output failed";
  for (const int fd : {files.input, files.output, files.errors}) close(fd);
}

TEST(ParallelBatch, JobsZeroIsOneForEachCpuTheProcessMayUse) {
  cpu_set_t set;
  CPU_ZERO(&set);
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  EXPECT_EQ(available_cpus(), static_cast<std::size_t>(CPU_COUNT(&set)));
  EXPECT_GE(available_cpus(), 1U);
}

}  // namespace
}  // namespace tarnwick
