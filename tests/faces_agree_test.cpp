// The command line, the batch filter and the interactive calculators give
// the same digits for the same readings: random readings answered in a
// transcript and read by the batch filter (the small calculators), or given
// to the one-shot command (the two large reports); and the batch filter and
// the one-shot command the same status and references for a row with a
// problem.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

using tarnwick::testing_support::ProgramRun;
using tarnwick::testing_support::run_tarnwick;
using tarnwick::testing_support::run_tarnwick_with;
using tarnwick::testing_support::RunOptions;

// Readings are rounded to text once, and that same text goes to both faces. Passing the double
// along separately could give the two sides different values.
std::string number(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Blank lines inside the text are kept as empty strings, which the report comparison needs. A
// final line end does not add another empty entry.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A report field as the batch filter writes it: no padding, no "%".
std::string as_cell(std::string field) {
  std::string cell;
  for (const char c : field) {
    // A value too wide for its report field is printed as %2898.45 while the batch filter writes
    // 2898.45. Dropping the sign and the padding lets the two be compared as strings, without any
    // rounding.
    if (c != ' ' && c != '%') cell += c;
  }
  return cell;
}

// The fields of every transcript line that `line` matches, as cells.
std::vector<std::string> report_cells(const std::string& transcript, const std::regex& line) {
  std::vector<std::string> cells;
  for (const std::string& row : lines_of(transcript)) {
    std::smatch match;
    // The whole line has to match, so prompts and headings that merely contain similar words are
    // skipped.
    if (!std::regex_match(row, match, line)) continue;
    // Index 0 of a match is the entire line, so the captured fields begin at 1.
    for (std::size_t i = 1; i < match.size(); ++i) cells.push_back(as_cell(match[i]));
  }
  return cells;
}

// The result cells of the batch output, row after row, without the inputs
// and the status.
std::vector<std::string> batch_cells(const std::string& csv, std::size_t inputs,
                                     std::size_t results) {
  std::vector<std::string> cells;
  const std::vector<std::string> rows = lines_of(csv);
  // Row 0 is the header and is passed over.
  for (std::size_t r = 1; r < rows.size(); ++r) {
    std::vector<std::string> fields;
    std::stringstream row(rows[r]);
    // Splitting at every comma is enough here because the cells are plain numbers with no quoting.
    // The empty status after the last comma yields no field at all.
    for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
    // The second bound protects against a row with too few fields. Such a row adds fewer cells,
    // and the comparison with the transcript then fails on the length.
    for (std::size_t i = inputs; i < inputs + results && i < fields.size(); ++i)
      cells.push_back(fields[i]);
  }
  return cells;
}

// One report number, with an optional overflow sign, padding space, minus and exponent. It must
// hold exactly one capturing group, with the exponent in a non-capturing one, because report_cells
// takes each group as a cell.
const std::string FIELD = R"((%? ?-?[0-9]+\.[0-9]+(?:E[+-][0-9]+)?))";

// One calculator as both faces see it. The number in results must equal the count of FIELD groups
// in the pattern, since it sets both the expected total of cells and how many columns are taken
// from each batch row.
struct Small {
  const char* command;
  // The key that opens the calculator from the menu. The test also uses it to decide which kind of
  // second reading to make.
  char menu;
  const char* header;
  std::size_t results;
  std::regex line;
};

TEST(FacesAgree, SmallCalculatorsInTheTranscriptAndTheBatch) {
  // The seed is fixed so that a failing run can be repeated with the same readings. Adding or
  // removing a draw changes every reading after it.
  std::mt19937_64 random(2026);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  const std::vector<Small> calculators{
      {"rh", '3', "temperature_f,dew_point_f", 1,
       std::regex(R"(RELATIVE HUMIDITY= *)" + FIELD + " PERCENT")},
      {"wc", '4', "temperature_f,wind_speed_mph", 2,
       std::regex("Windchill *" + FIELD + " F *" + FIELD + " C")},
      {"thi", '5', "temperature_f,relative_humidity", 1, std::regex("T.H.I. *" + FIELD)},
  };
  for (const Small& calculator : calculators) {
    SCOPED_TRACE(calculator.command);
    std::string keys(1, calculator.menu);
    std::string csv = std::string(calculator.header) + "\n";
    constexpr int RUNS = 400;
    for (int run = 0; run < RUNS; ++run) {
      // Temperatures run from -60 to 130 F, and the text has 0, 1 or 2 decimals in turn, so
      // readings of different precision pass through both parsers.
      const double t = -60 + 190 * uniform(random);
      const std::string temperature = number(t, run % 3);
      std::string second;
      // The dew point lies up to 40 degrees below the temperature, except in every tenth run,
      // where it lies up to 20 above it. Those runs give humidities over 100 percent and test the
      // wider numbers.
      if (calculator.menu == '3')
        second = number(t - (run % 10 == 0 ? -20 : 40) * uniform(random), 1);
      if (calculator.menu == '4') second = number(80 * uniform(random), 2);
      if (calculator.menu == '5') second = number(100 * uniform(random), 1);
      // The windchill dialogue asks for a unit before each of its two readings; the others ask
      // only once, before the temperature. An answer too many or too few would shift all the
      // answers after it.
      if (calculator.menu == '4') {
        keys += "1\n" + temperature + "\n1\n" + second + "\n";
      } else {
        keys += "1\n" + temperature + "\n" + second + "\n";
      }
      // The y starts the same calculator again for the next run. After the last run n goes back to
      // the menu, where 6 ends the program.
      keys += run + 1 < RUNS ? "y" : "n6";
      csv += temperature + "," + second + "\n";
    }
    const ProgramRun transcript = run_tarnwick(keys);
    ASSERT_EQ(transcript.status, 0) << transcript.errors;
    RunOptions options;
    options.args = {calculator.command, "--batch"};
    const ProgramRun batch = run_tarnwick_with(csv, options);
    ASSERT_EQ(batch.status, 0) << batch.errors;
    const std::vector<std::string> expected = report_cells(transcript.output, calculator.line);
    // Counting first makes sure that every run produced a report and that the pattern found it.
    // For windchill that is 400 x 2 = 800 cells. Without the count, a pattern that matched nothing
    // would show only as a confusing difference below.
    ASSERT_EQ(expected.size(), RUNS * calculator.results);
    // The first two columns are the echoed inputs, so the results start at index 2.
    EXPECT_EQ(batch_cells(batch.output, 2, calculator.results), expected);
  }
}

// The report block of a transcript run: from its heading to the end-of-run line.
std::vector<std::string> transcript_reports(const std::string& transcript,
                                            const std::string& heading) {
  // Cuts a long transcript into its reports, in the order they were run, each as the text the
  // single command is expected to print. Line ends removed by lines_of are put back.
  std::vector<std::string> reports;
  const std::vector<std::string> lines = lines_of(transcript);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != heading) continue;
    std::string report;
    std::size_t j = i;
    // The stability report of the single command opens with a blank line, which in the transcript
    // lies above the heading where the copy begins. It is added by hand so that the two texts can
    // be equal.
    if (heading.find("STABILITY") != std::string::npos) report += "\n";  // the blank line above it
    // The prompt that offers another run is not part of the report and ends the copy. The blank
    // lines before it do belong to the report and are kept.
    for (; j < lines.size() && lines[j].rfind("Press 'Y'", 0) != 0; ++j) report += lines[j] + "\n";
    reports.push_back(report);
    // The search goes on from the prompt, so no line of this report is examined again.
    i = j;
  }
  return reports;
}

TEST(FacesAgree, LargeReportsInTheTranscriptAndTheCommandLine) {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  constexpr int RUNS = 30;
  std::string ap_keys = "1";
  std::string as_keys = "2";
  std::vector<std::vector<std::string>> ap_commands;
  std::vector<std::vector<std::string>> as_commands;
  // Each pass draws the readings for one run of both calculators and writes them twice: as
  // keystrokes for the dialogue and as options for the single command. The commands are stored in
  // run order, since the reports are later matched to them by index.
  for (int run = 0; run < RUNS; ++run) {
    const std::string elevation = number(3000 * uniform(random), 0);
    const double outdoor = -30 + 70 * uniform(random);
    const std::string out = number(outdoor, 1);
    const std::string in = number(15 + 10 * uniform(random), 1);
    const std::string wind = number(60 * uniform(random), 1);
    const std::string pressure = number(950 + 90 * uniform(random), 1);
    // Even runs give the relative humidity and odd runs the wet bulb, so both ways into the
    // calculation get fifteen runs.
    const bool wet_bulb = run % 2 == 1;
    // The wet bulb is held close to the air when it is cold, because cold air holds so little
    // vapor that a large difference would leave none. The limit is (outdoor + 20) / 5 degrees,
    // kept between 0.2 and 8: at 10 C it is 6, at 20 C and above 8, and at -30 C only 0.2.
    const std::string humidity =
        wet_bulb
            ? number(outdoor - uniform(random) * std::max(0.2, std::min(8.0, (outdoor + 20) / 5)),
                     1)
            : number(5 + 95 * uniform(random), 0);
    // The bare digits answer the unit questions in the order of the dialogue: metres, Celsius for
    // both temperatures, mph, millibars, and last the kind of humidity reading, 1 for relative
    // humidity and 3 for wet bulb. They must agree with the units attached to the options below.
    ap_keys += "2\n" + elevation + "\n2\n" + out + "\n" + in + "\n1\n" + wind + "\n2\n" + pressure +
               "\n" + (wet_bulb ? "3\n" : "1\n") + humidity + "\n" + (run + 1 < RUNS ? "y" : "n6");
    ap_commands.push_back({"ap", "--elevation", elevation + "m", "--outdoor-temperature", out + "C",
                           "--indoor-temperature", in + "C", "--wind-speed", wind + "mph",
                           "--station-pressure", pressure + "mb",
                           wet_bulb ? "--wet-bulb" : "--relative-humidity",
                           wet_bulb ? humidity + "C" : humidity});

    const double surface = 10 + 25 * uniform(random);
    // The air cools with height in every sounding: by 8 to 16 degrees up to 850 mb, 6 to 12 more
    // up to 700 mb and 14 to 22 more up to 500 mb. A surface at 10 C with the smallest steps gives
    // 2, -4 and -18 C.
    const double t850 = surface - 8 - 8 * uniform(random);
    const double t700 = t850 - 6 - 6 * uniform(random);
    // The list follows the order of the dialogue's questions, and the option names below follow it
    // too, as they are paired by index. The elements of a braced list are evaluated from left to
    // right, so the draws keep their order as well.
    const std::vector<std::string> temperatures{number(surface, 1),
                                                number(surface - 15 * uniform(random), 1),
                                                number(t850, 1),
                                                number(t850 - 10 * uniform(random), 1),
                                                number(t700, 1),
                                                number(t700 - 15 * uniform(random), 1),
                                                number(t700 - 14 - 8 * uniform(random), 1)};
    const std::string as_elevation = number(1500 * uniform(random), 0);
    const std::string sea_level = number(995 + 35 * uniform(random), 1);
    // Celsius is chosen once for all seven temperatures, which then follow without further unit
    // answers.
    as_keys += "2\n" + as_elevation + "\n2\n";
    for (const std::string& t : temperatures) as_keys += t + "\n";
    as_keys += "2\n" + sea_level + "\n" + (run + 1 < RUNS ? "y" : "n6");
    std::vector<std::string> as{"as", "--elevation", as_elevation + "m"};
    const char* options[] = {"--surface-temperature", "--surface-dew-point", "--temperature-850",
                             "--dew-point-850",       "--temperature-700",   "--dew-point-700",
                             "--temperature-500"};
    for (std::size_t k = 0; k < temperatures.size(); ++k) {
      as.insert(as.end(), {options[k], temperatures[k] + "C"});
    }
    as.insert(as.end(), {"--sea-level-pressure", sea_level + "mb"});
    as_commands.push_back(as);
  }
  // Both calculators go through the same check: one long transcript holding all the runs, then one
  // process per run for the single command.
  for (const auto& [keys, commands, heading] :
       {std::tuple{ap_keys, ap_commands, std::string("Prevailing Air Properties")},
        std::tuple{as_keys, as_commands, std::string("                  ATMOSPHERIC STABILITY")}}) {
    const ProgramRun transcript = run_tarnwick(keys);
    ASSERT_EQ(transcript.status, 0) << transcript.errors;
    const std::vector<std::string> reports = transcript_reports(transcript.output, heading);
    // The count is asserted before the loop because the reports are indexed by run; a missing one
    // would otherwise be read past the end of the list.
    ASSERT_EQ(reports.size(), static_cast<std::size_t>(RUNS)) << heading;
    for (int run = 0; run < RUNS; ++run) {
      RunOptions options;
      options.args = commands[static_cast<std::size_t>(run)];
      const ProgramRun one_shot = run_tarnwick_with("", options);
      EXPECT_EQ(one_shot.status, 0) << one_shot.errors;
      // Here the whole text is compared, headings, padding and blank lines included, where the
      // small calculators compare only the numbers.
      EXPECT_EQ(one_shot.output, reports[static_cast<std::size_t>(run)])
          << heading << ", run " << run;
    }
  }
}

// Rows of every calculator that fault, or that have a reading out of the
// dialogue's range: a fault is the same row from the batch filter as from
// the one-shot command, which refuses a value out of range; both keep the
// references that the readings define.
TEST(FacesAgree, RowsWithAStatusInTheBatchAndTheCommandLine) {
  // One set of readings that ends with a status. Header and cells run in parallel and must have
  // the same length; the row is given to the batch filter as CSV and to the single command as
  // options.
  struct Row {
    const char* command;
    std::vector<std::string> header;
    std::vector<std::string> cells;  // empty for an alternative not given
    const char* status;
    // Whether the row is expected to show references in spite of its status. An out-of-range value
    // does not settle this: a humidity of 120 leaves references that do not depend on it, while a
    // negative wind leaves none for windchill.
    bool references = true;  // defined for the readings
  };
  const std::vector<std::string> ap{"elevation",  "outdoor_temperature", "indoor_temperature",
                                    "wind_speed", "station_pressure",    "relative_humidity",
                                    "wet_bulb"};
  const std::vector<std::string> as{"elevation",       "surface_temperature", "surface_dew_point",
                                    "temperature_850", "dew_point_850",       "temperature_700",
                                    "dew_point_700",   "temperature_500",     "sea_level_pressure"};
  const std::vector<std::string> wc{"temperature", "wind_speed"};
  const std::vector<std::string> thi{"temperature", "relative_humidity"};
  // The extreme values are chosen for the step at which they fail. 3e38C, for instance, would be
  // about 5.4e38 in Fahrenheit, beyond the largest float of about 3.4e38, so the conversion of the
  // temperature already overflows.
  for (const Row& row : {
           Row{"ap",
               ap,
               {"0m", "20C", "20C", "10mph", "0mb", "50", ""},
               "Illegal function call in sea-level pressure"},
           Row{"ap",
               ap,
               {"0m", "-273.15C", "20C", "10mph", "1000mb", "50", ""},
               "Division by zero in saturation vapour pressure"},
           Row{"ap",
               ap,
               {"0m", "20C", "20C", "-1mph", "1000mb", "50", ""},
               "out of range: wind_speed: \"-1mph\""},
           Row{"as",
               as,
               {"0m", "20C", "10C", "10C", "5C", "0C", "-5C", "-20C", "0mb"},
               "Overflow in condensation level"},
           Row{"rh",
               {"temperature", "dew_point"},
               {"-459.67F", "10F"},
               "Division by zero in saturation vapour pressure",
               false},
           Row{"wc", wc, {"-30C", "3e38kmh"}, "Overflow in windchill"},
           Row{"wc", wc, {"20F", "-2.03mph"}, "out of range: wind_speed: \"-2.03mph\"", false},
           Row{"thi", thi, {"3e38C", "50"}, "Overflow in temperature"},
           Row{"thi", thi, {"90F", "120"}, "out of range: relative_humidity: \"120\""},
       }) {
    SCOPED_TRACE(row.status);
    std::string csv;
    RunOptions one_shot;
    one_shot.args = {row.command};
    for (std::size_t k = 0; k < row.header.size(); ++k) {
      csv += (k == 0 ? "" : ",") + row.header[k];
      // An alternative that was not given keeps its column, with an empty cell, in the CSV, but
      // its option must be left out of the command, where an empty value is a usage error.
      if (row.cells[k].empty()) continue;
      std::string option = row.header[k];
      // Column names and options differ only in the separator: temperature_850 becomes
      // --temperature-850.
      std::replace(option.begin(), option.end(), '_', '-');
      one_shot.args.insert(one_shot.args.end(), {"--" + option, row.cells[k]});
    }
    csv += "\n";
    for (std::size_t k = 0; k < row.cells.size(); ++k) csv += (k == 0 ? "" : ",") + row.cells[k];
    csv += "\n";
    // The batch filter writes CSV by default, so the single command is asked for the same format;
    // only then can the two outputs be compared directly.
    one_shot.args.insert(one_shot.args.end(), {"--format", "csv", "--reference"});
    RunOptions batch;
    batch.args = {row.command, "--batch", "--reference"};
    const ProgramRun filtered = run_tarnwick_with(csv, batch);
    const ProgramRun given = run_tarnwick_with("", one_shot);
    EXPECT_EQ(filtered.status, 1) << filtered.errors;
    const std::vector<std::string> lines = lines_of(filtered.output);
    // One header line and one row: a failed calculation must neither drop the row nor add lines.
    ASSERT_EQ(lines.size(), 2U);
    const std::string status = std::string(row.status);
    // A status is quoted only if it contains quotation marks, which are then doubled. The range
    // message for -1mph thus ends in three marks: two for the inner one and one that closes the
    // cell.
    const bool quoted = status.find('"') != std::string::npos;
    EXPECT_TRUE(lines[1].ends_with(
        "," +
        (quoted ? "\"" + std::regex_replace(status, std::regex("\""), "\"\"") + "\"" : status)))
        << lines[1];
    // References where the readings define them: a cell with digits
    // between the empty results and the status.
    EXPECT_EQ(std::regex_search(lines[1], std::regex(",,-?[0-9]+\\.[0-9]{2},")), row.references)
        << lines[1];
    // An out-of-range reading is where the two faces part. The batch filter flags the row and goes
    // on, ending with status 1, while the single command refuses it as a usage error with status 2
    // and writes nothing.
    if (status.starts_with("out of range")) {
      EXPECT_EQ(given.status, 2) << given.errors;
      EXPECT_EQ(given.output, "");
    } else {
      EXPECT_EQ(given.status, 1) << given.errors;
      // For a failed calculation the header and the row must be identical. The single command
      // therefore also writes a column for the alternative that was not given.
      EXPECT_EQ(given.output, filtered.output);
    }
  }
}

}  // namespace
