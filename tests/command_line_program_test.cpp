// The command line and the batch filter through the built program: one
// calculation per command, with the digits the interactive reports show,
// the usage errors and their status, and the batch filter on whole files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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

// Other tests copy this list and overwrite entries by position: index 2 is the elevation, 4 the
// outdoor temperature, 10 the station pressure, and the last entry the humidity. Adding, removing
// or reordering a word here shifts those edits onto the wrong reading.
const std::vector<std::string> AIR_PROPERTIES_EXAMPLE{
    "ap",  "--elevation",  "0ft",   "--outdoor-temperature", "68F",     "--indoor-temperature",
    "70F", "--wind-speed", "10mph", "--station-pressure",    "29.92in", "--relative-humidity",
    "50"};
// Apart from the surface pair, these Fahrenheit readings are whole Celsius values: 59F is 15 C,
// 50F is 10 C, 41F is 5 C, 28.4F is -2 C and 5F is -15 C. That makes the expected indices easy to
// check by hand.
const std::vector<std::string> AIR_STABILITY_EXAMPLE{
    "as",  "--elevation",          "200m",     "--surface-temperature",
    "80F", "--surface-dew-point",  "60F",      "--temperature-850",
    "59F", "--dew-point-850",      "50F",      "--temperature-700",
    "41F", "--dew-point-700",      "28.4F",    "--temperature-500",
    "5F",  "--sea-level-pressure", "1013.25mb"};

// Each command is run under its short and its long name, and the cases mix the ways a value may be
// written: joined with an equals sign, with a space before the unit, with the unit in either case,
// and a humidity with or without its percent sign.
TEST(CommandLine, ReportsAsTheCalculatorsWriteThem) {
  struct Case {
    std::vector<std::string> args;
    std::string report;
  };
  for (const Case& c : {
           // The expected texts fix the padding as well as the digits. 51.90 and 136.97 share a
           // field six places wide; 2898.45 needs seven, so it is printed in full behind a percent
           // sign that marks the overflow of the field. That sign is part of the report and has
           // nothing to do with the unit.
           Case{{"rh", "--temperature", "68F", "--dew-point", "50F"},
                "\nRELATIVE HUMIDITY=  51.90 PERCENT\n\n"},
           Case{{"relative-humidity", "--temperature=20 C", "--dew-point", "25c"},
                "\nRELATIVE HUMIDITY= 136.97 PERCENT\n\n"},
           Case{{"rh", "--temperature", "-40C", "--dew-point", "0C"},
                "\nRELATIVE HUMIDITY= %2898.45 PERCENT\n\n"},
           Case{{"wc", "--temperature", "0F", "--wind-speed", "20MPH"},
                "\nWindchill           -38.54 F        -39.19 C\n\n"},
           Case{{"windchill", "--temperature", "-40C", "--wind-speed", "50km/h"},
                "\nWindchill          -109.59 F        -78.66 C\n\n"},
           Case{{"thi", "--temperature", "80F", "--relative-humidity", "50%"},
                "\nT.H.I.               73.95\n\n"},
           Case{{"temperature-humidity", "--temperature", "30C", "--relative-humidity", "60"},
                "\nT.H.I.               79.84\n\n"},
       }) {
    const ProgramRun run = run_command(c.args);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, c.report) << c.args[0];
    // A dew point above the air temperature still counts as a result, so even 136.97 percent must
    // leave standard error empty.
    EXPECT_EQ(run.errors, "");
  }
}

TEST(CommandLine, AirPropertiesAndAirStabilityWorkedExamples) {
  const ProgramRun ap = run_command(AIR_PROPERTIES_EXAMPLE);
  EXPECT_EQ(ap.status, 0) << ap.errors;
  // With an elevation of 0 ft the sea-level pressure equals the station pressure, 1013.21 mb. The
  // 50 percent given is matched by the mixing ratios, 7.31 to 14.61, and not by the vapor
  // pressures, where 11.76 to 23.26 would be 50.6 percent.
  EXPECT_EQ(ap.output,
            "Prevailing Air Properties\n"
            "\n"
            "Temperature          68.00 F         20.00 C\n"
            "Indoor Temp.         70.00 F         21.11 C\n"
            "Dew Point            49.01 F          9.45 C\n"
            "Wet-bulb temp.       56.93 F         13.85 C\n"
            "Windchill            62.64 F         17.02 C\n"
            "Wind speed           10.00 mph       16.09 km/h\n"
            "Station pressure   1013.21 mb        29.92 in\n"
            "Sea-level pressure 1013.21 mb        29.92 in\n"
            "Vapor pressure       11.76 prev      23.26 sat\n"
            "Mixing ratio(ppt)     7.31 prev      14.61 sat\n"
            "Relative humidity    50.00 (percent)\n"
            "T.H.I.               65.25\n"
            "Humiture             69.76\n"
            "Cond. level        4221.01 (ft)    1286.56 (m)\n"
            "Air density           1.20(kg/cu m)\n"
            "W.V. density          0.01(kg.cu m)\n"
            "\n"
            "\n");
  const ProgramRun as = run_command(AIR_STABILITY_EXAMPLE);
  EXPECT_EQ(as.status, 0) << as.errors;
  // Two lines can be checked from the inputs in Celsius. The lifted index is the 500 mb
  // temperature less the parcel's, -15 - (-10.03) = -4.97. The K-index is 15 - (-15) + 10 - (5 -
  // (-2)) = 33.
  EXPECT_EQ(as.output,
            "\n"
            "                  ATMOSPHERIC STABILITY\n"
            "\n"
            "\n"
            "Temperature            26.67 C    80.00 F\n"
            "Dew Point              15.56 C    60.00 F\n"
            "Sea Level Pressure   1013.25 mb   29.92 in\n"
            "Station Pressure      990.06 mb   29.24 in\n"
            "Mixing Ratio(ppt)      11.30 g/kg\n"
            "Lcl Temperature        13.04 C    55.48 F\n"
            "Lcl Pressure          841.34 mb   24.84 in\n"
            "Parcel Temperature    -10.03 C    13.95 F\n"
            "Lifted Index           -4.97\n"
            "K-Index                33.00\n"
            "\n"
            "\n");
}

// Kelvin and knots are converted before the calculation: 293.15 K and
// 298.15 K are 20 C and 25 C exactly as floats, and 10 kt is 10 x 1.852,
// the float of 18.52 km/h, so the reports are those of the converted
// readings, digit for digit.
TEST(CommandLine, KelvinAndKnotsGiveTheReportsOfTheirConversions) {
  // The two readings carry the unit in different cases, K and k, and both must be taken. The
  // expected line is the one that 20 C and 25 C give in the first test.
  const ProgramRun kelvin =
      run_command({"rh", "--temperature", "293.15K", "--dew-point", "298.15k"});
  EXPECT_EQ(kelvin.status, 0) << kelvin.errors;
  EXPECT_EQ(kelvin.output, "\nRELATIVE HUMIDITY= 136.97 PERCENT\n\n");
  const ProgramRun knots = run_command({"wc", "--temperature", "263.15K", "--wind-speed", "10kt"});
  const ProgramRun kmh = run_command({"wc", "--temperature", "-10C", "--wind-speed", "18.52kmh"});
  EXPECT_EQ(knots.status, 0) << knots.errors;
  // The two reports are compared with each other and not with fixed digits, so this holds the
  // conversion of the units alone and stays valid whatever the windchill formula gives.
  EXPECT_EQ(knots.output, kmh.output);
  // Only the two surface readings are in kelvin; the upper levels are the same words in both
  // commands. A difference between the reports can therefore come only from turning 299.15K into
  // 26 C or 288.15K into 15 C.
  const ProgramRun stability = run_command(
      {"as", "--elevation", "200m", "--surface-temperature", "299.15K", "--surface-dew-point",
       "288.15K", "--temperature-850", "15C", "--dew-point-850", "10C", "--temperature-700", "5C",
       "--dew-point-700", "-2C", "--temperature-500", "-15C", "--sea-level-pressure", "1013.25mb"});
  std::vector<std::string> celsius = {
      "as",   "--elevation",          "200m",     "--surface-temperature",
      "26C",  "--surface-dew-point",  "15C",      "--temperature-850",
      "15C",  "--dew-point-850",      "10C",      "--temperature-700",
      "5C",   "--dew-point-700",      "-2C",      "--temperature-500",
      "-15C", "--sea-level-pressure", "1013.25mb"};
  EXPECT_EQ(stability.output, run_command(celsius).output)
      << "kelvin less 273.15, then Air Stability's own 273.16";
}

TEST(CommandLine, CsvAndJsonCarryTheReportsDigits) {
  const ProgramRun csv =
      run_command({"wc", "--temperature", "10F", "--wind-speed", "15mph", "--format", "csv"});
  EXPECT_EQ(csv.status, 0);
  // The inputs come back as typed, unit included, so their columns carry no unit suffix, while the
  // result columns name theirs. An empty last cell is the status of a calculation that succeeded.
  // The two windchills agree: (-17.86 - 32) / 1.8 = -27.70.
  EXPECT_EQ(csv.output,
            "temperature,wind_speed,windchill_f,windchill_c,status\n10F,15mph,-17.86,-27.70,\n");

  std::vector<std::string> args = AIR_PROPERTIES_EXAMPLE;
  // The humidity must be replaced before the format option is appended, because back() would
  // afterwards be the word json. Air Properties accepts 110 percent and reports a supersaturated
  // state, whereas the temperature-humidity command refuses anything above 100.
  args.back() = "110";
  args.insert(args.end(), {"--format", "json"});
  args[2] = "0m";
  args[4] = "20C";
  const ProgramRun json = run_command(args);
  EXPECT_EQ(json.status, 0) << json.errors;
  // The record names the command in full although it was called as ap, and echoes each input as
  // the string that was typed.
  EXPECT_NE(json.output.find("\"command\":\"air-properties\",\"inputs\":{\"elevation\":\"0m\","),
            std::string::npos)
      << json.output;
  EXPECT_NE(json.output.find("\"relative_humidity_pct\":110.00,"), std::string::npos)
      << json.output;
  // In JSON a successful status is null, where CSV leaves the cell empty. The line end after the
  // brace closes the record.
  EXPECT_NE(json.output.find("\"supersaturated\":true,\"status\":null}\n"), std::string::npos)
      << json.output;
}

// Status 1 stands for a calculation that failed on readings the command line had accepted; words
// it cannot accept end with status 2. In text form the report lines already written stay on
// standard output and the reason goes to standard error.
TEST(CommandLine, AFaultKeepsTheLinesBeforeItAndEndsWithStatusOne) {
  const ProgramRun text = run_command({"rh", "--temperature", "-274.15C", "--dew-point", "0C"});
  EXPECT_EQ(text.status, 1);
  // The single report line of this command depends on the failed value, so nothing at all may be
  // written, not even the blank line that normally comes first.
  EXPECT_EQ(text.output, "");
  EXPECT_EQ(text.errors, "tarnwick: Overflow in saturation vapour pressure\n");

  std::vector<std::string> args = AIR_PROPERTIES_EXAMPLE;
  args[10] = "0mb";  // the logarithm of the station pressure, after six report lines
  const ProgramRun partial = run_command(args);
  EXPECT_EQ(partial.status, 1);
  // The last line before the failure must be there and the first one after it must not. Together
  // the two searches pin where the report stops without repeating the whole text.
  EXPECT_NE(partial.output.find("Wind speed           10.00 mph       16.09 km/h\n"),
            std::string::npos)
      << partial.output;
  EXPECT_EQ(partial.output.find("Station pressure"), std::string::npos) << partial.output;
  EXPECT_EQ(partial.errors, "tarnwick: Illegal function call in sea-level pressure\n");

  // A wet bulb far above the air: more vapor than the air holds, told
  // before the windchill of a wind of 10^13 km/h at -2 x 10^29 F overflows.
  const ProgramRun supersaturated = run_command(
      {"ap", "--elevation", "0m", "--outdoor-temperature", "-2e29F", "--indoor-temperature", "20C",
       "--wind-speed", "1e13kmh", "--station-pressure", "5hPa", "--wet-bulb", "100F"});
  EXPECT_EQ(supersaturated.status, 1);
  // Numbers too large for their field switch to an exponent and keep the percent sign: -2 x 10^29
  // F appears as -200.00E+27, and its Celsius value, about -1.111 x 10^29, as -11.11E+28. The
  // report ends after this line although the indoor temperature would come next, so the windchill
  // is worked out before that line is written.
  EXPECT_EQ(supersaturated.output,
            "Prevailing Air Properties\n\nState is supersaturated\n\n"
            "Temperature        %-200.00E+27 F        %-11.11E+28 C\n");
  EXPECT_EQ(supersaturated.errors, "tarnwick: Overflow in windchill\n");

  const ProgramRun json =
      run_command({"rh", "--temperature", "-274.15C", "--dew-point", "0C", "--format", "json"});
  EXPECT_EQ(json.status, 1);
  // Unlike the text report, JSON still gives a complete record when the calculation fails: the
  // inputs are echoed, the result is null, and the status carries the same message that text mode
  // sends to standard error.
  EXPECT_EQ(
      json.output,
      "{\"command\":\"relative-humidity\",\"inputs\":{\"temperature\":\"-274.15C\",\"dew_point\":"
      "\"0C\"},\"results\":{\"relative_humidity_pct\":null},\"status\":\"Overflow in saturation "
      "vapour pressure\"}\n");
}

// A usage error ends with status 2 and leaves standard output empty, so a caller can tell a
// refused command from a calculation that failed.
TEST(CommandLine, UsageErrorsNameTheRightForm) {
  struct Case {
    std::vector<std::string> args;
    // Only a part of the message is held here; the test searches for it in standard error, so the
    // words around it may change.
    const char* message;
  };
  for (const Case& c : {
           // An option name in the place of a value is refused, although values may themselves
           // begin with a hyphen, as -40C does in the first test. Range limits are quoted in the
           // unit the user typed, hence 0 mph.
           Case{{"rh", "--temperature", "68", "--dew-point", "50F"}, "'68' needs a unit: F, C"},
           Case{{"rh", "--temperature", "68X", "--dew-point", "50F"}, "unknown unit"},
           Case{{"rh", "--temperature", "", "--dew-point", "50F"}, "--temperature needs a value"},
           Case{{"rh", "--temperature", "abc", "--dew-point", "50F"}, "is not a number"},
           Case{{"rh", "--temperature", "68F"}, "missing --dew-point"},
           Case{{"rh", "--temperature", "68F", "--temperature", "1C"}, "given twice"},
           Case{{"rh", "--temperature", "--dew-point", "50F"},
                "--temperature needs a value, not the option --dew-point"},
           Case{{"rh", "--batch", "--units", "temperature=F,dew_point=F,temperature=C"},
                "--units gives temperature twice"},
           Case{{"rh", "--wind-speed", "5mph"}, "unknown option '--wind-speed'"},
           Case{{"wc", "--temperature", "0F", "--wind-speed", "-5mph"}, "takes 0 mph or more"},
           Case{{"thi", "--temperature", "80F", "--relative-humidity", "101"},
                "takes 0 to 100 percent"},
       }) {
    const ProgramRun run = run_command(c.args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_EQ(run.output, "");
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
  }
}

// The status stays 1 once a row failed, whatever follows; every row comes
// back in its place and only the bad ones are flagged.
TEST(BatchProgram, BadRowsFirstInTheMiddleAndLast) {
  // The second argument is the text given on standard input. The _f suffix of a column supplies
  // the unit for bare numbers, but a unit in the cell wins: row 5 reads 20C and 25C and gives the
  // same 136.97 as the single command. Row 7 lies at absolute zero, -459.67 F, where the formula
  // divides by zero.
  const ProgramRun run = run_command({"rh", "--batch"},
                                     "id,temperature_f,dew_point_f\n"
                                     "1,x,50\n"
                                     "2,68,50\n"
                                     "3,32,14\n"
                                     "4,68,\n"
                                     "5,20C,25C\n"
                                     "6,68,50\n"
                                     "7,-459.67,1\n");
  EXPECT_EQ(run.status, 1);
  // A status that contains quotation marks is itself quoted and has its marks doubled, as CSV
  // requires; the other statuses stay bare. The id column, which the calculation does not use,
  // passes through untouched.
  EXPECT_EQ(run.output,
            "id,temperature_f,dew_point_f,relative_humidity_pct,status\n"
            "1,x,50,,\"not a number: temperature: \"\"x\"\"\"\n"
            "2,68,50,51.90,\n"
            "3,32,14,47.35,\n"
            "4,68,,,missing: dew_point\n"
            "5,20C,25C,136.97,\n"
            "6,68,50,51.90,\n"
            "7,-459.67,1,,Division by zero in saturation vapour pressure\n");
  EXPECT_EQ(run.errors,
            "-:2: temperature_f: not a number: temperature: \"x\"\n"
            "-:5: dew_point_f: missing: dew_point\n"
            "-:8: Division by zero in saturation vapour pressure\n");
  // The option changes the exit status alone. The bad row is still a bad row, but a pipeline that
  // expects some of them can go on.
  const ProgramRun ok =
      run_command({"rh", "--batch", "--row-errors-ok"}, "temperature_f,dew_point_f\nx,1\n");
  EXPECT_EQ(ok.status, 0);
}

TEST(BatchProgram, AirPropertiesColumnsAndTheEchoOfAnInput) {
  // Relative humidity and wet bulb are alternatives. The first row leaves the wet bulb empty and
  // is calculated; the second gives both and becomes a row error, which is why the run ends with
  // status 1.
  const ProgramRun run = run_command(
      {"ap", "--batch", "--format", "json"},
      "elevation_ft,outdoor_temperature_f,indoor_temperature_f,wind_speed_mph,station_pressure_in,"
      "relative_humidity,wet_bulb_c\n"
      "0,68,70,10,29.92,50,\n"
      "0,68,70,10,29.92,50,15\n");
  EXPECT_EQ(run.status, 1);
  // Input columns come first, as strings and under their own names. A result whose name an input
  // already uses gets the suffix _report, so that no key appears twice in the object: the indoor
  // temperature in Fahrenheit is such a case.
  EXPECT_NE(run.output.find("\"station_pressure_in\":\"29.92\",\"relative_humidity\":\"50\","
                            "\"wet_bulb_c\":\"\",\"temperature_f\":68.00,\"temperature_c\":20.00,"
                            "\"indoor_temperature_f_report\":70.00,"),
            std::string::npos)
      << run.output;
  // Only the clashing name changes. The header has station_pressure_in, so the result in inches is
  // renamed, while the one in millibars keeps its plain name.
  EXPECT_NE(
      run.output.find("\"station_pressure_mb\":1013.21,\"station_pressure_in_report\":29.92,"),
      std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find(
                "\"water_vapor_density_kg_m3\":0.01,\"supersaturated\":false,\"status\":null}\n"),
            std::string::npos)
      << run.output;
  // For a row that was never calculated the flag is null and not false, since false would claim a
  // state that is not supersaturated.
  EXPECT_NE(run.output.find(
                "\"supersaturated\":null,\"status\":\"both of relative_humidity and wet_bulb"),
            std::string::npos)
      << run.output;
}

TEST(BatchProgram, InputThatCannotBeRead) {
  // The root directory can be opened but not read as a file, a different failure from the missing
  // file below; both must end with status 2. The double hyphen in the second command ends the
  // options, so what follows is taken as a file name.
  EXPECT_EQ(run_command({"rh", "--batch", "/"}).status, 2);
  const ProgramRun missing = run_command({"rh", "--batch", "--", "/nonexistent/obs.csv"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.errors.find("cannot read '/nonexistent/obs.csv'"), std::string::npos);
}

// GNU parallel's chunks, each through its own process, give the bytes of one
// process after the header line.
TEST(BatchProgram, GnuParallelChunksGiveTheSameBytes) {
  if (std::system("parallel --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no GNU parallel";
  // The process id in the name keeps test processes that run at the same time out of each other's
  // files.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tarnwick-parallel-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  {
    // The inner block closes the stream, and so writes out its buffer, before the commands below
    // read the file.
    std::ofstream obs(dir / "obs.csv");
    obs << "station,temperature_f,dew_point_f\n";
    for (int i = 0; i < 30000; ++i) {
      // Each row tests a way in which a split could go wrong: a quoted comma in the station name,
      // line ends that alternate between LF and CRLF, and an unreadable dew point wherever i %
      // 1000 is 7. Row 7, for example, ends in -59.3x; there are thirty such rows.
      obs << "\"S," << i % 97 << "\"," << (i % 1300) / 10.0 - 20 << "," << (i % 1700) / 10.0 - 60
          << (i % 1000 == 7 ? "x" : "") << (i % 2 ? "\r\n" : "\n");
    }
  }
  const std::string obs = (dir / "obs.csv").string();
  const std::string single = (dir / "single.csv").string();
  const std::string chunks = (dir / "parallel.csv").string();
  const std::string binary = TARNWICK_BINARY;
  // The shell reports the status of the last command in the pipe, here tail, so the status 1 that
  // the filter returns for the bad rows does not fail this check. tail drops the header line,
  // which the chunks do not write either.
  ASSERT_EQ(std::system(
                (binary + " rh --batch " + obs + " 2>/dev/null | tail -n +2 > " + single).c_str()),
            0);
  // Four jobs take blocks of about 64k. --header : gives each of them the column names, and -k
  // puts their outputs back in input order. The filter must leave its own header out, or it would
  // appear once per block, and must tolerate bad rows, because parallel's exit status reflects
  // jobs that fail.
  const int status = std::system(
      ("parallel --will-cite --pipepart --block 64k -j 4 -a " + obs + " --header : -k " + binary +
       " rh --batch - --no-header-out --row-errors-ok > " + chunks + " 2>/dev/null")
          .c_str());
  EXPECT_EQ(status, 0);
  // Binary mode keeps every byte as written, so a changed line end would show up as a difference.
  const auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string expected = read(single);
  // Two empty files would compare equal, so the size is checked first. 30000 rows come to well
  // over 500000 bytes.
  EXPECT_GT(expected.size(), 500000U);
  // Comparing inside EXPECT_TRUE keeps a failure from printing both outputs, each over half a
  // megabyte, into the log.
  EXPECT_TRUE(read(chunks) == expected) << "the chunks differ from one process";
  std::filesystem::remove_all(dir);
}

// Today's references beside the old digits: after the calculator's own
// columns in CSV and JSON, as a block after the report in text, empty where
// undefined, kept when the old calculation faults, and none for a row
// without readings.
TEST(ReferenceColumns, BesideTheResultsInEveryForm) {
  const ProgramRun csv = run_command(
      {"wc", "--temperature", "20F", "--wind-speed", "15mph", "--reference", "--format", "csv"});
  EXPECT_EQ(csv.status, 0);
  // The reference columns stand after the calculator's own and before the status, which stays
  // last. At 20 F and 15 mph the old formula gives -4.44 F and the 2001 one 6.22 F.
  EXPECT_EQ(csv.output,
            "temperature,wind_speed,windchill_f,windchill_c,windchill_nws2001_f,"
            "windchill_nws2001_c,status\n20F,15mph,-4.44,-20.24,6.22,-14.32,\n");
  const ProgramRun text =
      run_command({"rh", "--temperature", "68F", "--dew-point", "50F", "--reference"});
  // Everything before the reference heading must be the plain report, byte for byte, so asking for
  // references cannot alter it.
  EXPECT_EQ(text.output.substr(0, text.output.find("Today's")),
            "\nRELATIVE HUMIDITY=  51.90 PERCENT\n\n");
  EXPECT_NE(text.output.find("relative_humidity_wmo_pct             52.51"), std::string::npos)
      << text.output;
  const ProgramRun faulted = run_command(
      {"rh", "--temperature", "-273.15C", "--dew-point", "50F", "--reference", "--format", "json"});
  EXPECT_EQ(faulted.status, 1);
  // At absolute zero the reference is undefined as well, so both values are null and only the
  // status tells the reason.
  EXPECT_NE(
      faulted.output.find("\"relative_humidity_pct\":null,\"relative_humidity_wmo_pct\":null"),
      std::string::npos)
      << faulted.output;
  const ProgramRun batch = run_command({"wc", "--batch", "--reference", "--row-errors-ok"},
                                       "temperature_f,wind_speed_mph\n20,15\n60,2\nx,3\n20,-1\n");
  // An empty reference need not mean an error. At 60 F and 2 mph the 2001 windchill is not
  // defined, as it applies up to 50 F and above 3 mph; the old value is still given and the status
  // stays empty. Rows with an unusable reading leave all four result cells empty.
  EXPECT_EQ(batch.output,
            "temperature_f,wind_speed_mph,windchill_f,windchill_c,windchill_nws2001_f,"
            "windchill_nws2001_c,status\n"
            "20,15,-4.44,-20.24,6.22,-14.32,\n"
            "60,2,60.00,15.56,,,\n"
            "x,3,,,,,\"not a number: temperature: \"\"x\"\"\"\n"
            "20,-1,,,,,\"out of range: wind_speed: \"\"-1\"\"\"\n");
  // --results selects columns, sets their order and renames one with an equals sign. Naming a
  // reference column there is enough to obtain it without --reference, and the Celsius windchill,
  // which is not listed, disappears.
  const ProgramRun chosen = run_command(
      {"wc", "--batch", "--results", "windchill_nws2001_f=nws,windchill_f", "--format", "json"},
      "temperature_f,wind_speed_mph\n20,15\n");
  EXPECT_EQ(
      chosen.output,
      "{\"temperature_f\":\"20\",\"wind_speed_mph\":\"15\",\"nws\":6.22,\"windchill_f\":-4.44,"
      "\"status\":null}\n");
}

}  // namespace
