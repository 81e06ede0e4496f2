/*
 * Runs whole batches of the relative humidity command in memory and checks the exit status, the
 * output, the messages and the JSON summary as text. Each test hands its input and options to
 * run(), which parses a command line, gives run_batch a simple calculation to call and collects
 * what was written. That calculation subtracts the dew point from the temperature in F, so
 * expected results can be worked out by hand: 68 and 50 give 18.00. Line numbers in the expected
 * messages count the header and blank lines, so adding a line to an input shifts them.
 */
#include "cli/batch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gzip_data.h"
#include "memory_file.h"
#include "status/exit_status.h"

namespace tarnwick {
namespace {

using testing_support::file_contents;
using testing_support::memory_file;

// A stand-in engine with the Relative Humidity command's inputs: the
// difference of the two readings in F, a fault at a temperature of 999 and
// a rejection of a dew point below -100, each row's first problem found in
// the order given.
class Difference : public Engine {
 public:
  // Works row by row: the readings are taken in order up to the first problem, the difference is
  // computed only if all of them were accepted, and the row's problem is stored in either case. A
  // row without a result keeps the Real{} set at its start, so no slot of out.values is left
  // unwritten.
  void calculate(const BlockReadings& in, const BlockResults& out) override {
    ProblemCollector row(calculator(CalculatorId::RELATIVE_HUMIDITY));
    std::vector<std::size_t> order(in.order.begin(), in.order.end());
    // Inputs that in.order does not name are added after those it does, so each input is still
    // checked once for every row. With in.order holding only 1 and two inputs, the order becomes
    // 1, 0.
    for (std::size_t k = 0; k < in.inputs.size(); ++k) {
      if (std::find(order.begin(), order.end(), k) == order.end()) order.push_back(k);
    }
    for (std::size_t i = 0; i < in.rows; ++i) {
      ++calls;
      row.start();
      out.values[i] = Real{};
      bool read = true;
      for (const std::size_t k : order) {
        // The assignment is intended: it records the refusal in `read` as it leaves the loop, so
        // that the calculation below is skipped and a later reading cannot replace the first
        // problem.
        if (!(read = row.reading(k, in.inputs[k].status[i]))) break;
      }
      if (read && row.readings_end()) {
        const auto in_f = [&](std::size_t k) {
          const Real value = in.inputs[k].value[i];
          return in.inputs[k].unit[i] == Unit::CELSIUS ? Real(celsius_f(value)) : value;
        };
        Fault fault;
        int rejected = -1;
        // The fault and the rejection look at the number as given, before any conversion to F;
        // only the subtraction goes through in_f.
        if (in.inputs[0].value[i].value() == 999.0F) {
          fault = Fault{"Overflow", "saturation vapour pressure"};
        } else if (in.inputs[1].value[i].value() < -100.0F) {
          rejected = 1;
        } else {
          out.values[i] = Real(in_f(0) - in_f(1));
        }
        // A good row passes here too, with an empty fault and -1. This has to come before
        // row.problem(), which would otherwise miss a fault or a rejection.
        row.calculation_end(fault, rejected);
      }
      out.problems[i] = row.problem();
    }
  }
  int calls = 0;

 private:
  // 20 C gives 9 * 20 / 5 + 32 = 68 F. The sum is made in Ext and narrowed to Real by the caller.
  static Ext celsius_f(Real c) { return 9 * Ext(c) / 5 + 32; }
};

// What a run left behind. `output` stays empty when the test supplied its own output descriptor,
// since run() then has nothing to read back.
struct BatchRun {
  int status;
  std::string output;
  std::string errors;
};

// Runs one batch over `input`, with `options` placed after "rh --batch". A descriptor passed as
// output_fd stays the caller's to close; the others are memory files opened and closed here. A
// summary is collected only when `summary` is given, and replaces what that string held. A command
// line that does not parse fails the test but does not stop it, so problems of the options alone
// cannot be tested through this helper.
BatchRun run(const std::string& input, std::vector<std::string_view> options = {},
             int output_fd = -1, std::string* summary = nullptr) {
  std::vector<std::string_view> args{"rh", "--batch"};
  args.insert(args.end(), options.begin(), options.end());
  const ParsedCommandLine parsed = parse_command_line(args);
  EXPECT_EQ(parsed.error, "");
  BatchFiles files;
  files.input = memory_file(input);
  EXPECT_GE(files.input, 0);
  files.output = output_fd >= 0 ? output_fd : memory_file();
  files.errors = memory_file();
  if (summary != nullptr) files.summary = memory_file();
  Difference calculation;
  // Initialisers in braces are evaluated from left to right, so the batch has finished before its
  // messages are read. Reading them in an earlier member would find an empty file.
  BatchRun result{run_batch(parsed.line, calculation, files), "", file_contents(files.errors)};
  if (summary != nullptr) {
    *summary = file_contents(files.summary);
    close(files.summary);
  }
  if (output_fd < 0) {
    result.output = file_contents(files.output);
    close(files.output);
  }
  close(files.input);
  close(files.errors);
  return result;
}

TEST(Batch, EveryRowInPlaceWithResultsOrItsProblem) {
  const BatchRun r =
      run("station,temperature_f,Dew-Point_F\n"
          "bad,abc,50\n"
          "\"A, \"\"quoted\"\"\",68,50\r\n"
          "c,68,NA\n"
          "d,999,1\n"
          "e, 20 C ,50\n"
          "f,68,-200\n"
          "g,68X,1\n"
          "h,70\n"
          "i,70,60,x,\"y\"\n"
          "\n"
          "last,1,2,\n");
  // One row without a result is enough for this status, although two rows here have results.
  EXPECT_EQ(r.status, EXIT_NO_RESULT);
  EXPECT_EQ(r.output,
            "station,temperature_f,Dew-Point_F,relative_humidity_pct,status\n"
            "bad,abc,50,,\"not a number: temperature: \"\"abc\"\"\"\n"
            "\"A, \"\"quoted\"\"\",68,50,18.00,\n"
            "c,68,NA,,missing: dew_point\n"
            "d,999,1,,Overflow in saturation vapour pressure\n"
            "e, 20 C ,50,18.00,\n"
            "f,68,-200,,\"out of range: dew_point: \"\"-200\"\"\"\n"
            "g,68X,1,,\"unknown unit: temperature: \"\"68X\"\"\"\n"
            "h,70,,,\"fields: 2, expected 3\"\n"
            "i,70,60,,\"fields: 5, expected 3: \"\"x,\"\"y\"\"\"\"\"\n"
            "last,1,2,,\"fields: 4, expected 3: \"\"\"\"\"\n");
  // A message names the column as the header spells it, then the input: "Dew-Point_F" but
  // dew_point. Faults and wrong field counts belong to no single column and name none. The quotes
  // are not doubled here as they are in the CSV status.
  EXPECT_EQ(r.errors,
            "-:2: temperature_f: not a number: temperature: \"abc\"\n"
            "-:4: Dew-Point_F: missing: dew_point\n"
            "-:5: Overflow in saturation vapour pressure\n"
            "-:7: Dew-Point_F: out of range: dew_point: \"-200\"\n"
            "-:8: temperature_f: unknown unit: temperature: \"68X\"\n"
            "-:9: fields: 2, expected 3\n"
            "-:10: fields: 5, expected 3: \"x,\"y\"\"\n"
            "-:12: fields: 4, expected 3: \"\"\n");
}

// The first row's cell carries the dew point's unit; a later cell without
// one is that row's problem.
TEST(Batch, UnitsFromOptionsOrCellsAndTheFirstProblemInColumnOrder) {
  // The first row is 68 C = 154.4 F less 10 C = 50 F, so 104.40. In the last row both cells are
  // bad, and the dew point is reported because its column comes first, although temperature is the
  // calculation's first input. The option --row-errors-ok turns the status into EXIT_OK despite
  // the two bad rows.
  const BatchRun r = run("dew_point,temperature\n10C,68\n50,68F\nx,y\n",
                         {"--units", "temperature=C", "--row-errors-ok"});
  EXPECT_EQ(r.status, EXIT_OK);
  EXPECT_EQ(r.output,
            "dew_point,temperature,relative_humidity_pct,status\n"
            "10C,68,104.40,\n"
            "50,68F,,\"no unit: dew_point: \"\"50\"\"\"\n"
            "x,y,,\"not a number: dew_point: \"\"x\"\"\"\n");
}

// The byte order mark is written back but is not taken as part of the first column's name, which
// would otherwise match no input.
TEST(Batch, ByteOrderMarkDelimiterAndJsonLines) {
  const BatchRun csv = run("\xEF\xBB\xBFtemperature_f;dew_point_f\n68;50\n", {"-d", ";"});
  EXPECT_EQ(csv.output,
            "\xEF\xBB\xBFtemperature_f;dew_point_f;relative_humidity_pct;status\n68;50;18.00;\n");
  // With "." as the delimiter 68.50 is two cells, 68 and 50, and the result 18.00 has to be quoted
  // or it would read back as two.
  const BatchRun dots = run("temperature_f.dew_point_f\n68.50\n", {"-d", "."});
  EXPECT_EQ(dots.output,
            "temperature_f.dew_point_f.relative_humidity_pct.status\n68.50.\"18.00\".\n")
      << "a number cell holds the delimiter";
  // Input cells become JSON strings even when they look like numbers, and a cell reading null
  // stays the text "null" while counting as missing. Only the added fields use a bare number or a
  // null.
  const BatchRun json = run("temperature_f\tdew_point_f\tnote\n68\t50\t\xC3\xA9\n68\tnull\t\"q\"\n",
                            {"-t", "--format", "json"});
  EXPECT_EQ(json.output,
            "{\"temperature_f\":\"68\",\"dew_point_f\":\"50\",\"note\":\"\xC3\xA9\","
            "\"relative_humidity_pct\":18.00,\"status\":null}\n"
            "{\"temperature_f\":\"68\",\"dew_point_f\":\"null\",\"note\":\"q\","
            "\"relative_humidity_pct\":null,\"status\":\"missing: dew_point\"}\n");
}

// Files as they come: columns by any name, missing-value codes of their
// own, a reading for every row, the results chosen and renamed.
TEST(Batch, MappedColumnsCodesConstantsAndChosenResults) {
  // Shows that TMPF finds the column tmpf, that the code -9999 also matches the cell -9999.0, and
  // that NA is an ordinary bad number once the default codes are off. The M in the note column is
  // no reading and changes nothing. A unit in the cell wins over the one from --units: 293.15K is
  // 20 C or 68 F, and less the constant 50F that gives 18.00.
  const BatchRun r =
      run("stn,tmpf,note\n"
          "a,68,x\n"
          "b,-9999.0,M\n"
          "c,M,\n"
          "d,NA,\n"
          "e,293.15K,\n",
          {"--map", "temperature=TMPF", "--units", "temperature=F", "--na-values", "-9999,M",
           "--no-default-na", "--dew-point", "50F", "--results", "relative_humidity_pct=difference",
           "--status-column", "why"});
  EXPECT_EQ(r.status, EXIT_NO_RESULT);
  EXPECT_EQ(r.output,
            "stn,tmpf,note,difference,why\n"
            "a,68,x,18.00,\n"
            "b,-9999.0,M,,missing: temperature\n"
            "c,M,,,missing: temperature\n"
            "d,NA,,,\"not a number: temperature: \"\"NA\"\"\"\n"
            "e,293.15K,,18.00,\n");
  EXPECT_EQ(r.errors,
            "-:3: tmpf: missing: temperature\n"
            "-:4: tmpf: missing: temperature\n"
            "-:5: tmpf: not a number: temperature: \"NA\"\n");
}

// Mistakes that only the header or the first row shows are usage errors
// too, before any output.
TEST(Batch, MistakesOfTheOptionsAgainstTheColumnsComeBeforeAnyOutput) {
  struct Case {
    const char* input;
    std::vector<std::string_view> options;
    const char* message;
  };
  // In order: a reading with no unit anywhere, a mapping to a column that is not there, a reading
  // given both by an option and by a column, and three clashes between an added column and one of
  // the input's. The last clash differs in case only, Note against note.
  for (const Case& c : {
           Case{"temperature,dew_point_f\n68,50\n",
                {},
                "the column 'temperature' gives temperature without a unit: none in its name, "
                "its first row's cell \"68\" has none"},
           Case{"tmpf,dwpf\n68,50\n",
                {"--map", "temperature=tmp,dew_point=dwpf"},
                "--map temperature=tmp: no column 'tmp'; the columns are tmpf, dwpf; the "
                "closest: tmpf"},
           Case{"temperature_f,dew_point_f\n68,50\n",
                {"--dew-point", "50F"},
                "--dew-point 50F gives every row's dew_point, and so does the column "
                "'dew_point_f'"},
           Case{"temperature_f,dew_point_f,relative_humidity_pct,status\n1,2,3,\n",
                {},
                "name the result otherwise with --results relative_humidity_pct=NEW"},
           Case{"temperature_f,dew_point_f,status\n1,2,\n",
                {},
                "name the status column otherwise with --status-column rh_status"},
           Case{"temperature_f,dew_point_f,note\n1,2,\n",
                {"--status-column", "Note"},
                "the input already has a column 'note'"},
       }) {
    const BatchRun r = run(c.input, c.options);
    EXPECT_EQ(r.status, EXIT_USAGE) << c.input;
    // Not even the header may have been written, so a refused run leaves nothing that could pass
    // for a result.
    EXPECT_EQ(r.output, "") << c.input;
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
  }
}

// The names from --columns stand in for the header, so the first line is already data: 68 - 50 =
// 18.00 and 70 - 60 = 10.00. The status column is still added, as the empty cell after the last
// comma.
TEST(Batch, HeaderlessInAndOut) {
  const BatchRun r = run("68,50\n70,60\n", {"--no-header", "--columns", "temperature_f,dew_point_f",
                                            "--no-header-out"});
  EXPECT_EQ(r.status, EXIT_OK);
  EXPECT_EQ(r.output, "68,50,18.00,\n70,60,10.00,\n");
}

TEST(Batch, HeaderMistakesAreUsageErrorsBeforeAnyOutput) {
  struct Case {
    std::string input;
    const char* message;
  };
  // The Status case has no data rows, so the header alone must be enough to refuse it. An input of
  // only a byte order mark counts as empty. The widest header has 1 + 65535 commas and so 65537
  // fields.
  for (const Case& c : std::vector<Case>{
           Case{"temperature_f,dew\n1,2\n", "no column for dew_point"},
           Case{"temperature_f,dew_point_f,relative_humidity_pct,status\n1,2,3,\n",
                "already has a column 'relative_humidity_pct'"},
           Case{"temperature_f,dew_point_f,Status\n", "already has a column 'Status'"},
           Case{"temperature_f,temperature_c,dew_point\n", "both give temperature"},
           Case{"", "no header line"},
           Case{"\xEF\xBB\xBF", "no header line"},
           Case{"temperature_f,dew_point_f" + std::string(65535, ',') + "\n68,50\n",
                "a header of 65537 fields"},
       }) {
    const BatchRun r = run(c.input);
    EXPECT_EQ(r.status, EXIT_USAGE) << c.input;
    EXPECT_EQ(r.output, "") << c.input;
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
  }
}

// A cell whose value is made in its record's bytes (a doubled quote, text
// after the closing quote) is kept as its value, beside its record as
// read: in the status that quotes it, in JSON's cells and in the echo.
TEST(Batch, CellsMadeInTheirRecordsBytesKeepTheirValues) {
  // The second cells have the values 6"8 and 6x: each starts with a number followed by something
  // that is no unit.
  const std::string input =
      "station,temperature_f,dew_point_f\n\"K\"\"Q\",68,50\na,\"6\"\"8\",50\nb,\"6\"x,50\n";
  const BatchRun csv = run(input, {"--row-errors-ok"});
  // The echoed cells keep their spelling, even the irregular "6"x, while the status quotes the
  // value and doubles its quotes for CSV.
  EXPECT_EQ(csv.output,
            "station,temperature_f,dew_point_f,relative_humidity_pct,status\n"
            "\"K\"\"Q\",68,50,18.00,\n"
            "a,\"6\"\"8\",50,,\"unknown unit: temperature: \"\"6\"\"8\"\"\"\n"
            "b,\"6\"x,50,,\"unknown unit: temperature: \"\"6x\"\"\"\n");
  EXPECT_EQ(csv.errors,
            "-:3: temperature_f: unknown unit: temperature: \"6\"8\"\n"
            "-:4: temperature_f: unknown unit: temperature: \"6x\"\n");
  const BatchRun json = run(input, {"--row-errors-ok", "--format", "json"});
  EXPECT_EQ(
      json.output,
      "{\"station\":\"K\\\"Q\",\"temperature_f\":\"68\",\"dew_point_f\":\"50\","
      "\"relative_humidity_pct\":18.00,\"status\":null}\n"
      "{\"station\":\"a\",\"temperature_f\":\"6\\\"8\",\"dew_point_f\":\"50\","
      "\"relative_humidity_pct\":null,\"status\":\"unknown unit: temperature: \\\"6\\\"8\\\"\"}\n"
      "{\"station\":\"b\",\"temperature_f\":\"6x\",\"dew_point_f\":\"50\","
      "\"relative_humidity_pct\":null,\"status\":\"unknown unit: temperature: \\\"6x\\\"\"}\n");
}

// A quote left open runs to the end of the input: the row says so, and its
// echo closes the quote, so that the output stays CSV.
TEST(Batch, AQuoteLeftOpenIsClosedInTheEcho) {
  const BatchRun r = run("temperature_f,dew_point_f\n68,50\n\"70,60\n71,\"\"61\n");
  EXPECT_EQ(r.status, EXIT_NO_RESULT);
  EXPECT_EQ(r.output,
            "temperature_f,dew_point_f,relative_humidity_pct,status\n"
            "68,50,18.00,\n"
            "\"70,60\n71,\"\"61\n\",,,a quote is not closed before the end of the input\n");
  EXPECT_EQ(r.errors, "-:3: a quote is not closed before the end of the input\n");
}

// A value is quoted in a message up to its 80th character; a long row's
// extra fields stay whole in its status, and are cut in the same way on
// standard error.
TEST(Batch, LongValuesInMessages) {
  const std::string long_number(200, '6');
  // The limit counts characters, not bytes: the cut value is the two-byte letter and 79 x, which
  // is 80 characters in 81 bytes.
  const std::string letters =
      "\xC3\xA9" + std::string(100, 'x');  // the first character is two bytes
  std::string extra;
  for (int i = 0; i < 70000; ++i) extra += ",x";
  const BatchRun r = run("temperature_f,dew_point_f\n" + long_number + ",50\n68," + letters +
                         "\n68,50" + extra + "\n");
  EXPECT_EQ(r.status, EXIT_NO_RESULT);
  // Writes a text as a quoted CSV cell. It always adds the quotes, which suits the statuses here
  // because each of them contains a quote.
  const auto cell = [](const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) quoted += c == '"' ? "\"\"" : std::string(1, c);
    return quoted + "\"";
  };
  const std::string number_problem =
      "out of range: temperature: \"" + std::string(80, '6') + "...\"";
  const std::string letters_problem =
      "not a number: dew_point: \"\xC3\xA9" + std::string(79, 'x') + "...\"";
  // The third row has 2 + 70000 = 70002 fields. substr(1) drops the comma that separates the
  // surplus from the second field, so the status starts at the first surplus value.
  EXPECT_EQ(r.output, "temperature_f,dew_point_f,relative_humidity_pct,status\n" + long_number +
                          ",50,," + cell(number_problem) + "\n68," + letters + ",," +
                          cell(letters_problem) + "\n68,50,," +
                          cell("fields: 70002, expected 2: \"" + extra.substr(1) + "\"") + "\n");
  EXPECT_EQ(r.errors, "-:2: temperature_f: " + number_problem +
                          "\n-:3: dew_point_f: " + letters_problem +
                          "\n-:4: fields: 70002, expected 2: \"" + extra.substr(1, 80) + "...\"\n");
}

// Controls in cells and column names reach standard error escaped, so that
// a file cannot drive the terminal that shows its problems; the output and
// the summary keep them as read.
TEST(Batch, ControlsInMessagesAreEscapedAndKeptInTheOutput) {
  const std::string name = "\x1b]0;owned\x07T";
  // The literals are split after \x9B because a hex escape takes in every hex digit that follows,
  // and the 5 would become part of it.
  const BatchRun r = run(name +
                             ",dew_point_f\n"
                             "\x1b[2Jx,50\n"
                             "68,\xC2\x9B"
                             "5m\n"
                             "68,50,\x1b[1m\tend\n",
                         {"--map", "temperature=\x1b]0;owned\x07T", "--units", "temperature=F"});
  EXPECT_EQ(r.status, EXIT_NO_RESULT);
  EXPECT_EQ(r.output, name +
                          ",dew_point_f,relative_humidity_pct,status\n"
                          "\x1b[2Jx,50,,\"not a number: temperature: \"\"\x1b[2Jx\"\"\"\n"
                          "68,\xC2\x9B"
                          "5m,,\"not a number: dew_point: \"\"\xC2\x9B"
                          "5m\"\"\"\n"
                          "68,50,,\"fields: 3, expected 2: \"\"\x1b[1m\tend\"\"\"\n");
  // The two bytes C2 9B are one control character, U+009B, and are escaped byte by byte; a tab
  // becomes \t.
  EXPECT_EQ(r.errors,
            "-:2: \\x1b]0;owned\\x07T: not a number: temperature: \"\\x1b[2Jx\"\n"
            "-:3: dew_point_f: not a number: dew_point: \"\\xc2\\x9b5m\"\n"
            "-:4: fields: 3, expected 2: \"\\x1b[1m\\tend\"\n");

  std::string summary;
  const BatchRun refused =
      run("\x1b[2J,dew_point_f\n68,50\n", {"--summary", "s.json"}, -1, &summary);
  EXPECT_EQ(refused.status, EXIT_USAGE);
  EXPECT_NE(refused.errors.find("the columns are \\x1b[2J, dew_point_f;"), std::string::npos)
      << refused.errors;
  EXPECT_EQ(refused.errors.find('\x1b'), std::string::npos) << refused.errors;
  EXPECT_NE(summary.find("the columns are \\u001b[2J, dew_point_f;"), std::string::npos) << summary;
}

// Every kind of problem counted with the line of its first row; a kind
// that no row had is there with a count of 0.
TEST(Batch, TheSummaryCountsRowsByTheirProblems) {
  std::string summary;
  const BatchRun r =
      run("temperature_f,dew_point_f\n"
          "68,50\n"
          "x,1\n"
          "999,1\n"
          "\n"
          "68,NA\n"
          "68,-200\n"
          "1\n"
          "68,\n"
          "2,1X\n"
          "3,\"1",
          {"--summary", "ignored.json", "--row-errors-ok"}, -1, &summary);
  EXPECT_EQ(r.status, EXIT_OK);
  EXPECT_EQ(summary,
            "{\"command\":\"relative-humidity\",\"file\":\"-\",\"status\":0,\"rows\":9,"
            "\"rows_with_results\":1,\"rows_with_problems\":8,\"problems\":{"
            "\"missing\":{\"rows\":2,\"first_line\":6},"
            "\"not a number\":{\"rows\":1,\"first_line\":3},"
            "\"unknown unit\":{\"rows\":1,\"first_line\":10},"
            "\"no unit\":{\"rows\":0,\"first_line\":null},"
            "\"out of range\":{\"rows\":1,\"first_line\":7},"
            "\"alternatives\":{\"rows\":0,\"first_line\":null},"
            "\"fault\":{\"rows\":1,\"first_line\":4},"
            "\"fields\":{\"rows\":1,\"first_line\":8},"
            "\"unclosed quote\":{\"rows\":1,\"first_line\":11}},\"stopped\":null,"
            "\"end\":\"complete\",\"signal\":null}\n");

  // A refused header still gets a summary, with no rows and the reason under "stopped".
  const BatchRun bad = run("temperature_f,dew\n1,2\n", {"--summary", "s.json"}, -1, &summary);
  EXPECT_EQ(bad.status, EXIT_USAGE);
  EXPECT_NE(summary.find("\"status\":2,\"rows\":0,"), std::string::npos) << summary;
  EXPECT_NE(summary.find("\"stopped\":\"no column for dew_point;"), std::string::npos) << summary;
}

// However the run ends, its summary says how, after what stopped it.
TEST(Batch, TheSummarySaysHowTheRunEnded) {
  const std::string rows = "temperature_f,dew_point_f\n68,50\n32,14\n";
  // A gzip member ends in an 8-byte trailer, so leaving out 12 bytes in the case below also cuts
  // into the compressed data.
  const std::string gzip = testing_support::gzip_member(rows);
  // /dev/full is a Linux device that opens normally and fails each write with "No space left on
  // device". One descriptor serves the whole loop, since run() does not close it.
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  struct Case {
    std::string input;
    int output_fd;
    int status;
    std::string ending;
  };
  // "end" is separate from the exit status: a row problem gives EXIT_NO_RESULT and still ends
  // "complete", because all the input was read. A refused header and a broken input share
  // EXIT_USAGE and are told apart only here.
  for (const Case& c : {
           Case{rows, -1, EXIT_OK, "\"stopped\":null,\"end\":\"complete\",\"signal\":null}\n"},
           Case{"temperature_f,dew_point_f\n68,x\n", -1, EXIT_NO_RESULT,
                "\"stopped\":null,\"end\":\"complete\",\"signal\":null}\n"},
           Case{"temperature_f,dew\n1,2\n", -1, EXIT_USAGE,
                "call it dew_point_f\",\"end\":\"refused\",\"signal\":null}\n"},
           Case{gzip.substr(0, gzip.size() - 12), -1, EXIT_USAGE,
                "stopped at line 3\",\"end\":\"input failed\",\"signal\":null}\n"},
           Case{rows, full, EXIT_OUTPUT_FAILED,
                "\"stopped\":\"cannot write the output: No space left on device\","
                "\"end\":\"output failed\",\"signal\":null}\n"},
       }) {
    std::string summary;
    const BatchRun r = run(c.input, {"--summary", "s.json"}, c.output_fd, &summary);
    EXPECT_EQ(r.status, c.status) << r.errors;
    EXPECT_TRUE(summary.ends_with(c.ending)) << summary;
  }
  close(full);
}

TEST(Batch, TwentyProblemsToldThenCounted) {
  std::string input = "temperature_f,dew_point_f\n";
  for (int i = 0; i < 25; ++i) input += "x,1\n";
  const BatchRun r = run(input);
  EXPECT_EQ(r.status, EXIT_NO_RESULT);
  EXPECT_NE(r.errors.find("-:21: temperature_f"), std::string::npos);
  EXPECT_EQ(r.errors.find("-:22:"), std::string::npos);
  EXPECT_NE(r.errors.find("tarnwick: 5 more row problems\n"), std::string::npos);
}

// The only row has a result, so the status can come from nothing but the failed write.
TEST(Batch, AWriteFailureIsItsOwnStatus) {
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  const BatchRun r = run("temperature_f,dew_point_f\n68,50\n", {}, full);
  close(full);
  EXPECT_EQ(r.status, EXIT_OUTPUT_FAILED);
  EXPECT_NE(r.errors.find("cannot write the output"), std::string::npos);
}

}  // namespace
}  // namespace tarnwick
