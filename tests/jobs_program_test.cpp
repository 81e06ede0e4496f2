// --jobs through the built program: any number of threads gives the bytes,
// the messages and the status of one, from a file and from standard input;
// the guard against a run in which no row fits --columns; --header-only.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

using tarnwick::testing_support::Child;
using tarnwick::testing_support::close_all;
using tarnwick::testing_support::ProgramRun;
using tarnwick::testing_support::ProgramStart;
using tarnwick::testing_support::read_until;
using tarnwick::testing_support::run_tarnwick_with;
using tarnwick::testing_support::RunOptions;
using tarnwick::testing_support::start_child;
using tarnwick::testing_support::wait_for;

class JobsProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("tarnwick-jobs-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string file(const std::string& name, const std::string& text) const {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::filesystem::path dir_;
};

ProgramRun tarnwick(std::vector<std::string> args, const std::string& input = "",
                    const char* input_path = nullptr) {
  RunOptions options;
  options.args = std::move(args);
  options.input_path = input_path;
  return run_tarnwick_with(input, options);
}

// Observations of half a megabyte and more: quoted line breaks and
// delimiters, CR LF, a CR alone, blank lines and every row problem of the
// filter.
std::string observations(std::mt19937& random, bool header) {
  static const std::vector<std::string> bad = {"abc",  "",   "NA",      "68X", "-459.67",
                                               "1e30", "\"", "20C,1,2", "nan", " 5 F "};
  std::string text = header ? "station,temperature_f,dew_point_f\n" : "";
  for (int r = 0; r < 20000; ++r) {
    const auto kind = random() % 100;
    std::string station = kind % 9 == 0 ? "\"S\n" + std::to_string(r) + ",\r\nx\"" : "KBOS";
    std::string t = std::to_string(static_cast<int>(random() % 130) - 20);
    std::string d = std::to_string(static_cast<int>(random() % 90) - 30);
    if (kind < 4) t = bad[random() % bad.size()];
    if (kind == 4) d += ",extra";
    if (kind == 5) text += "\n";
    text += station + "," + t + "," + d + (kind % 3 == 0 ? "\r\n" : kind % 7 == 1 ? "\r" : "\n");
  }
  return text;
}

TEST_F(JobsProgram, AnyJobsGiveTheBytesMessagesAndStatusOfOne) {
  std::mt19937 random(2121);
  const std::vector<std::vector<std::string>> variants = {
      {"rh", "--batch"},
      {"rh", "--batch", "--format", "json", "--row-errors-ok"},
      {"rh", "--batch", "--no-header", "--columns", "station,temperature_f,dew_point_f",
       "--no-header-out"},
  };
  for (std::size_t v = 0; v < variants.size(); ++v) {
    std::string input = observations(random, v != 2);
    if (v == 1) input += "\"an open quote,68,50\n";
    const std::string path = file("obs" + std::to_string(v) + ".csv", input);
    std::vector<std::string> args = variants[v];
    args.push_back(path);
    const ProgramRun one = tarnwick(args);
    ASSERT_FALSE(one.hung);
    ASSERT_GT(one.output.size(), input.size());
    EXPECT_NE(one.errors.find("more row problems"), std::string::npos) << one.errors;
    for (int jobs = 2; jobs <= 8; ++jobs) {
      SCOPED_TRACE("variant " + std::to_string(v) + ", --jobs " + std::to_string(jobs));
      std::vector<std::string> with_jobs = args;
      with_jobs.insert(with_jobs.end(), {"--jobs", std::to_string(jobs)});
      const ProgramRun from_file = tarnwick(with_jobs);
      EXPECT_EQ(from_file.status, one.status);
      EXPECT_TRUE(from_file.output == one.output) << "the output differs, from the file";
      EXPECT_EQ(from_file.errors, one.errors);
      with_jobs.erase(with_jobs.begin() + static_cast<long>(variants[v].size()));
      const ProgramRun from_pipe = tarnwick(with_jobs, input);
      EXPECT_EQ(from_pipe.status, one.status);
      EXPECT_TRUE(from_pipe.output == one.output) << "the output differs, from a pipe";
      // Standard input is named "-" in the messages.
      std::string errors = one.errors;
      for (std::size_t at; (at = errors.find(path + ":")) != std::string::npos;) {
        errors.replace(at, path.size(), "-");
      }
      EXPECT_EQ(from_pipe.errors, errors);
    }
  }
}

// Gzip data is inflated by the reader thread: whole, or cut short, the
// bytes, messages, summary and status of one thread.
TEST_F(JobsProgram, GzipInputWholeAndCutShort) {
  if (std::system("gzip --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no gzip";
  std::mt19937 random(20);
  const std::string plain = file("obs.csv", observations(random, true));
  ASSERT_EQ(std::system(("gzip -c " + plain + " > " + plain + ".gz").c_str()), 0);
  const std::string gz = plain + ".gz";
  const std::string short_gz = gz + ".short.gz";
  const auto half = std::filesystem::file_size(gz) / 2;
  ASSERT_EQ(std::system(("head -c " + std::to_string(half) + " " + gz + " > " + short_gz).c_str()),
            0);
  for (const std::string& path : {gz, short_gz}) {
    SCOPED_TRACE(path);
    std::vector<std::string> args = {"rh", "--batch", "--summary", (dir_ / "one.json").string(),
                                     path};
    const ProgramRun one = tarnwick(args);
    EXPECT_EQ(one.status, path == gz ? 1 : 2) << one.errors;
    args[3] = (dir_ / "four.json").string();
    args.insert(args.end(), {"--jobs", "4"});
    const ProgramRun four = tarnwick(args);
    EXPECT_EQ(four.status, one.status);
    EXPECT_TRUE(four.output == one.output) << "the output differs";
    EXPECT_EQ(four.errors, one.errors);
    const auto read = [](const std::filesystem::path& at) {
      std::ifstream in(at);
      return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(dir_ / "four.json"), read(dir_ / "one.json"));
    args.erase(args.begin() + 4);  // the file: from standard input instead
    RunOptions options;
    options.args = args;
    options.input_path = path.c_str();
    const ProgramRun piped = run_tarnwick_with("", options);
    EXPECT_EQ(piped.status, one.status);
    EXPECT_TRUE(piped.output == one.output) << "the output differs, from standard input";
  }
}

// A --columns that does not fit the file fails loudly, even where row
// problems are accepted; a split of bad values, or an empty one, does not.
TEST_F(JobsProgram, NoRowFittingTheColumnsIsAUsageError) {
  const std::vector<std::string> mapper = {"rh",
                                           "--batch",
                                           "--no-header",
                                           "--columns",
                                           "temperature_f,dew_point_f",
                                           "--no-header-out",
                                           "--row-errors-ok"};
  for (const char* jobs : {"1", "3"}) {
    std::vector<std::string> args = mapper;
    args.insert(args.end(), {"--jobs", jobs});
    const ProgramRun wrong = tarnwick(args, "KBOS,68,50\nKORD,32,14\n");
    EXPECT_EQ(wrong.status, 2) << jobs;
    EXPECT_EQ(wrong.output,
              "KBOS,68,,\"fields: 3, expected 2: \"\"50\"\"\"\n"
              "KORD,32,,\"fields: 3, expected 2: \"\"14\"\"\"\n");
    EXPECT_NE(wrong.errors.find("tarnwick relative-humidity: not one of the 2 rows has the 2 "
                                "fields that --columns names"),
              std::string::npos)
        << wrong.errors;
    EXPECT_EQ(tarnwick(args, "x,1\n68,NA\n").status, 0) << jobs;
    EXPECT_EQ(tarnwick(args, "").status, 0) << jobs;
    EXPECT_EQ(tarnwick(args, "\n\n").status, 0) << jobs;
    EXPECT_EQ(tarnwick(args, "1,2,3\n68,50\n").status, 0) << jobs;
  }
}

TEST_F(JobsProgram, HeaderOnlyWritesTheOutputHeaderAndStops) {
  const ProgramRun from_file =
      tarnwick({"ap", "--batch", "--header-only", "-"},
               "station,elevation_m,outdoor_temperature_f,indoor_temperature_f,wind_speed_mph,"
               "station_pressure_mb,relative_humidity,wet_bulb\nKBOS,0,68,70,10,1013,50,\n");
  EXPECT_EQ(from_file.status, 0) << from_file.errors;
  EXPECT_EQ(from_file.output.find("station,elevation_m,outdoor_temperature_f,"), 0U);
  EXPECT_EQ(from_file.output.find('\n'), from_file.output.size() - 1) << from_file.output;
  EXPECT_NE(from_file.output.find(",air_density_kg_m3,water_vapor_density_kg_m3,supersaturated,"
                                  "status\n"),
            std::string::npos);

  // With --columns the input is not read at all: it may never end.
  RunOptions options;
  options.args = {
      "rh", "--batch", "--no-header", "--columns", "id,temperature_c,dew_point_c", "--header-only",
      "-d", ";"};
  options.hold_input_open = true;
  options.timeout_seconds = 10;
  const ProgramRun columns = run_tarnwick_with("1;20;10\n", options);
  EXPECT_FALSE(columns.hung);
  EXPECT_EQ(columns.status, 0);
  EXPECT_EQ(columns.output, "id;temperature_c;dew_point_c;relative_humidity_pct;status\n");

  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"rh", "--batch", "--header-only", "--format", "json"},
           {"rh", "--batch", "--header-only", "--no-header-out"},
           {"rh", "--header-only", "--temperature", "68F", "--dew-point", "50F"}}) {
    const ProgramRun refused = tarnwick(args, "temperature_f,dew_point_f\n");
    EXPECT_EQ(refused.status, 2) << args.back();
    EXPECT_EQ(refused.output, "");
  }
  const ProgramRun missing = tarnwick({"rh", "--batch", "--header-only"}, "temperature_f,dew\n");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.errors.find("no column for dew_point"), std::string::npos) << missing.errors;
}

// The peak resident memory of one run in KB, reading the file at `input`,
// writing to /dev/null. /usr/bin/time is a small parent: the rusage of a
// child forked from this test would count the test's own pages.
long peak_kb(const std::vector<std::string>& args, const std::string& input) {
  std::string command = "/usr/bin/time -f %M " + std::string(TARNWICK_BINARY);
  for (const std::string& arg : args) command += " " + arg;
  command += " < " + input + " 2>&1 >/dev/null | tail -n 1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char line[64] = {};
  const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  pclose(pipe);
  return read ? std::strtol(line, nullptr, 10) : -1;
}

// 8 MB and 4 MB a job, whatever the size of the file, and the longest
// record: a record longer than a block is held once, not once a job, and
// its row goes out in pieces.
TEST_F(JobsProgram, MemoryStaysBounded) {
  if (tarnwick::testing_support::program_instrumented())
    GTEST_SKIP() << "a sanitizer or valgrind holds the memory";
  if (access("/usr/bin/time", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/time";
  std::string rows = "station,temperature_f,dew_point_f\n";
  for (int r = 0; rows.size() < (std::size_t{40} << 20); ++r) {
    rows += "K" + std::to_string(r % 500) + "," + std::to_string(r % 130 - 20) + "," +
            std::to_string(r % 90 - 30) + "\n";
  }
  const std::string big = file("big.csv", rows);
  for (const int jobs : {2, 8}) {
    const long kb = peak_kb({"rh", "--batch", "--jobs", std::to_string(jobs), "-"}, big);
    ASSERT_GT(kb, 0);
    EXPECT_LE(kb, 8 * 1024 + 4 * 1024 * jobs) << "--jobs " << jobs;
  }
  // Two records of 12 MiB, each a quoted field of many lines.
  constexpr std::size_t LONG = std::size_t{12} << 20;
  std::string quoted = "\"" + std::string(LONG, 'x') + "\"";
  for (std::size_t at = 100; at < quoted.size(); at += 1000) quoted[at] = '\n';
  const std::string rest = rows.substr(0, std::size_t{2} << 20);
  const std::string long_records =
      file("long.csv", rest + quoted + ",68,50\n" + rest.substr(rest.find('\n') + 1) + quoted +
                           ",1,2\n" + rest.substr(rest.find('\n') + 1));
  const long one = peak_kb({"rh", "--batch", "-"}, long_records);
  const long eight = peak_kb({"rh", "--batch", "--jobs", "8", "-"}, long_records);
  ASSERT_GT(one, 0);
  ASSERT_GT(eight, 0);
  EXPECT_LE(eight, static_cast<long>(LONG / 1024) + 8 * 1024 + 4 * 1024 * 8)
      << "one thread: " << one << " KB";
  // A row of 20 MiB of fields, whose status holds them all.
  constexpr std::size_t FIELDS = std::size_t{20} << 20;
  const std::string long_row =
      file("long_row.csv", rest + "KX,68,50" + std::string(FIELDS, ',') + "\n" + rest.substr(100));
  const long four = peak_kb({"rh", "--batch", "--jobs", "4", "-"}, long_row);
  ASSERT_GT(four, 0);
  EXPECT_LE(four, static_cast<long>(FIELDS / 1024) + 8 * 1024 + 4 * 1024 * 4);
}

// A slow writer of rows, as a sensor is: each row's result comes out while
// the input stays open, before the next row is written.
TEST_F(JobsProgram, EachRowIsOutOnceItIsIn) {
  ProgramStart start;
  start.args = {"rh", "--batch", "--jobs", "4", "-"};
  Child child = start_child(start);
  std::string output;
  // Reads until the output holds `lines` line feeds, for at most 10 s.
  const auto read_lines = [&](std::size_t lines) {
    return read_until(
        child.output, output,
        [lines](const std::string& text) {
          return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= lines;
        },
        std::chrono::seconds(10));
  };
  const std::string rows[] = {"temperature_f,dew_point_f\n68,50\n", "32,14\n", "x,1\n"};
  for (std::size_t r = 0; r < std::size(rows); ++r) {
    EXPECT_EQ(write(child.input, rows[r].data(), rows[r].size()),
              static_cast<ssize_t>(rows[r].size()));
    EXPECT_TRUE(read_lines(r + 2)) << "row " << r + 1 << " not out: " << output;
  }
  close(child.input);
  child.input = -1;
  read_lines(5);
  // Its end, for at most 10 s: a filter that does not end at the end of its
  // input is killed, and said to hang.
  const int status = wait_for(child);
  close_all(child);
  if (status == -1) ADD_FAILURE() << "--jobs 4 did not end at the end of its input";
  EXPECT_EQ(output,
            "temperature_f,dew_point_f,relative_humidity_pct,status\n68,50,51.90,\n"
            "32,14,47.35,\nx,1,,\"not a number: temperature: \"\"x\"\"\"\n");
  EXPECT_EQ(status, 1);
}

TEST_F(JobsProgram, JobsValues) {
  for (const char* bad : {"-1", "x", "257", "", "1.5"}) {
    const ProgramRun run =
        tarnwick({"rh", "--batch", "--jobs", bad}, "temperature_f,dew_point_f\n");
    EXPECT_EQ(run.status, 2) << bad;
    EXPECT_NE(run.errors.find("or 0 for one on each CPU"), std::string::npos) << run.errors;
  }
  const ProgramRun zero =
      tarnwick({"rh", "--batch", "-j", "0"}, "temperature_f,dew_point_f\n68,50\n");
  EXPECT_EQ(zero.status, 0);
  EXPECT_EQ(zero.output, "temperature_f,dew_point_f,relative_humidity_pct,status\n68,50,51.90,\n");
}

}  // namespace
