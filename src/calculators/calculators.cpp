/*
 * Holds the table of calculators and the generic code that runs them. Each calculator's Traits
 * turns readings into inputs and runs its calculation; TableCalculation wraps that for one row and
 * TableEngine for blocks of rows, and the table keeps the functions that make them. make_engine
 * follows the entry's choice of engine, while make_one_row_engine takes the table engine for each
 * identifier. calculate_row goes the other way and passes a single row through an engine as a
 * block of one. Lookups rely on the table's order, which is checked at build time.
 */
#include "calculators/calculators.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "calculations/air_properties.h"
#include "calculations/air_stability.h"
#include "calculations/relative_humidity.h"
#include "calculations/temperature_humidity.h"
#include "calculations/windchill.h"
#include "calculators/engine.h"
#include "calculators/lane_engines.h"
#include "calculators/one_row.h"
#include "calculators/row_problem.h"
#include "calculators/saturation_cache.h"

namespace tarnwick {
namespace {

// The input that a rejection asks for again: the one marked with it.
int rejected_input(std::span<const InputSpec> inputs, Rejection rejection) {
  // Not to be called with Rejection::NONE: an input carrying that mark would be returned as if it
  // had been refused.
  for (std::size_t k = 0; k < inputs.size(); ++k) {
    if (inputs[k].rejection == rejection) return static_cast<int>(k);
  }
  return -1;
}

// One calculator: Traits turns readings into inputs and runs the
// calculation, whose values table gives its values; the rest is the same for
// every calculator.
template <typename Traits>
class TableCalculation final : public Calculation {
 public:
  // The readings come in the order of Traits::INPUTS, because Traits::inputs takes them by index.
  // `outcome.want_references` is read here, so the caller sets it before the call.
  void calculate(std::span<const Reading> readings, Outcome& outcome) override {
    const auto inputs = Traits::inputs(readings);
    const auto results = traits_.calculate(inputs);
    Traits::Values::give(results, outcome);
    outcome.references_taken = outcome.want_references;
    if (outcome.want_references) {
      // Cleared first, so an outcome used for an earlier row cannot keep that row's value in a
      // column that is not written this time.
      outcome.references.fill(std::nullopt);
      Traits::REFERENCES.fill(inputs, outcome.references);
    }
    // The calculation names its refusal by kind, and callers get the input's index. A Windchill
    // wind of -5 mph is Rejection::WIND_SPEED, the mark of the second input, so `rejected` is 1;
    // with nothing refused it is -1.
    outcome.rejected =
        results.rejected == Rejection::NONE ? -1 : rejected_input(Traits::INPUTS, results.rejected);
  }

 private:
  // A member rather than a local of calculate, because a Traits may hold state from one row to the
  // next, as RelativeHumidityTraits does with its cache.
  Traits traits_;
};

// The table stores the address of this function, so an entry can make its calculation for callers
// that know nothing of its Traits.
template <typename Traits>
std::unique_ptr<Calculation> make() {
  return std::make_unique<TableCalculation<Traits>>();
}

// Rows one at a time through the calculator's calculation, each row's
// problem found as every face finds it.
template <typename Traits>
class TableEngine final : public Engine {
 public:
  explicit TableEngine(const CalculatorSpec& calculator) : one_row_(calculator, calculation_) {}

  void calculate(const BlockReadings& in, const BlockResults& out) override {
    one_row_.start(in);
    for (std::size_t i = 0; i < in.rows; ++i) one_row_.write(in, out, i);
  }

 private:
  // Must stay declared before one_row_: members are initialised in this order, and one_row_ is
  // constructed with the calculation.
  TableCalculation<Traits> calculation_;
  OneRow<TableCalculation<Traits>> one_row_;
};

// The spec is looked up when the engine is made, not when this is compiled, since the table that
// holds this function's address is defined further down. The table is static, so the reference
// passed on stays good for the engine's whole life.
template <typename Traits>
std::unique_ptr<Engine> make_table_engine() {
  return std::make_unique<TableEngine<Traits>>(calculator(Traits::ID));
}

constexpr auto T = Quantity::TEMPERATURE;

// The order is a contract with AirPropertiesTraits::inputs, which reads by index: an entry moved
// here has to move there too. The relative humidity, at 5, and the wet bulb, at 6, are
// alternatives for one humidity input.
constexpr std::array AIR_PROPERTIES_INPUTS{
    InputSpec{"elevation", Quantity::ELEVATION},
    InputSpec{"outdoor-temperature", T},
    InputSpec{"indoor-temperature", T},
    InputSpec{"wind-speed", Quantity::WIND_SPEED, false, Rejection::WIND_SPEED},
    InputSpec{"station-pressure", Quantity::PRESSURE, false, Rejection::STATION_PRESSURE},
    InputSpec{"relative-humidity", Quantity::HUMIDITY, true},
    InputSpec{"wet-bulb", T, true},
};

// AirStabilityTraits::inputs reads these by index: from the surface upwards, temperature before
// dew point at each level, with no dew point for the last level, and the pressure at the end.
constexpr std::array AIR_STABILITY_INPUTS{
    InputSpec{"elevation", Quantity::ELEVATION},
    InputSpec{"surface-temperature", T},
    InputSpec{"surface-dew-point", T},
    InputSpec{"temperature-850", T},
    InputSpec{"dew-point-850", T},
    InputSpec{"temperature-700", T},
    InputSpec{"dew-point-700", T},
    InputSpec{"temperature-500", T},
    InputSpec{"sea-level-pressure", Quantity::PRESSURE},
};

constexpr std::array RELATIVE_HUMIDITY_INPUTS{InputSpec{"temperature", T},
                                              InputSpec{"dew-point", T}};

constexpr std::array WINDCHILL_INPUTS{
    InputSpec{"temperature", T},
    InputSpec{"wind-speed", Quantity::WIND_SPEED, false, Rejection::WIND_SPEED}};

constexpr std::array TEMPERATURE_HUMIDITY_INPUTS{
    InputSpec{"temperature", T},
    InputSpec{"relative-humidity", Quantity::HUMIDITY, false, Rejection::RELATIVE_HUMIDITY}};

struct RelativeHumidityTraits {
  static constexpr CalculatorId ID = CalculatorId::RELATIVE_HUMIDITY;
  using Values = RelativeHumidityValues;
  static constexpr const auto& REFERENCES = RELATIVE_HUMIDITY_REFERENCES;
  static constexpr std::span<const InputSpec> INPUTS = RELATIVE_HUMIDITY_INPUTS;
  static RelativeHumidityInputs inputs(std::span<const Reading> r) {
    return {temperature_reading(r[0]), temperature_reading(r[1])};
  }
  // Not static as in the other Traits, since it needs this object's cache. The part that depends
  // on the temperature alone comes through the cache, and finish_relative_humidity completes it
  // with the dew point.
  RelativeHumidityResults calculate(const RelativeHumidityInputs& in) {
    return finish_relative_humidity(saturation.of(in.temperature), in);
  }
  // Held by value, so each calculation object has a cache of its own.
  SaturationCache saturation;
};

struct WindchillTraits {
  static constexpr CalculatorId ID = CalculatorId::WINDCHILL;
  using Values = WindchillValues;
  static constexpr const auto& REFERENCES = WINDCHILL_REFERENCES;
  static constexpr std::span<const InputSpec> INPUTS = WINDCHILL_INPUTS;
  static WindchillInputs inputs(std::span<const Reading> r) {
    return {temperature_reading(r[0]), speed_reading(r[1])};
  }
  static WindchillResults calculate(const WindchillInputs& in) { return calculate_windchill(in); }
};

struct TemperatureHumidityTraits {
  static constexpr CalculatorId ID = CalculatorId::TEMPERATURE_HUMIDITY;
  using Values = TemperatureHumidityValues;
  static constexpr const auto& REFERENCES = TEMPERATURE_HUMIDITY_REFERENCES;
  static constexpr std::span<const InputSpec> INPUTS = TEMPERATURE_HUMIDITY_INPUTS;
  // The humidity's unit is not looked at: its value goes in as it stands.
  static TemperatureHumidityInputs inputs(std::span<const Reading> r) {
    return {temperature_reading(r[0]), r[1].value};
  }
  static TemperatureHumidityResults calculate(const TemperatureHumidityInputs& in) {
    return calculate_temperature_humidity(in);
  }
};

struct AirPropertiesTraits {
  static constexpr CalculatorId ID = CalculatorId::AIR_PROPERTIES;
  using Values = AirPropertiesValues;
  static constexpr const auto& REFERENCES = AIR_PROPERTIES_REFERENCES;
  static constexpr std::span<const InputSpec> INPUTS = AIR_PROPERTIES_INPUTS;
  // Inputs in the order of the table's: elevation, outdoor and indoor
  // temperature, wind speed, station pressure, relative humidity, wet bulb.
  static AirPropertiesInputs inputs(std::span<const Reading> r) {
    HumidityReading humidity{r[5].value, HumidityScale::PERCENT};
    // The relative humidity wins where both are given; the wet bulb is read only when reading 5
    // has a status other than NONE. Its value is not converted here, only labelled: 60 in
    // FAHRENHEIT becomes 60 with WET_BULB_F, and a reading in any other unit is labelled
    // WET_BULB_C.
    if (r[5].status != ProblemKind::NONE) {
      humidity = {r[6].value, r[6].unit == Unit::FAHRENHEIT ? HumidityScale::WET_BULB_F
                                                            : HumidityScale::WET_BULB_C};
    }
    return {elevation_reading(r[0]), temperature_reading(r[1]), temperature_reading(r[2]),
            speed_reading(r[3]),     pressure_reading(r[4]),    humidity};
  }
  static AirPropertiesResults calculate(const AirPropertiesInputs& in) {
    return calculate_air_properties(in);
  }
};

struct AirStabilityTraits {
  static constexpr CalculatorId ID = CalculatorId::AIR_STABILITY;
  using Values = AirStabilityValues;
  static constexpr const auto& REFERENCES = AIR_STABILITY_REFERENCES;
  static constexpr std::span<const InputSpec> INPUTS = AIR_STABILITY_INPUTS;
  static AirStabilityInputs inputs(std::span<const Reading> r) {
    return {elevation_reading(r[0]),   temperature_reading(r[1]), temperature_reading(r[2]),
            temperature_reading(r[3]), temperature_reading(r[4]), temperature_reading(r[5]),
            temperature_reading(r[6]), temperature_reading(r[7]), pressure_reading(r[8])};
  }
  static AirStabilityResults calculate(const AirStabilityInputs& in) {
    return calculate_air_stability(in);
  }
};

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
        AirPropertiesTraits::Values::LAYOUT, make_table_engine<AirPropertiesTraits>},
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
  for (std::size_t c = 0; c < CALCULATORS.size(); ++c) {
    if (static_cast<std::size_t>(CALCULATORS[c].id) != c) return false;
    // calculate_row and reading_in_range hold a row in arrays of MAX_INPUTS places and index them
    // by input, so a longer list would run past their end.
    if (CALCULATORS[c].inputs.size() > MAX_INPUTS) return false;
    if (CALCULATORS[c].results.size() > MAX_RESULTS) return false;
  }
  // A table without its last entry would pass the loop, as the entries present still match their
  // places; only the count shows that one is lacking.
  return CALCULATORS.size() == CALCULATOR_COUNT;
}
// calculator() indexes the table with the identifier and no check of its own, so an entry out of
// place has to stop the build here.
static_assert(in_order());

}  // namespace

std::span<const CalculatorSpec> all_calculators() { return CALCULATORS; }

// Air Properties and Air Stability get the table engine this way; the other three entries name
// engines of their own.
std::unique_ptr<Engine> make_engine(const CalculatorSpec& calculator) {
  return calculator.make_engine();
}

// Gives the table engine even for calculators whose entry names another. The switch has no
// default, so a compiler can warn of an identifier without a case; nullptr is returned only for a
// value that has none.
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

// Each reading becomes a column of length 1, and the results are spans over the outcome or over
// locals. `engine` must be made for this same `calculator`, whose spec sizes the spans, and
// `readings` needs one reading for each of its inputs.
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
    // The columns only view the arrays above, which end with this function, so they serve for this
    // one call of the engine.
    columns[k] = {std::span(&values[k], 1), std::span(&units[k], 1), std::span(&statuses[k], 1)};
  }
  Outcome outcome;
  outcome.want_references = references;
  std::uint8_t count = 0;
  std::uint8_t supersaturated = 0;
  // With a single row, value k of the block is field k of the report, so the engine can write
  // straight into the outcome. The count goes through a byte-sized local, because the block's
  // column holds one std::uint8_t a row.
  BlockResults results{std::span(&problem, 1),
                       std::span(outcome.values).first(calculator.results.size()),
                       std::span(&count, 1), std::span(&outcome.reached, 1)};
  // Without that column the span stays empty and the local stays 0, so the outcome's notice is
  // false.
  if (calculator.supersaturated_column) results.supersaturated = std::span(&supersaturated, 1);
  if (references) {
    results.reference_values = std::span(outcome.references).first(calculator.references.size());
  }
  engine.calculate({1, std::span(columns).first(inputs), {}, references}, results);
  outcome.count = count;
  // Shapes and layout are the same for every row of a calculator, so they come from its entry. All
  // shapes are copied however far the row got; `count` alone tells how many fields hold values.
  std::copy(calculator.shapes.begin(), calculator.shapes.end(), outcome.shapes.begin());
  outcome.layout = calculator.layout;
  outcome.supersaturated = supersaturated != 0;
  outcome.references_taken = references;
  if (problem.kind == ProblemKind::FAULT) outcome.fault = problem.fault;
  // Only a problem that names an input becomes a rejection, and its kind is read back from that
  // input's mark: input 1 of Windchill gives Rejection::WIND_SPEED. The test for a negative index
  // comes before the cast, which would turn -1 into a huge one. Problems of other kinds are left
  // to `problem`.
  if (problem.kind == ProblemKind::OUT_OF_RANGE && problem.input >= 0) {
    outcome.rejected = problem.input;
    outcome.rejection = calculator.inputs[static_cast<std::size_t>(problem.input)].rejection;
  }
  return outcome;
}

// The identifier is the index, as in_order proves. The reference is to the static table and never
// dangles.
const CalculatorSpec& calculator(CalculatorId id) {
  return CALCULATORS[static_cast<std::size_t>(id)];
}

// The match is exact, case included: "wc" finds Windchill and "WC" finds nothing. Null means no
// such calculator; otherwise the pointer is into the static table.
const CalculatorSpec* find_calculator(std::string_view name) {
  for (const CalculatorSpec& entry : CALCULATORS) {
    if (name == entry.name || name == entry.alias) return &entry;
  }
  return nullptr;
}

// Both sides are brought to one form before they are compared, so "Wind-Speed" and "wind_speed"
// both give 1 for Windchill.
std::optional<std::size_t> input_index(const CalculatorSpec& calculator, std::string_view name) {
  const std::string wanted = normal_name(name);
  for (std::size_t k = 0; k < calculator.inputs.size(); ++k) {
    if (column_name(calculator.inputs[k]) == wanted) return k;
  }
  return std::nullopt;
}

// Asks the calculation itself: the reading is put into an otherwise ordinary row, the row is
// calculated, and the answer is whether this very input was refused. The limits so stay in the
// calculation's steps, with no second copy here to keep in line.
bool reading_in_range(const CalculatorSpec& calculator, std::size_t input, const Reading& reading) {
  const InputSpec& entry = calculator.inputs[input];
  // rejected_input could never name an input without a mark, so there is nothing to run.
  if (entry.rejection == Rejection::NONE) return true;
  // Air at 20 C, calm, at sea level, half saturated: a row that every
  // calculation takes, so that only `reading` can be refused.
  std::array<Reading, MAX_INPUTS> row{};
  bool alternative_given = false;
  for (std::size_t k = 0; k < calculator.inputs.size(); ++k) {
    const InputSpec& other = calculator.inputs[k];
    // At most one alternative gets a value. If the reading asked about is itself an alternative,
    // all of them are passed over here; otherwise the first is filled and the rest are left. For
    // Air Properties' station pressure, the relative humidity gets 50 and the wet bulb stays as it
    // was initialised.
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
  // After the loop, which may have put an ordinary value in this place too.
  row[input] = reading;
  Outcome outcome;
  calculator.make_calculation()->calculate(std::span(row).first(calculator.inputs.size()), outcome);
  // Only a refusal of this input counts. A Windchill wind of -1 mph gives `rejected` 1, the index
  // asked about, and so false; a row that faults with nothing refused has -1 and gives true.
  return outcome.rejected != static_cast<int>(input);
}

std::string normal_name(std::string_view name) {
  std::string result(name);
  for (char& c : result) {
    // Compared with the letters themselves, so the locale has no say and characters outside A to Z
    // keep their form.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == '-') c = '_';
  }
  return result;
}

std::string option_name(const InputSpec& input) { return "--" + std::string(input.option); }

// Already in normal_name's form, as input_index expects: the option "wind-speed" is the column
// "wind_speed", while option_name keeps the hyphen.
std::string column_name(const InputSpec& input) { return normal_name(input.option); }

}  // namespace tarnwick
