/*
 * Checks how plan_columns turns a header and ColumnOptions into a column plan or an error message,
 * and how RowReader then uses that plan to turn a row's cells into readings. The options' columns,
 * units and constants are indexed by the calculator's input order, while the planned column
 * numbers index the header. A test looks at a plan, or builds a RowReader on it, after an ASSERT
 * that the error is empty. Cells reach the reader through a callback from column number to
 * string_view, so the row's strings must outlive each call. Error tests mostly search for a
 * fragment, so the wording around it may change.
 */
#include "catalog/row_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwick {
namespace {

// Input 0 is the temperature and input 1 the dew point, which is what the bare indexes into the
// options below mean for this calculator.
const CalculatorSpec& rh() { return calculator(CalculatorId::RELATIVE_HUMIDITY); }
const CalculatorSpec& ap() { return calculator(CalculatorId::AIR_PROPERTIES); }
// Input 0 is the temperature and input 1 the wind speed.
const CalculatorSpec& wc() { return calculator(CalculatorId::WINDCHILL); }

// Pairs the parsed reading with the text as written, because messages repeat that text, as in
// "--elevation 0m". No unit is passed in, so "1000ft" has to bring its own.
ConstantReading constant(const char* text, Quantity quantity) {
  return {read_value(text, quantity, Unit::NONE), text};
}

// Lists the added columns in the order the plan holds them, with the status column last.
std::vector<std::string> output_names(const ColumnPlan& plan) {
  std::vector<std::string> names;
  for (const ResultColumn& column : plan.result_columns) names.push_back(column.name);
  names.push_back(plan.status_column);
  return names;
}

TEST(RowPlan, MappedColumnsTheirUnitsAndTheNamesThatStillMatch) {
  ColumnOptions options;
  // The header also has temperature_c, which would match the input by its own name, so the
  // explicit mapping has to win over it.
  options.columns[0] = "TMPF";  // not exact: found by its comparable form
  options.units[0] = Unit::FAHRENHEIT;
  const PlannedColumns a =
      plan_columns(rh(), {"station", "tmpf", "temperature_c", "Dew-Point (C)"}, options);
  ASSERT_EQ(a.error, "");
  EXPECT_EQ(a.plan.column[0], 1) << "the mapped column, not temperature_c";
  EXPECT_EQ(a.plan.unit[0], Unit::FAHRENHEIT);
  // Nothing maps the dew point: "Dew-Point (C)" is matched to dew_point despite its capitals,
  // hyphen and bracketed unit, and the C in the name also supplies the unit asserted next.
  EXPECT_EQ(a.plan.column[1], 3);
  EXPECT_EQ(a.plan.unit[1], Unit::CELSIUS);

  // The two sources of a unit side by side: "t" says nothing about its unit and takes KELVIN from
  // the options, while "wind_kt" has no option and takes KNOTS from its suffix.
  ColumnOptions knots;
  knots.columns[1] = "wind_kt";
  knots.columns[0] = "t";
  knots.units[0] = Unit::KELVIN;
  const PlannedColumns b = plan_columns(wc(), {"t", "wind_kt"}, knots);
  ASSERT_EQ(b.error, "");
  EXPECT_EQ(b.plan.unit[0], Unit::KELVIN);
  EXPECT_EQ(b.plan.unit[1], Unit::KNOTS);
}

TEST(RowPlan, ColumnMistakesSayWhatToWrite) {
  struct Case {
    std::vector<std::string> names;
    int input;  // mapped to `column`, or -1
    const char* column;
    const char* message;
  };
  // The mapped "TEMP" is spelled exactly like neither Temp nor temp, so both match and neither is
  // preferred. Mapping tmpf to input 1 leaves input 0 without a column, so the message is about
  // temperature although the mapping was for the dew point. In the last case both columns name the
  // temperature in different units, and the reader has to choose.
  for (const Case& c : {
           Case{{"station", "tmpf", "dwpf"},
                -1,
                "",
                "no column for temperature; the columns are station, tmpf, dwpf; the closest: "
                "tmpf; name its column with --map temperature=tmpf, or call it temperature_f"},
           Case{{"tmpf", "dewpoint"},
                0,
                "tmp",
                "--map temperature=tmp: no column 'tmp'; the columns are tmpf, dewpoint; the "
                "closest: tmpf"},
           Case{{"Temp", "temp", "dew_point_f"},
                0,
                "TEMP",
                "--map temperature=TEMP: the columns Temp, temp all match"},
           Case{{"tmpf", "dew_point_f"}, 1, "tmpf", "no column for temperature"},
           Case{{"temperature_f", "temperature (C)", "dew_point_f"},
                -1,
                "",
                "columns 'temperature_f' and 'temperature (C)' both give temperature; name the "
                "one to use with --map temperature=temperature (C)"},
       }) {
    ColumnOptions options;
    // The check keeps -1 from being cast to a huge index; such a case runs with default options.
    if (c.input >= 0) options.columns[static_cast<std::size_t>(c.input)] = c.column;
    const PlannedColumns planned = plan_columns(rh(), c.names, options);
    EXPECT_NE(planned.error.find(c.message), std::string::npos) << planned.error;
  }
  // A long name is quoted to its 80th character, never into one: "€" is
  // three bytes of UTF-8.
  std::string euros;
  // 90 characters make 270 bytes, and the 80 that are quoted make 240. A cut at 80 bytes would
  // keep 26 whole characters and two bytes of the next.
  for (int i = 0; i < 90; ++i) euros += "\u20AC";
  ColumnOptions long_name;
  long_name.columns[1] = euros;
  std::string start;
  for (int i = 0; i < 80; ++i) start += "\u20AC";
  EXPECT_NE(
      plan_columns(rh(), {"tmpf", "dwpf"}, long_name).error.find("no column '" + start + "...'"),
      std::string::npos);
  // The two spellings differ, but both resolve to the single column 't', and one column may not
  // feed two inputs.
  ColumnOptions twice;
  twice.columns[0] = "t";
  twice.columns[1] = "T";
  EXPECT_NE(plan_columns(rh(), {"t"}, twice).error.find("name the same column 't'"),
            std::string::npos);
}

TEST(RowPlan, AUnitFromTheNameAndOneFromTheOptionsMustAgree) {
  ColumnOptions options;
  options.units[0] = Unit::CELSIUS;
  // The name's unit is not silently overridden by the option, nor the option by the name: a
  // conflict is an error that names both sources.
  EXPECT_EQ(plan_columns(rh(), {"temperature_f", "dew_point_f"}, options).error,
            "the column 'temperature_f' is in F by its name, and --units temperature=C says C; "
            "drop one");
  // Saying the same unit twice is redundant but accepted.
  options.units[0] = Unit::FAHRENHEIT;
  EXPECT_EQ(plan_columns(rh(), {"temperature_f", "dew_point_f"}, options).error, "");
}

// A constant is every row's reading; with a column for the same input, out
// of the dialogue's range, or beside a column of its alternative, it is an
// error before any row.
TEST(RowPlan, ConstantsForEveryRow) {
  constexpr auto E = Quantity::ELEVATION;
  ColumnOptions options;
  // Constants fill inputs 0, 4 and 5 and the three columns below fill 1, 2 and 3. Input 6, the wet
  // bulb, is left out because it is the alternative to the humidity in 5.
  options.constants[0] = constant("1000ft", E);
  options.constants[4] = constant("29.92in", Quantity::PRESSURE);
  options.constants[5] = constant("50", Quantity::HUMIDITY);
  const std::vector<std::string> names{"outdoor_temperature_c", "indoor_temperature_c",
                                       "wind_speed_kmh"};
  const PlannedColumns planned = plan_columns(ap(), names, options);
  ASSERT_EQ(planned.error, "");
  EXPECT_EQ(planned.plan.used, 3U);
  // One slot for each input of the calculator, not for each column, since constants are delivered
  // as readings too.
  std::vector<Reading> readings(ap().inputs.size());
  ProblemCollector problem(ap());
  const std::vector<std::string> row{"20", "21", "12"};
  const RowReader reader(ap(), planned.plan);
  // Returns a view into row, which therefore has to stay alive and unchanged while the reader uses
  // it.
  const auto cell = [&](std::size_t c) { return std::string_view(row[c]); };
  ASSERT_TRUE(reader.read(cell, readings, problem)) << reader.status(problem.problem(), cell);
  // The constant keeps the unit it was written in: 1000 ft arrives as 1000 with FEET, not
  // converted to metres.
  EXPECT_EQ(readings[0].value.value(), 1000.0F);
  EXPECT_EQ(readings[0].unit, Unit::FEET);
  EXPECT_EQ(readings[4].unit, Unit::INHG);
  EXPECT_EQ(readings[5].value.value(), 50.0F);
  // The read still succeeded with this one missing, because the humidity already gives one of the
  // two alternatives.
  EXPECT_EQ(readings[6].status, ProblemKind::MISSING);

  struct Case {
    std::size_t input;
    const char* value;
    std::vector<std::string> extra;
    const char* message;
  };
  // The pressure message states its limit in mb, the unit that the constant was written in. In the
  // last case each source is fine by itself; the error is that a constant and a column fill both
  // alternatives.
  for (const Case& c : {
           Case{0,
                "0m",
                {"elevation_ft"},
                "--elevation 0m gives every row's elevation, and so does the column "
                "'elevation_ft'; give one of them"},
           Case{4,
                "-1mb",
                {},
                "--station-pressure -1mb is out of range: the Air Properties "
                "calculator takes 0 mb or more"},
           Case{3, "-2kt", {}, "--wind-speed -2kt is out of range"},
           Case{5,
                "50",
                {"wet_bulb_c"},
                "--relative-humidity 50 and the column 'wet_bulb_c' give both of "
                "relative_humidity and wet_bulb for every row; give one"},
       }) {
    ColumnOptions bad;
    // Starts from a valid elevation and pressure, so that the case's own constant, which may
    // replace one of them, is the one thing wrong.
    bad.constants[0] = constant("0m", E);
    bad.constants[4] = constant("1000mb", Quantity::PRESSURE);
    bad.constants[c.input] = constant(c.value, ap().inputs[c.input].quantity);
    std::vector<std::string> columns = names;
    columns.insert(columns.end(), c.extra.begin(), c.extra.end());
    // The wind constant would otherwise clash with the column wind_speed_kmh, and that error would
    // hide the range error. The case adds no extra columns, so the wind column is the last one.
    if (c.input == 3) columns.pop_back();
    // The other cases need one of the alternatives to be given. Case 5 has its humidity as a
    // constant, and its wet_bulb_c column is the conflict under test.
    if (c.input != 5) columns.emplace_back("relative_humidity");
    EXPECT_NE(plan_columns(ap(), columns, bad).error.find(c.message), std::string::npos)
        << plan_columns(ap(), columns, bad).error;
  }
  // Zero is a valid wind speed, and a constant for it means that the header needs a column for the
  // temperature alone.
  ColumnOptions calm;
  calm.constants[1] = constant("0kt", Quantity::WIND_SPEED);
  EXPECT_EQ(plan_columns(wc(), {"temperature_f"}, calm).error, "");
}

TEST(RowPlan, ResultsChosenRenamedAndKeptApartFromTheInputColumns) {
  ColumnOptions options;
  // Each choice is a result and its new name, where an empty name keeps the result's own. The
  // header below already has thi and station_pressure_in, so both results would collide with it
  // under their own names.
  options.results = {{"supersaturated", ""}, {"thi", "thi_ap"}, {"station_pressure_in", ""}};
  options.status_column = "ap_status";
  options.constants[5] = constant("50", Quantity::HUMIDITY);
  const std::vector<std::string> names{"elevation_m",          "outdoor_temperature_c",
                                       "indoor_temperature_c", "wind_speed_kmh",
                                       "station_pressure_in",  "thi"};
  const PlannedColumns planned = plan_columns(ap(), names, options);
  ASSERT_EQ(planned.error, "");
  // The columns follow the order of the choices. The unrenamed station_pressure_in gets the suffix
  // _report to keep it apart from the input column of that name.
  EXPECT_EQ(output_names(planned.plan),
            (std::vector<std::string>{"supersaturated", "thi_ap", "station_pressure_in_report",
                                      "ap_status"}));
  EXPECT_EQ(planned.plan.result_columns[0].result, SUPERSATURATED_RESULT);
  // A rename changes the heading alone: thi_ap still refers to the result thi.
  EXPECT_EQ(planned.plan.result_columns[1].result, 21);

  struct Case {
    std::vector<ResultChoice> results;
    std::string status;
    const char* message;
  };
  // Names are compared without regard to case or a trailing space, so "Status_Column" and
  // "status_column " both clash with the input's column, and x clashes with X. Choosing thi and
  // THI is a repeat even though the second is renamed, since it is the result that counts there
  // and not the output name.
  for (const Case& c : {
           Case{{},
                "status",
                "the input already has a column 'thi' (is it this filter's own output?); the "
                "output adds "},
           Case{{}, "status", "; name the result otherwise with --results thi=NEW"},
           Case{{{"thi", "t"}}, "Status_Column", "already has a column 'status_column'"},
           Case{{{"thi", "t"}}, "status_column ", "already has a column"},
           Case{{{"thi", "x"}, {"humiture", "X"}},
                "status",
                "two output columns are named 'X'; name the result otherwise with --results "
                "humiture=NEW"},
           Case{{{"thi", "status"}}, "status", "two output columns are named 'status'"},
           Case{{{"dew", ""}},
                "status",
                "--results dew: air-properties has no result 'dew'; its results are "
                "temperature_f, temperature_c,"},
           Case{{{"thi", ""}, {"THI", "b"}}, "status", "'THI' chosen twice"},
           Case{{{"thi", "t"}}, "", "the status column needs a name"},
       }) {
    ColumnOptions bad = options;
    bad.results = c.results;
    bad.status_column = c.status;
    std::vector<std::string> columns = names;
    // Gives the status name something to collide with; the plain "status" of the other cases does
    // not match it.
    columns.emplace_back("status_column");
    const std::string error = plan_columns(ap(), columns, bad).error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

// The first row shows whether a column without a unit in its name or the
// options carries one in its cells.
TEST(RowPlan, AColumnWithoutAUnitAnywhereIsFoundOnTheFirstRow) {
  ColumnOptions options;
  options.missing.add_code("-9999");
  const PlannedColumns planned = plan_columns(rh(), {"temperature", "dew_point_f"}, options);
  ASSERT_EQ(planned.error, "");
  const RowReader reader(rh(), planned.plan);
  const auto first_row = [&](std::vector<std::string> row) {
    return reader.unit_problem([&](std::size_t c) { return std::string_view(row[c]); });
  };
  // Planning succeeded without a unit, so the complaint has to wait for a cell: 68 is a plain
  // number with nothing to say what it measures.
  EXPECT_EQ(first_row({"68", "50"}),
            "the column 'temperature' gives temperature without a unit: none in its name, its "
            "first row's cell \"68\" has none, and no option gives one; say which with --units "
            "temperature=F (the units are F, C, K)");
  // Cells with their own unit settle the question, and empty or missing ones, including -9999.0
  // for the code -9999, leave it open. Even x and 68X raise no complaint here, as they are not
  // plain numbers lacking a unit.
  for (const char* cell : {"68F", "293.15K", "", "NA", "-9999.0", "x", "68X"}) {
    EXPECT_EQ(first_row({cell, "50"}), "") << cell;
  }
}

TEST(RowPlan, RowProblemsAndTheirKinds) {
  ColumnOptions options;
  options.missing.add_code("M");
  options.missing.add_code("-9999");
  const PlannedColumns planned = plan_columns(rh(), {"temperature_k", "dew_point_f"}, options);
  ASSERT_EQ(planned.error, "");
  const RowReader reader(rh(), planned.plan);
  struct Case {
    std::vector<std::string> row;
    ProblemKind kind;
    const char* message;
  };
  // -9999.00 matches the code -9999 by value rather than by spelling. 1e39 is well-formed but
  // exceeds the largest float, about 3.4e38, so it is out of range before any calculation.
  for (const Case& c : {
           Case{{"M", "1"}, ProblemKind::MISSING, "missing: temperature"},
           Case{{"-9999.00", "1"}, ProblemKind::MISSING, "missing: temperature"},
           Case{{"300", "abc"}, ProblemKind::NOT_A_NUMBER, "not a number: dew_point: \"abc\""},
           Case{{"300", "1X"}, ProblemKind::UNKNOWN_UNIT, "unknown unit: dew_point: \"1X\""},
           Case{{"1e39", "1"}, ProblemKind::OUT_OF_RANGE, "out of range: temperature: \"1e39\""},
       }) {
    std::vector<Reading> readings(2);
    ProblemCollector problem(rh());
    const auto cell = [&](std::size_t col) { return std::string_view(c.row[col]); };
    EXPECT_FALSE(reader.read(cell, readings, problem));
    // The status fetches the faulty cell again through the same callback, so it quotes the text as
    // it stands in the row.
    EXPECT_EQ(reader.status(problem.problem(), cell), c.message);
    EXPECT_EQ(problem.problem().kind, c.kind) << c.message;
  }
  std::vector<Reading> readings(2);
  ProblemCollector problem(rh());
  const std::vector<std::string> row{"293.15", "50"};
  ASSERT_TRUE(
      reader.read([&](std::size_t c) { return std::string_view(row[c]); }, readings, problem));
  // Kelvin is converted on reading: 293.15 - 273.15 = 20, delivered as CELSIUS.
  EXPECT_EQ(readings[0].value.value(), 20.0F);
  EXPECT_EQ(readings[0].unit, Unit::CELSIUS);
  EXPECT_EQ(problem_kind_name(ProblemKind::ALTERNATIVES), "alternatives");
  EXPECT_EQ(problem_kind_name(ProblemKind::UNCLOSED_QUOTE), "unclosed quote");
}

}  // namespace
}  // namespace tarnwick
