/*
 * Holds the constant table of calculators and the functions that look it up, build from it and run
 * it. Each entry joins names, inputs and result columns to two factories, one for a calculation of
 * a single row and one for an engine over blocks of rows. make_engine follows the entry's own
 * factory, while make_one_row_engine wraps the calculation in a TableEngine. calculate_row drives
 * either kind with a block of one row and gathers an Outcome. Lookup by identifier is plain
 * indexing, which rests on the order checked at compile time.
 */
#include "catalog/calculators.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "catalog/engine.h"
#include "catalog/lane_engines.h"
#include "catalog/one_row.h"
#include "catalog/table_calculation.h"

namespace tarnwick {
namespace {

using table::AIR_PROPERTIES_INPUTS;
using table::AIR_STABILITY_INPUTS;
using table::AirPropertiesTraits;
using table::AirStabilityTraits;
using table::RELATIVE_HUMIDITY_INPUTS;
using table::RelativeHumidityTraits;
using table::TableCalculation;
using table::TEMPERATURE_HUMIDITY_INPUTS;
using table::TemperatureHumidityTraits;
using table::WINDCHILL_INPUTS;
using table::WindchillTraits;

// The table stores the address of an instance of this template, so each call through
// make_calculation gives a new object that shares no members with another.
template <typename Traits>
std::unique_ptr<Calculation> make() {
  return std::make_unique<TableCalculation<Traits>>();
}

// Rows one at a time through the calculator's calculation, each row's
// problem found as every face finds it.
template <typename Traits>
class TableEngine final : public Engine {
 public:
  // one_row_ is handed calculation_, so calculation_ must stay declared first: members are built
  // in the order of their declaration.
  explicit TableEngine(const CalculatorSpec& calculator) : one_row_(calculator, calculation_) {}

  void calculate(const BlockReadings& in, const BlockResults& out) override {
    // The block is announced once, before any of its rows is written; a block of no rows gets only
    // this call.
    one_row_.start(in);
    for (std::size_t i = 0; i < in.rows; ++i) one_row_.write(in, out, i);
  }

 private:
  TableCalculation<Traits> calculation_;
  OneRow<TableCalculation<Traits>> one_row_;
};

// The entry is looked up when the function runs, which lets the table below hold this function's
// address while the function refers back to the table.
template <typename Traits>
std::unique_ptr<Engine> make_table_engine() {
  return std::make_unique<TableEngine<Traits>>(calculator(Traits::ID));
}

// Each entry's result columns are its calculation's report fields, and its
// reference columns those its calculation fills.
constexpr std::array CALCULATORS{
    CalculatorSpec{
        CalculatorId::AIR_PROPERTIES, "air-properties", "ap", "Air Properties",
        "the prevailing air properties at a station: temperatures, dew point, wet bulb, "
        "windchill, pressures, vapour pressure, mixing ratio, relative humidity, T.H.I., "
        "humiture, condensation level and densities",
        AIR_PROPERTIES_INPUTS, AirPropertiesTraits::Values::COLUMNS,
        AirPropertiesTraits::Values::HAS_NOTICE, make<AirPropertiesTraits>,
        AirPropertiesTraits::REFERENCES.columns, AirPropertiesTraits::Values::SHAPES,
        AirPropertiesTraits::Values::LAYOUT, make_air_properties_engine},
    CalculatorSpec{CalculatorId::AIR_STABILITY, "air-stability", "as", "Air Stability",
                   "the atmospheric stability of a sounding: station pressure, mixing ratio, the "
                   "lifting condensation level, the parcel at 500 mb, lifted index and K-index",
                   AIR_STABILITY_INPUTS, AirStabilityTraits::Values::COLUMNS,
                   AirStabilityTraits::Values::HAS_NOTICE, make<AirStabilityTraits>,
                   AirStabilityTraits::REFERENCES.columns, AirStabilityTraits::Values::SHAPES,
                   AirStabilityTraits::Values::LAYOUT, make_table_engine<AirStabilityTraits>},
    CalculatorSpec{CalculatorId::RELATIVE_HUMIDITY, "relative-humidity", "rh", "Relative Humidity",
                   "the relative humidity of air at a temperature with a dew point (at 1013.25 mb)",
                   RELATIVE_HUMIDITY_INPUTS, RelativeHumidityTraits::Values::COLUMNS,
                   RelativeHumidityTraits::Values::HAS_NOTICE, make<RelativeHumidityTraits>,
                   RelativeHumidityTraits::REFERENCES.columns,
                   RelativeHumidityTraits::Values::SHAPES, RelativeHumidityTraits::Values::LAYOUT,
                   make_relative_humidity_engine},
    CalculatorSpec{CalculatorId::WINDCHILL, "windchill", "wc", "Windchill",
                   "the windchill of a temperature in a wind, in F and C", WINDCHILL_INPUTS,
                   WindchillTraits::Values::COLUMNS, WindchillTraits::Values::HAS_NOTICE,
                   make<WindchillTraits>, WindchillTraits::REFERENCES.columns,
                   WindchillTraits::Values::SHAPES, WindchillTraits::Values::LAYOUT,
                   make_windchill_engine},
    CalculatorSpec{
        CalculatorId::TEMPERATURE_HUMIDITY, "temperature-humidity", "thi", "Temperature Humidity",
        "the temperature-humidity index (T.H.I.) of a temperature and a relative humidity",
        TEMPERATURE_HUMIDITY_INPUTS, TemperatureHumidityTraits::Values::COLUMNS,
        TemperatureHumidityTraits::Values::HAS_NOTICE, make<TemperatureHumidityTraits>,
        TemperatureHumidityTraits::REFERENCES.columns, TemperatureHumidityTraits::Values::SHAPES,
        TemperatureHumidityTraits::Values::LAYOUT, make_temperature_humidity_engine},
};

// The table is in the order of CalculatorId, so an identifier is its index,
// and every rejection a calculator's steps can give names one of its inputs.
constexpr bool in_order() {
  // Besides the order, this bounds the counts: arrays of MAX_INPUTS and MAX_RESULTS elsewhere are
  // indexed by an entry's inputs and results with no further test. A new calculator that breaks a
  // limit or the order stops the build.
  for (std::size_t c = 0; c < CALCULATORS.size(); ++c) {
    if (static_cast<std::size_t>(CALCULATORS[c].id) != c) return false;
    if (CALCULATORS[c].inputs.size() > MAX_INPUTS) return false;
    if (CALCULATORS[c].results.size() > MAX_RESULTS) return false;
  }
  return CALCULATORS.size() == CALCULATOR_COUNT;
}
static_assert(in_order());

}  // namespace

std::span<const CalculatorSpec> all_calculators() { return CALCULATORS; }

std::unique_ptr<Engine> make_engine(const CalculatorSpec& calculator) {
  return calculator.make_engine();
}

// Differs from make_engine for every calculator but air stability, whose table entry already names
// make_table_engine. The switch has no default, and the null after it is met only by an id outside
// the enumeration.
std::unique_ptr<Engine> make_one_row_engine(const CalculatorSpec& calculator) {
  switch (calculator.id) {
    case CalculatorId::AIR_PROPERTIES:
      return make_table_engine<AirPropertiesTraits>();
    case CalculatorId::AIR_STABILITY:
      return make_table_engine<AirStabilityTraits>();
    case CalculatorId::RELATIVE_HUMIDITY:
      return make_table_engine<RelativeHumidityTraits>();
    case CalculatorId::WINDCHILL:
      return make_table_engine<WindchillTraits>();
    case CalculatorId::TEMPERATURE_HUMIDITY:
      return make_table_engine<TemperatureHumidityTraits>();
  }
  return nullptr;
}

// `readings` must hold at least one entry for each of the calculator's inputs, in their order. The
// row's problem is left in `problem` as well as being carried over into the outcome.
Outcome calculate_row(Engine& engine, const CalculatorSpec& calculator,
                      std::span<const Reading> readings, bool references, RowProblem& problem) {
  const std::size_t inputs = calculator.inputs.size();
  std::array<Real, MAX_INPUTS> values{};
  std::array<Unit, MAX_INPUTS> units{};
  std::array<ProblemKind, MAX_INPUTS> statuses{};
  std::array<ReadingColumn, MAX_INPUTS> columns{};
  for (std::size_t k = 0; k < inputs; ++k) {
    values[k] = readings[k].value;
    units[k] = readings[k].unit;
    statuses[k] = readings[k].status;
    // Each column is a view of length one into the local arrays, which is enough because they
    // outlive the engine's call below.
    columns[k] = {std::span(&values[k], 1), std::span(&units[k], 1), std::span(&statuses[k], 1)};
  }
  Outcome outcome;
  outcome.want_references = references;
  std::uint8_t count = 0;
  std::uint8_t supersaturated = 0;
  // The engine writes values, `reached` and the problem straight into the caller's objects; only
  // the count and the supersaturated flag go through local bytes, copied afterwards.
  BlockResults results{std::span(&problem, 1),
                       std::span(outcome.values).first(calculator.results.size()),
                       std::span(&count, 1), std::span(&outcome.reached, 1)};
  // Left unset for a calculator without that column, so the flag stays 0 and the outcome says
  // false.
  if (calculator.supersaturated_column) results.supersaturated = std::span(&supersaturated, 1);
  if (references) {
    results.reference_values = std::span(outcome.references).first(calculator.references.size());
  }
  engine.calculate({1, std::span(columns).first(inputs), {}, references}, results);
  outcome.count = count;
  std::copy(calculator.shapes.begin(), calculator.shapes.end(), outcome.shapes.begin());
  outcome.layout = calculator.layout;
  outcome.supersaturated = supersaturated != 0;
  outcome.references_taken = references;
  if (problem.kind == ProblemKind::FAULT) outcome.fault = problem.fault;
  // An input below 0 names no single reading, so `rejected` then stays at -1 and the table is not
  // indexed with it.
  if (problem.kind == ProblemKind::OUT_OF_RANGE && problem.input >= 0) {
    outcome.rejected = problem.input;
    outcome.rejection = calculator.inputs[static_cast<std::size_t>(problem.input)].rejection;
  }
  return outcome;
}

// `id` must be one of the enumerators, since it is used as the index directly.
const CalculatorSpec& calculator(CalculatorId id) {
  return CALCULATORS[static_cast<std::size_t>(id)];
}

// The match is exact, letter case included: "rh" is found, "RH" and "rhh" give null. The pointer
// leads into the constant table and stays valid for the whole run.
const CalculatorSpec* find_calculator(std::string_view name) {
  for (const CalculatorSpec& entry : CALCULATORS) {
    if (name == entry.name || name == entry.alias) return &entry;
  }
  return nullptr;
}

// Both sides go through normal_name, so "Dew-Point" finds the input "dew-point". "dew_point_f"
// does not, as no unit suffix is split off here.
std::optional<std::size_t> input_index(const CalculatorSpec& calculator, std::string_view name) {
  const std::string wanted = normal_name(name);
  for (std::size_t k = 0; k < calculator.inputs.size(); ++k) {
    if (column_name(calculator.inputs[k]) == wanted) return k;
  }
  return std::nullopt;
}

bool reading_in_range(const CalculatorSpec& calculator, std::size_t input, const Reading& reading) {
  const InputSpec& entry = calculator.inputs[input];
  // An input the calculation never asks for again needs no trial run.
  if (entry.rejection == Rejection::NONE) return true;
  // Air at 20 C, calm, at sea level, half saturated: a row that every
  // calculation takes, so that only `reading` can be refused.
  std::array<Reading, MAX_INPUTS> row{};
  bool alternative_given = false;
  for (std::size_t k = 0; k < calculator.inputs.size(); ++k) {
    const InputSpec& other = calculator.inputs[k];
    // Exactly one alternative may be filled. When the tested input is itself one, the whole group
    // is skipped and `reading` fills it; otherwise the first gets an ordinary value and the rest
    // stay empty. For a wind speed tested with relative humidity and then wet bulb in the group,
    // humidity is set to 50 and wet bulb is left out.
    if (other.alternative && (entry.alternative || alternative_given)) continue;
    alternative_given = alternative_given || other.alternative;
    switch (other.quantity) {
      case Quantity::TEMPERATURE:
        row[k] = {ProblemKind::NONE, Real{20.0F}, Unit::CELSIUS, Real{20.0F}};
        break;
      case Quantity::WIND_SPEED:
        row[k] = {ProblemKind::NONE, Real{0.0F}, Unit::MPH, Real{0.0F}};
        break;
      case Quantity::PRESSURE:
        row[k] = {ProblemKind::NONE, Real{1013.25F}, Unit::MB, Real{1013.25F}};
        break;
      case Quantity::ELEVATION:
        row[k] = {ProblemKind::NONE, Real{0.0F}, Unit::METRES, Real{0.0F}};
        break;
      case Quantity::HUMIDITY:
        row[k] = {ProblemKind::NONE, Real{50.0F}, Unit::PERCENT, Real{50.0F}};
        break;
    }
  }
  // Placed after the loop, which would otherwise overwrite it with the ordinary value.
  row[input] = reading;
  Outcome outcome;
  calculator.make_calculation()->calculate(std::span(row).first(calculator.inputs.size()), outcome);
  // Only a rejection of this very input counts as out of range. A wind speed of -1 mph is rejected
  // under its own index and gives false, while a fault in the calculation still gives true.
  return outcome.rejected != static_cast<int>(input);
}

// Folds the letters A to Z only and leaves other bytes alone. Blanks stay too, so a caller with
// header text has to trim it first.
std::string normal_name(std::string_view name) {
  std::string result(name);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == '-') c = '_';
  }
  return result;
}

std::string option_name(const InputSpec& input) { return "--" + std::string(input.option); }

// Already in the form normal_name gives, so it can be compared directly with any name that went
// through that function.
std::string column_name(const InputSpec& input) { return normal_name(input.option); }

}  // namespace tarnwick
