/*
 * Checks how the words after the program's name become a CommandLine, or an error that names the
 * right form. The tests pass a braced list of words through parse and look at the
 * ParsedCommandLine it returns. Where success is expected, an empty error is asserted before the
 * fields are read. Readings, units, mapped columns and constants sit in arrays that share one
 * index, the input's place in its calculator, so the bare numbers below depend on that order.
 * Refused command lines are kept in tables of words and message fragments, and each loop parses a
 * row and searches the error for its fragment.
 */
#include "cli/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwick {
namespace {

// The vector gives a call's braced words an array to live in while parse_command_line reads them
// through its span. It is gone when parse returns, but the words in these tests are string
// literals, so the characters themselves last for the whole run.
ParsedCommandLine parse(std::vector<std::string_view> args) { return parse_command_line(args); }

TEST(Options, OneShotReadingsInEitherForm) {
  const ParsedCommandLine p = parse({"rh", "--temperature", "68F", "--dew-point=10 C"});
  // ASSERT rather than EXPECT: command is null by default, and the next line dereferences it, so
  // the test has to stop here if parsing failed.
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.line.command->name, "relative-humidity");
  EXPECT_EQ(p.line.values[0], "68F");
  // The value is all that follows the '=', with its space kept. values holds the text as typed,
  // not a parsed reading.
  EXPECT_EQ(p.line.values[1], "10 C");
  EXPECT_FALSE(p.line.batch);
  EXPECT_EQ(p.line.format, Format::TEXT);

  const ParsedCommandLine ap =
      parse({"air-properties", "--elevation", "0m", "--outdoor-temperature", "68F",
             "--indoor-temperature", "70F", "--wind-speed", "10mph", "--station-pressure",
             "29.92in", "--wet-bulb", "15C", "--format", "json"});
  ASSERT_EQ(ap.error, "");
  EXPECT_EQ(ap.line.format, Format::JSON);
  // This calculator takes exactly one of relative humidity and wet bulb. Wet bulb was given and
  // lands at index 6, so index 5 stays an empty optional rather than an empty string.
  EXPECT_FALSE(ap.line.values[5]);
  EXPECT_EQ(ap.line.values[6], "15C");
}

TEST(Options, BatchOptions) {
  const ParsedCommandLine p =
      parse({"wc", "--batch", "-d", ";", "--units", "temperature=C,wind_speed=km/h", "--quiet",
             "--row-errors-ok", "--no-header-out", "--", "-odd-name.csv"});
  // The "--" before the last word makes "-odd-name.csv" the FILE even though it starts with a
  // dash.
  ASSERT_EQ(p.error, "");
  EXPECT_TRUE(p.line.batch);
  // No --format was given. The struct starts at TEXT, so it is --batch that turns the default into
  // CSV.
  EXPECT_EQ(p.line.format, Format::CSV);
  EXPECT_EQ(p.line.file, "-odd-name.csv");
  EXPECT_EQ(p.line.delimiter, ';');
  // Units are stored by input, not in the order typed: temperature is input 0 of this calculator
  // and wind_speed input 1.
  EXPECT_EQ(p.line.units[0], Unit::CELSIUS);
  EXPECT_EQ(p.line.units[1], Unit::KMH);
  EXPECT_TRUE(p.line.quiet && p.line.row_errors_ok && !p.line.header_out);

  // A short form's value joined to it is the rest of its word.
  for (const auto& [word, jobs] : {std::pair{"-j8", 8U}, {"-j16", 16U}, {"-j256", 256U}}) {
    // The whole rest of the word is the number, so "-j16" gives 16, not 1 with a stray 6. 256 is
    // MAX_JOBS, the largest count allowed.
    const ParsedCommandLine j = parse({"rh", "--batch", word, "obs.csv"});
    ASSERT_EQ(j.error, "") << word;
    EXPECT_EQ(j.line.jobs, jobs) << word;
  }
  // Here the rest of the word is ";;", two characters, so it is refused rather than cut down to
  // the first.
  EXPECT_NE(parse({"rh", "--batch", "-d;;"}).error.find("the delimiter is one character"),
            std::string::npos);

  const ParsedCommandLine h = parse(
      {"thi", "--batch", "-", "-t", "--no-header", "--columns", "temperature_f,relative_humidity"});
  ASSERT_EQ(h.error, "");
  // A lone "-" is accepted as the FILE and not taken for an option, even with options after it.
  EXPECT_EQ(h.line.file, "-");
  EXPECT_EQ(h.line.delimiter, '\t');
  EXPECT_EQ(h.line.columns, (std::vector<std::string>{"temperature_f", "relative_humidity"}));
}

TEST(Options, ColumnOptionsOfTheBatchFilter) {
  const ParsedCommandLine p =
      parse({"ap", "--batch", "--map", "outdoor_temperature=tmpf,Wind-Speed=sknt", "--units",
             "wind_speed=kt", "--na-values", "-9999,M", "--no-default-na", "--results",
             "thi=thi_ap,supersaturated", "--status-column", "ap_status", "--summary", "run.json",
             "--elevation", "0ft", "--station-pressure=29.92in"});
  // Only two of the readings are fixed and two mapped, yet nothing is reported missing: in batch
  // an input may still come from a column. "-9999,M" passes as a value because it is not one of
  // the options.
  ASSERT_EQ(p.error, "");
  const CommandLine& line = p.line;
  EXPECT_EQ(line.map[1], "tmpf");
  // "Wind-Speed" finds the input wind_speed: letter case and '-' against '_' make no difference in
  // an input's name. The column name after the '=' is what gets stored.
  EXPECT_EQ(line.map[3], "sknt");
  EXPECT_EQ(line.units[3], Unit::KNOTS);
  EXPECT_EQ(line.na_values, (std::vector<std::string>{"-9999", "M"}));
  EXPECT_FALSE(line.default_na);
  ASSERT_EQ(line.results.size(), 2U);
  // In --results the calculator's own name comes before the '=' and the new name after it, so
  // "thi=thi_ap" renames thi. A bare name, like the second item, just chooses the result.
  EXPECT_EQ(line.results[0].rename, "thi_ap");
  EXPECT_EQ(line.results[1].name, "supersaturated");
  EXPECT_EQ(line.status_column, "ap_status");
  EXPECT_EQ(line.summary, "run.json");
  // Both optionals are dereferenced below, which is undefined when they are empty, so the test
  // stops here if either is missing.
  ASSERT_TRUE(line.constants[0] && line.constants[4]);
  EXPECT_EQ(line.constants[0]->unit, Unit::FEET);
  // EXPECT_EQ compares exactly, so the F suffix matters: 29.92 as a double is not equal to 29.92
  // as a float.
  EXPECT_EQ(line.constants[4]->value.value(), 29.92F);
  const ColumnOptions options = column_options(line);
  EXPECT_EQ(options.constants[4]->text, "29.92in");
  EXPECT_TRUE(options.missing.matches("M"));
  // With --no-default-na only the codes from --na-values count as missing, so "M" matches and "NA"
  // is ordinary text.
  EXPECT_FALSE(options.missing.matches("NA"));
}

// A list option that names the same thing twice is refused, naming both
// items; a repeated missing-value code is harmless.
TEST(Options, RepeatsInListsNameBothItems) {
  // The message is a fragment of the expected error, so the words around it can change without
  // breaking the row.
  struct Case {
    std::vector<std::string_view> args;
    const char* message;
  };
  // Repeats are found by the input or result meant, not by spelling: "dew-point" and "dew_point"
  // clash, and the message quotes both as typed. Agreeing items are refused too, as with F given
  // twice, and so are different new names for one result. Giving the option itself twice is a
  // separate mistake, even when the two lists share no input.
  for (const Case& c : {
           Case{{"rh", "--batch", "--units", "temperature=F,dew_point=F,temperature=C"},
                "--units gives temperature twice, as 'temperature=F' and 'temperature=C'"},
           Case{{"rh", "--batch", "--units", "temperature=F,Temperature=F"},
                "--units gives temperature twice, as 'temperature=F' and 'Temperature=F'"},
           Case{{"rh", "--batch", "--units", "temperature=F", "--units", "dew_point=C"},
                "--units given twice"},
           Case{{"rh", "--batch", "--map", "dew-point=a,temperature=t,dew_point=b"},
                "--map gives dew_point twice, as 'dew-point=a' and 'dew_point=b'"},
           Case{{"wc", "--batch", "--results", "windchill_f=a,windchill_c,Windchill-F=b"},
                "--results Windchill-F=b: 'Windchill-F' chosen twice, after --results "
                "windchill_f=a"},
       }) {
    const ParsedCommandLine p = parse(c.args);
    EXPECT_NE(p.error.find(c.message), std::string::npos) << p.error;
  }
  const ParsedCommandLine na = parse({"rh", "--batch", "--na-values", "M,-9999,M"});
  ASSERT_EQ(na.error, "");
  // The codes keep their order and the repeat stays in the list.
  EXPECT_EQ(na.line.na_values, (std::vector<std::string>{"M", "-9999", "M"}));
}

// A value is never one of the command's options: "--temperature
// --dew-point 50F" lacks the temperature. Anything else that starts with
// '-' is a value, and a value joined by '=' is taken as it is.
TEST(Options, AnOptionIsNeverAValue) {
  struct Case {
    std::vector<std::string_view> args;
    const char* message;
  };
  // A following word counts as an option in each of its forms: alone, with '=' and a value, or as
  // a short form with its value joined, such as "-j4". The last two rows also check that the
  // message offers the '=' form for when such text really is the value.
  for (const Case& c : {
           Case{{"rh", "--temperature", "--dew-point", "50F"},
                "--temperature needs a value, not the option --dew-point"},
           Case{{"rh", "--dew-point", "50F", "--temperature", "--dew-point=50F"},
                "--temperature needs a value, not the option --dew-point=50F"},
           Case{{"rh", "--temperature", "68F", "--dew-point", "50F", "--format", "--batch"},
                "--format needs a value, not the option --batch"},
           Case{{"rh", "--batch", "-j", "-q"}, "-j needs a value, not the option -q"},
           Case{{"rh", "--batch", "-d", "-t"}, "-d needs a value, not the option -t"},
           Case{{"rh", "--batch", "--units", "--help"},
                "--units needs a value, not the option --help"},
           Case{{"rh", "--batch", "--summary", "-j4"},
                "--summary needs a value, not the option -j4 (--summary=-j4 takes it as one)"},
           Case{{"rh", "--batch", "--na-values", "-d;"},
                "--na-values needs a value, not the option -d; (--na-values=-d; takes"},
       }) {
    const ParsedCommandLine p = parse(c.args);
    EXPECT_NE(p.error.find(c.message), std::string::npos) << p.error;
  }

  // Readings below zero must work as separate words, so a leading dash alone does not make a word
  // an option.
  const ParsedCommandLine negative = parse({"rh", "--temperature", "-5F", "--dew-point", "-10 F"});
  ASSERT_EQ(negative.error, "");
  EXPECT_EQ(negative.line.values[0], "-5F");
  EXPECT_EQ(negative.line.values[1], "-10 F");
  const ParsedCommandLine elevation = parse({"ap", "--batch", "--elevation", "-10m"});
  ASSERT_EQ(elevation.error, "");
  EXPECT_EQ(elevation.line.values[0], "-10m");
  // "--" ends no option's value; another command's option is no option here.
  const ParsedCommandLine codes = parse({"rh", "--batch", "--na-values", "--", "obs.csv"});
  ASSERT_EQ(codes.error, "");
  EXPECT_EQ(codes.line.na_values, (std::vector<std::string>{"--"}));
  // The "--" was used up as the missing-value code, so it no longer marks the end of the options,
  // and the next word is read as the FILE.
  EXPECT_EQ(codes.line.file, "obs.csv");
  const ParsedCommandLine other = parse({"rh", "--batch", "--na-values", "--wind-speed,-"});
  ASSERT_EQ(other.error, "");
  EXPECT_EQ(other.line.na_values, (std::vector<std::string>{"--wind-speed", "-"}));
  // Both values need the '=': "-dash" starts like a joined -d, and "--quiet" is a real option of
  // this command.
  const ParsedCommandLine joined =
      parse({"rh", "--batch", "--na-values=-dash", "--status-column=--quiet"});
  ASSERT_EQ(joined.error, "");
  EXPECT_EQ(joined.line.na_values, (std::vector<std::string>{"-dash"}));
  EXPECT_EQ(joined.line.status_column, "--quiet");
  // The text after '=' only names the status column and must not switch the flag on as well.
  EXPECT_FALSE(joined.line.quiet);
}

TEST(Options, HelpFirstOrLast) {
  EXPECT_TRUE(parse({"--help", "windchill"}).line.help);
  EXPECT_TRUE(parse({"wc", "--help"}).line.help);
  // The command's required readings are absent here, yet there is no error: asking for help lifts
  // the need for them.
  EXPECT_EQ(parse({"wc", "--help"}).error, "");
}

TEST(Options, MistakesNameTheRightForm) {
  struct Case {
    std::vector<std::string_view> args;
    const char* message;
  };
  // Some rows differ in one detail that decides the message. "--temp" is unknown because options
  // are not matched by prefix. A double quote is refused as delimiter although it is one
  // character. "--summary" as the last word lacks a value, while an empty string after it is a
  // value that names no FILE. A unit can be known and still be refused, as mph is for a
  // temperature.
  for (const Case& c : {
           Case{{"humidity"}, "unknown command; the commands are air-properties (ap)"},
           Case{{"rh", "--temperature", "68F"},
                "missing --dew-point, as in --dew-point 68F or 20C"},
           Case{{"rh", "--temperature", "68F", "--dew-point", "50F", "--temperature", "1C"},
                "--temperature given twice"},
           Case{{"rh", "--temp", "68F"},
                "unknown option '--temp'; the options are --temperature, --dew-point,"},
           Case{{"rh", "--temperature"}, "--temperature needs a value"},
           Case{{"ap", "--elevation", "0m", "--outdoor-temperature", "1F", "--indoor-temperature",
                 "1F", "--wind-speed", "1mph", "--station-pressure", "1mb"},
                "give exactly one of --relative-humidity or --wet-bulb"},
           Case{{"rh", "--format", "xml"}, "the formats are text, csv and json"},
           Case{{"rh", "--batch", "--format", "text"}, "--batch writes csv or json"},
           Case{{"rh", "--batch", "--temperature", "1"}, "--temperature '1' needs a unit"},
           Case{{"rh", "--batch", "--units", "speed=F"},
                "no reading 'speed'; the readings are temperature, dew_point"},
           Case{{"rh", "--batch", "--units", "temperature=mph"},
                "'mph' is not a unit of temperature; its units are F, C"},
           Case{{"rh", "--batch", "--no-header"}, "--no-header needs --columns"},
           Case{{"rh", "--batch", "--columns", "a,b"}, "add --no-header"},
           Case{{"rh", "--batch", "-d", "\""}, "the delimiter is one character"},
           Case{{"rh", "--batch", "a.csv", "b.csv"}, "more than one FILE"},
           Case{{"rh", "obs.csv"}, "a FILE goes after --batch"},
           Case{{"rh", "--temperature", "1F", "--dew-point", "1F", "-t"}, "-t is a batch option"},
           Case{{"rh", "--batch", "--map", "temperature"},
                "--map 'temperature': write INPUT=COLUMN, as in --map temperature=tmpf"},
           Case{{"rh", "--batch", "--map", "temp=tmpf"},
                "--map: no reading 'temp'; the readings are temperature, dew_point"},
           Case{{"rh", "--batch", "--map", "temperature="}, "names no column"},
           Case{{"rh", "--batch", "--map", "temperature=a,temperature=b"},
                "--map gives temperature twice"},
           Case{{"rh", "--batch", "--map", "temperature=a", "--map", "dew_point=b"},
                "--map given twice"},
           Case{{"rh", "--batch", "--na-values", ""}, "--na-values needs codes, as in"},
           Case{{"rh", "--batch", "--na-values", "M,,-9999"}, "--na-values has an empty code"},
           Case{{"rh", "--batch", "--na-values=M", "--na-values", "x"}, "--na-values given twice"},
           Case{{"rh", "--batch", "--no-default-na", "--no-default-na"},
                "--no-default-na given twice"},
           Case{{"rh", "--batch", "--no-default-na=1"}, "--no-default-na takes no value"},
           Case{{"wc", "--batch", "--results", "windchill"},
                "--results windchill: windchill has no result 'windchill'; its results are "
                "windchill_f, windchill_c"},
           Case{{"wc", "--batch", "--results", "windchill_f="}, "gives no new name"},
           Case{{"wc", "--batch", "--results", ""}, "--results needs names"},
           Case{{"wc", "--batch", "--results", "windchill_f,windchill_f"}, "chosen twice"},
           Case{{"wc", "--batch", "--status-column", ""},
                "--status-column needs a name, as in --status-column wc_status"},
           Case{{"wc", "--batch", "--status-column", "a", "--status-column", "b"}, "given twice"},
           Case{{"wc", "--batch", "--summary", ""}, "--summary needs a FILE"},
           Case{{"wc", "--batch", "--summary"}, "--summary needs a value"},
           Case{{"wc", "--batch", "--wind-speed", "abc"}, "--wind-speed 'abc' is not a number"},
           Case{{"wc", "--batch", "--wind-speed", "5 furlongs"}, "unknown unit"},
           Case{{"wc", "--batch", "--wind-speed", "5mph", "--wind-speed", "6mph"},
                "--wind-speed given twice"},
           Case{{"wc", "--temperature", "1F", "--wind-speed", "1mph", "--map", "a=b"},
                "--map is a batch option: add --batch"},
           Case{{"wc", "--temperature", "1F", "--wind-speed", "1mph", "--results", "windchill_f"},
                "--results is a batch option"},
           Case{{"wc", "--temperature", "1F", "--wind-speed", "1mph", "--summary", "s.json"},
                "--summary is a batch option"},
       }) {
    const ParsedCommandLine p = parse(c.args);
    // An empty error contains no fragment, so a command line that was wrongly accepted fails here
    // too.
    EXPECT_NE(p.error.find(c.message), std::string::npos) << p.error;
    // rfind with position 0 can match only at the very start, so this checks that the message
    // begins with the program's name.
    EXPECT_EQ(p.error.rfind("tarnwick", 0), 0U) << p.error;
  }
}

}  // namespace
}  // namespace tarnwick
