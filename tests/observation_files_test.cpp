// A small observation file as files come (tests/fixtures/observations.csv:
// columns named temp_f and dewpt_f, missing values written as empty, NA,
// -9999, -9999.0 and M) through the built program: the mapped columns and
// the codes, readings for every row, a chained run, the same bytes gzipped,
// in two members and cut short, and with bare CR line ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "gzip_data.h"
#include "program_run.h"

namespace {

using tarnwick::testing_support::gzip_member;
using tarnwick::testing_support::ProgramRun;
using tarnwick::testing_support::run_command;
using tarnwick::testing_support::run_tarnwick_with;
using tarnwick::testing_support::RunOptions;

// Built from the source directory the build defines, so the tests find the fixture whatever folder
// they are started in. The messages expected below begin with this same path, since the program is
// handed it as its argument.
const std::string FIXTURE = std::string(TARNWICK_SOURCE_DIR) + "/tests/fixtures/observations.csv";

// Takes the bytes unchanged, binary mode keeping line ends as they are, because the gzip and bare
// CR inputs are derived from them. A file that cannot be opened gives an empty string, not an
// error.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file of its own for each test, removed at the end.
class ObservationFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process number and test name together keep runs side by side apart: process 4321 would use
    // tarnwick-observations-4321-KelvinAndKnotsColumns.
    dir_ = std::filesystem::temp_directory_path() /
           ("tarnwick-observations-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  // Runs after a failed expectation too, so no folder is left behind by a failing test.
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Writes `bytes` under the test's folder and returns the full path, ready to go on a command
  // line. A second call with the same name replaces the first file.
  std::string file(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    // The stream is a temporary, destroyed at the end of this statement: the bytes are flushed and
    // the file closed before a program is started on its path.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::filesystem::path dir_;
};

// Only two codes are listed, yet -9999.0 must be taken for missing as well, and so must an empty
// cell, which needs no code.
const std::vector<std::string> RH{
    "rh", "--batch", "--map", "temperature=temp_f,dew_point=dewpt_f", "--na-values", "-9999,M"};

// Input cells come back as they were written (30.0, -9999.0, M), with the result and the status
// appended. A row with a missing reading keeps its place, its result left empty, so output line N
// answers input line N; the truncation test counts on that.
const std::string RH_OUTPUT =
    "station,time,temp_f,dewpt_f,wind_mph,rh_pct,relative_humidity_pct,status\n"
    "KBOS,2024-01-01T00:00,68,50,10,52,51.90,\n"
    "KBOS,2024-01-01T01:00,-9999,50,10,NA,,missing: temperature\n"
    "KBOS,2024-01-01T02:00,M,48,,M,,missing: temperature\n"
    "KORD,2024-01-01T00:00,30.0,-9999.0,15,72,,missing: dew_point\n"
    "KORD,2024-01-01T01:00,20,10,25,65,65.13,\n"
    "KORD,2024-01-01T02:00,,12,20,,,missing: temperature\n"
    "KDEN,2024-01-01T00:00,41,28.4,5,60,60.65,\n"
    "KDEN,2024-01-01T01:00,-40,-45,30,70,75.82,\n";

// Takes the arguments by value, so that the shared RH list is not changed by adding a file to it.
std::vector<std::string> with(std::vector<std::string> args, const std::string& file) {
  args.push_back(file);
  return args;
}

TEST_F(ObservationFiles, MappedColumnsAndTheFilesMissingValueCodes) {
  const ProgramRun run = run_command(with(RH, FIXTURE));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, RH_OUTPUT);
  EXPECT_EQ(run.errors, FIXTURE + ":3: temp_f: missing: temperature\n" + FIXTURE +
                            ":4: temp_f: missing: temperature\n" + FIXTURE +
                            ":5: dewpt_f: missing: dew_point\n" + FIXTURE +
                            ":7: temp_f: missing: temperature\n");
  // Without the mapping the run is refused as a whole: status 2 and not even a header, where
  // missing readings in some rows give status 1 and full output.
  const ProgramRun unmapped = run_command({"rh", "--batch", FIXTURE});
  EXPECT_EQ(unmapped.status, 2);
  EXPECT_EQ(unmapped.output, "");
  EXPECT_NE(unmapped.errors.find("no column for temperature; the columns are station, time, "
                                 "temp_f, dewpt_f, wind_mph, rh_pct; the closest: temp_f; name "
                                 "its column with --map temperature=temp_f"),
            std::string::npos)
      << unmapped.errors;
}

TEST_F(ObservationFiles, ReadingsForEveryRowAndChosenResults) {
  // Elevation, indoor temperature and pressure come from options and hold for each row, while
  // three readings come from columns. In --results, `relative_humidity_pct=rh` renames a result's
  // column, and the columns follow the order asked for.
  const ProgramRun run = run_command(
      {"ap", "--batch", "--map",
       "outdoor_temperature=temp_f,wind_speed=wind_mph,relative_humidity=rh_pct", "--na-values",
       "-9999,M", "--elevation", "1000ft", "--indoor-temperature", "68F", "--station-pressure",
       "29.92in", "--results", "relative_humidity_pct=rh,dew_point_f,supersaturated", FIXTURE});
  EXPECT_EQ(run.status, 1);
  // The KORD row with -9999.0 for dewpt_f still gets its results: that column is not mapped here,
  // so its code does not count as a missing reading.
  EXPECT_EQ(run.output,
            "station,time,temp_f,dewpt_f,wind_mph,rh_pct,rh,dew_point_f,supersaturated,status\n"
            "KBOS,2024-01-01T00:00,68,50,10,52,52.00,50.06,,\n"
            "KBOS,2024-01-01T01:00,-9999,50,10,NA,,,,missing: outdoor_temperature\n"
            "KBOS,2024-01-01T02:00,M,48,,M,,,,missing: outdoor_temperature\n"
            "KORD,2024-01-01T00:00,30.0,-9999.0,15,72,72.00,22.00,,\n"
            "KORD,2024-01-01T01:00,20,10,25,65,65.00,9.96,,\n"
            "KORD,2024-01-01T02:00,,12,20,,,,,missing: outdoor_temperature\n"
            "KDEN,2024-01-01T00:00,41,28.4,5,60,60.00,28.14,,\n"
            "KDEN,2024-01-01T01:00,-40,-45,30,70,70.00,-46.42,,\n");
  // Each row's digits are the one-shot report's for the same readings.
  const ProgramRun one = run_command(
      {"ap", "--elevation", "1000ft", "--outdoor-temperature", "41F", "--indoor-temperature", "68F",
       "--wind-speed", "5mph", "--station-pressure", "29.92in", "--relative-humidity", "60"});
  // These are the readings of the first KDEN row, 41 F, 5 mph and 60 %, whose dew point in the
  // batch is also 28.14.
  EXPECT_NE(one.output.find("Dew Point            28.14 F"), std::string::npos) << one.output;

  const ProgramRun twice = run_command({"ap", "--batch", "--elevation", "0m", "--elevation", "1m"});
  EXPECT_NE(twice.errors.find("--elevation given twice"), std::string::npos);
  // A reading given for all rows is checked before any output, so a bad one ends the run with
  // status 2 instead of marking row after row.
  const ProgramRun out_of_range = run_command(
      {"wc", "--batch", "--map", "temperature=temp_f", "--wind-speed", "-3kt", FIXTURE});
  EXPECT_EQ(out_of_range.status, 2);
  EXPECT_EQ(out_of_range.output, "");
  EXPECT_NE(out_of_range.errors.find("--wind-speed -3kt is out of range: the Windchill calculator "
                                     "takes 0 mph or more"),
            std::string::npos)
      << out_of_range.errors;
}

// The second filter keeps the first's columns, its status among them.
TEST_F(ObservationFiles, OneFiltersOutputIntoAnother) {
  const std::vector<std::string> wc{
      "wc", "--batch", "--map", "temperature=temp_f,wind_speed=wind_mph", "--na-values", "-9999,M"};
  // The first filter's output already ends in a `status` column, and adding another of that name
  // would leave two alike.
  const ProgramRun refused = run_command(wc, RH_OUTPUT);
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.errors.find("the input already has a column 'status' (is it this filter's own "
                                "output?); the output adds windchill_f, windchill_c, status; name "
                                "the status column otherwise with --status-column wc_status"),
            std::string::npos)
      << refused.errors;
  std::vector<std::string> chained = wc;
  chained.insert(chained.end(), {"--status-column", "wc_status", "--results", "windchill_f"});
  const ProgramRun run = run_command(chained, RH_OUTPUT);
  EXPECT_EQ(run.status, 1);
  // The two statuses are independent: the KORD row without a dew point has no humidity, but wind
  // chill needs only temperature and wind, so it gets 8.99 and an empty wc_status.
  EXPECT_EQ(run.output,
            "station,time,temp_f,dewpt_f,wind_mph,rh_pct,relative_humidity_pct,status,windchill_f,"
            "wc_status\n"
            "KBOS,2024-01-01T00:00,68,50,10,52,51.90,,62.64,\n"
            "KBOS,2024-01-01T01:00,-9999,50,10,NA,,missing: temperature,,missing: temperature\n"
            "KBOS,2024-01-01T02:00,M,48,,M,,missing: temperature,,missing: temperature\n"
            "KORD,2024-01-01T00:00,30.0,-9999.0,15,72,,missing: dew_point,8.99,\n"
            "KORD,2024-01-01T01:00,20,10,25,65,65.13,,-14.24,\n"
            "KORD,2024-01-01T02:00,,12,20,,,missing: temperature,,missing: temperature\n"
            "KDEN,2024-01-01T00:00,41,28.4,5,60,60.65,,38.46,\n"
            "KDEN,2024-01-01T01:00,-40,-45,30,70,75.82,,-108.61,\n");
}

TEST_F(ObservationFiles, GzipBareCrAndTheirFaults) {
  const std::string text = read_file(FIXTURE);
  const std::string gz = gzip_member(text);
  // The first KORD opens a line, so the split falls between rows: the header and the KBOS rows in
  // one member, the rest in the other. A reader that stopped after the first member would lose the
  // KORD and KDEN rows.
  const std::size_t half = text.find("KORD");
  const std::string members = gzip_member(text.substr(0, half)) + gzip_member(text.substr(half));
  std::string bare_cr = text;
  for (char& c : bare_cr) c = c == '\n' ? '\r' : c;
  // All four must give the plain file's output, with its line ends. `no-suffix` holds gzip data
  // under a name that does not say so, so the content has to decide.
  for (const auto& [name, bytes] :
       {std::pair{std::string("obs.csv.gz"), gz}, std::pair{std::string("members.gz"), members},
        std::pair{std::string("no-suffix"), gz}, std::pair{std::string("mac.csv"), bare_cr}}) {
    const ProgramRun run = run_command(with(RH, file(name, bytes)));
    EXPECT_EQ(run.status, 1) << name << ": " << run.errors;
    EXPECT_EQ(run.output, RH_OUTPUT) << name;
  }
  const ProgramRun piped = run_command(RH, members);
  EXPECT_EQ(piped.output, RH_OUTPUT) << "gzip on standard input, known by its magic bytes";

  // Cut before its trailer, the stream has given the rows before the cut:
  // each of them in place, then a message and status 2.
  const ProgramRun cut = run_command(with(RH, file("cut.csv.gz", gz.substr(0, gz.size() - 20))));
  EXPECT_EQ(cut.status, 2);
  std::istringstream lines(cut.output);
  std::size_t count = 0;
  for (std::string line; std::getline(lines, line);) ++count;
  // How many rows come through depends on the compressed stream, so only bounds are set: at least
  // three lines, and fewer than the nine of a full output.
  EXPECT_GE(count, 3U) << cut.output;
  EXPECT_LT(count, 9U);
  EXPECT_EQ(RH_OUTPUT.compare(0, cut.output.size(), cut.output), 0) << cut.output;
  EXPECT_NE(cut.errors.find("cut.csv.gz': it ends early, inside its gzip data (a truncated "
                            "file?); stopped at line " +
                            std::to_string(count + 1) + "\n"),
            std::string::npos)
      << cut.errors;
  // Here the name does decide: plain text called .gz is refused with status 2, not read as CSV.
  const ProgramRun text_named_gz = run_command(with(RH, file("plain.gz", text)));
  EXPECT_EQ(text_named_gz.status, 2);
  EXPECT_EQ(text_named_gz.output, "");
  EXPECT_NE(text_named_gz.errors.find("cannot read '" + (dir_ / "plain.gz").string() +
                                      "': it is not gzip data\n"),
            std::string::npos)
      << text_named_gz.errors;
}

// Kelvin less 273.15 and knots times 1.852, before the calculation: 293.15,
// 283.15 and 263.15 K are 20, 10 and -10 C exactly as floats, 253.15 K is
// -20 C, and 10 kt is the float of 18.52 km/h; the results are those of
// the Celsius and km/h readings (51.90 for 20 C with a dew point of 10 C,
// as for 68 F and 50 F; calm air at -10 C gives 14 F).
TEST_F(ObservationFiles, KelvinAndKnotsColumns) {
  const std::string input =
      "station,Temperature (K),dew_point_k,wind_kt\n"
      "KBOS,293.15,283.15,10\n"
      "KORD,263.15,253.15,0\n";
  // No --map is needed: the quantity and its unit are both read from the headers, `Temperature
  // (K)` as well as `dew_point_k`.
  const ProgramRun rh = run_command({"rh", "--batch"}, input);
  EXPECT_EQ(rh.status, 0) << rh.errors;
  EXPECT_EQ(rh.output,
            "station,Temperature (K),dew_point_k,wind_kt,relative_humidity_pct,status\n"
            "KBOS,293.15,283.15,10,51.90,\n"
            "KORD,263.15,253.15,0,44.72,\n");
  // The KORD row again in Celsius, -10 and -20, which must give the same 44.72.
  EXPECT_EQ(run_command({"rh", "--batch"}, "temperature_c,dew_point_c\n-10,-20\n").output,
            "temperature_c,dew_point_c,relative_humidity_pct,status\n-10,-20,44.72,\n");
  // Only the wind column needs mapping; its unit, knots, still comes from the file's own name for
  // it.
  const ProgramRun wc = run_command({"wc", "--batch", "--map", "wind_speed=wind_kt"}, input);
  EXPECT_EQ(wc.status, 0) << wc.errors;
  EXPECT_EQ(wc.output,
            "station,Temperature (K),dew_point_k,wind_kt,windchill_f,windchill_c,status\n"
            "KBOS,293.15,283.15,10,61.73,16.52,\n"
            "KORD,263.15,253.15,0,14.00,-10.00,\n");
  EXPECT_EQ(run_command({"wc", "--batch"}, "temperature_c,wind_speed_kmh\n20,18.52\n").output,
            "temperature_c,wind_speed_kmh,windchill_f,windchill_c,status\n20,18.52,61.73,16.52,\n");
}

}  // namespace
