#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "cli/batch.h"
#include "memory_file.h"
#include "status/exit_status.h"

namespace tarnwick {
namespace {

using testing_support::file_contents;
using testing_support::memory_file;

struct Filtered {
  int status = -1;
  std::string output;
  std::string errors;
  std::string summary;
  bool operator==(const Filtered&) const = default;
};

// The filter over `input` with the real Relative Humidity engine, the
// input in a file or on a pipe written in chunks of any size.
Filtered filter(const std::string& input, std::vector<std::string_view> args, bool pipe_input,
                std::size_t block_bytes, std::mt19937::result_type seed = 1) {
  const ParsedCommandLine parsed = parse_command_line(args);
  EXPECT_EQ(parsed.error, "");
  BatchFiles files;
  files.block_bytes = block_bytes;
  files.output = memory_file();
  files.errors = memory_file();
  files.summary = memory_file();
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
    files.input = memory_file(input);
    EXPECT_GE(files.input, 0);
  }
  const std::unique_ptr<Engine> engine = make_engine(*parsed.line.command);
  Filtered run;
  run.status = run_batch(parsed.line, *engine, files);
  if (feeder.joinable()) feeder.join();
  run.output = file_contents(files.output);
  run.errors = file_contents(files.errors);
  run.summary = file_contents(files.summary);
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

// Rows of many blocks, cut where their rows fill them and where a record
// too long to copy is written from the reader's buffer, the reader's own
// buffer moving under them: each row is written, worded and told as the
// same row filtered alone (with a header, on line 2). The cells that a
// status quotes are made in their record's bytes (doubled quotes, text
// after the quotes), the calculation rejects readings of its own
// (Windchill's wind speed), and a byte-order mark starts the input.
TEST(ParallelBatch, EachRowOfManyBlocksIsTheRowFilteredAlone) {
  std::mt19937 random(5);
  static const std::vector<std::string> readings = {
      "68",     "50.5", "-40",  "20 C",    "\"32\"", "",       "NA",   "abc", "\"6\"\"8\"",
      "\"6\"8", "68X",  "1e40", "-459.67", "-5",     "\"-5\"", "300K", "12",  "0"};
  for (const std::string command : {"rh", "wc"}) {
    const std::string names = "station,temperature_f," +
                              std::string(command == "rh" ? "dew_point_f" : "wind_speed_mph") +
                              ",note";
    for (const bool header : {true, false}) {
      // The first row starts the input without a header, and fits the columns.
      std::vector<std::string> rows;
      std::vector<std::uint64_t> lines;
      std::uint64_t line = header ? 2 : 1;
      for (int r = 0; r < 1500; ++r) {
        std::string note(random() % 4 == 0 ? random() % 3000 : random() % 40, 'n');
        if (random() % 150 == 0) note.assign(20000 + random() % 5000, 'L');
        if (random() % 40 == 0) note += "\"\"\n\"\"";  // a quoted line break
        std::string row = (random() % 3 == 0 ? "\"K\"\"Q\"" : "KBOS") + std::string(",") +
                          readings[random() % readings.size()] + "," +
                          readings[random() % readings.size()] + ",\"" + note + "\"";
        if (random() % 50 == 0) row = "1,2";
        if (random() % 50 == 0) row += ",x,\"y\"\"\"";
        if (r == 0 && !header) row = "\xEF\xBB\xBFKBOS,68,50,\"" + note + "\"";
        rows.push_back(row + (random() % 5 == 0 ? "\r\n" : "\n"));
        lines.push_back(line);
        line += 1 + static_cast<std::uint64_t>(std::count(note.begin(), note.end(), '\n'));
      }
      const std::string header_line = (header ? "\xEF\xBB\xBF" : "") + names + "\n";
      for (const std::string format : {"csv", "json"}) {
        SCOPED_TRACE(command + ", " + format + (header ? ", header" : ", no header"));
        std::vector<std::string_view> args{command, "--batch", "--format", format};
        std::vector<std::string_view> no_header = args;
        no_header.insert(no_header.end(), {"--no-header", "--columns", names});
        std::string input = header ? header_line : "";
        std::string output;
        std::string errors;
        std::uint64_t problems = 0;
        for (std::size_t r = 0; r < rows.size(); ++r) {
          input += rows[r];
          const bool starts = r == 0 && !header;
          const Filtered alone = starts ? filter(rows[r], no_header, false, 0)
                                        : filter(header_line + rows[r], args, false, 0);
          // A CSV output's first line is its header, once.
          const std::size_t from = format == "csv" && r > 0 ? alone.output.find('\n') + 1 : 0;
          output += alone.output.substr(from);
          if (alone.errors.empty()) continue;
          ASSERT_TRUE(alone.errors.starts_with("-:2: ")) << alone.errors;
          if (++problems <= ROW_PROBLEMS_SHOWN) {
            errors += "-:" + std::to_string(lines[r]) + alone.errors.substr(3);
          }
        }
        ASSERT_GT(problems, ROW_PROBLEMS_SHOWN);
        errors +=
            "tarnwick: " + std::to_string(problems - ROW_PROBLEMS_SHOWN) + " more row problems\n";
        for (const char* jobs : {"1", "3"}) {
          std::vector<std::string_view> with_jobs = header ? args : no_header;
          with_jobs.insert(with_jobs.end(), {"--jobs", jobs});
          const Filtered all = filter(input, with_jobs, false, 100000);
          EXPECT_EQ(all.status, EXIT_NO_RESULT) << "--jobs " << jobs;
          EXPECT_TRUE(all.output == output) << "--jobs " << jobs;
          EXPECT_EQ(all.errors, errors) << "--jobs " << jobs;
        }
      }
    }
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
  files.input = memory_file(input);
  ASSERT_GE(files.input, 0);
  files.output = full;
  files.errors = memory_file();
  const std::unique_ptr<Engine> engine = make_engine(*parsed.line.command);
  EXPECT_EQ(run_batch(parsed.line, *engine, files), EXIT_OUTPUT_FAILED);
  EXPECT_NE(file_contents(files.errors).find("cannot write the output: No space left on device"),
            std::string::npos);
  EXPECT_LT(lseek(files.input, 0, SEEK_CUR), static_cast<off_t>(input.size()))
      << "read to the end after the output failed";
  for (const int fd : {files.input, files.output, files.errors}) close(fd);
}

}  // namespace
}  // namespace tarnwick
