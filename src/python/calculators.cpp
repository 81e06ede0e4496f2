// The calculators of the Python face: one for each entry of the calculator
// table, its names and units from the table and the quantity table, each row
// calculated by the table's calculation. Relative Humidity keeps a path of
// its own over many rows at once, for speed.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "calculations/relative_humidity.h"
#include "calculations/relative_humidity_rows.h"
#include "calculators/result_columns.h"
#include "python/calculator.h"

namespace tarnwick::python {
namespace {

// Describes each calculator of the table once, at static initialization, and runs its calculation
// over columns of rows. calculators() and find_calculator() hand out pointers to these constant
// objects. A caller passes calculate() values and unit codes, reading_of() turns them into
// readings, and results, faults and rejections go back through the caller's spans. Working state
// is local or thread_local, since one object may serve several threads. RelativeHumidityCalculator
// replaces the row loop with a single call over all rows, and returns to the loop when references
// are wanted.
std::string function_name(std::string_view command) {
  std::string name(command);
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

InputSpec input_of(const tarnwick::InputSpec& input) {
  InputSpec described;
  described.name = column_name(input);
  described.quantity = input.quantity;
  described.alternative = input.alternative;
  described.needs_unit = needs_unit(input.quantity);
  // Both lists grow together, so one unit code serves both: code 1 is element 0 of units and of
  // unit_ids. front() needs every unit to have at least one suffix and one name.
  for (const UnitSpec& unit : quantity_spec(input.quantity).units) {
    described.units.push_back({unit.suffixes.front(), unit.names.front()});
    described.unit_ids.push_back(unit.unit);
  }
  return described;
}

// The double nearest the decimal that a reference's text gives; NaN where
// it has none.
double reference_digits(const ReferenceValue& value) {
  const std::string text = reference_text(value);
  // strtod would turn an empty text into 0, which would pass for a real reference value.
  if (text.empty()) return std::numeric_limits<double>::quiet_NaN();
  return std::strtod(text.c_str(), nullptr);
}

// Holds a reference to the table entry, not a copy, so the entry must outlive the calculator.
class TableCalculator : public Calculator {
 public:
  explicit TableCalculator(const CalculatorSpec& table_entry)
      : table_entry_(table_entry), name_(function_name(table_entry.name)) {
    for (const tarnwick::InputSpec& input : table_entry.inputs) inputs_.push_back(input_of(input));
    // The shapes stay at 0 and 0 here: row_shapes() is true, so they are to be taken row by row
    // from RowEnds.shapes.
    for (const std::string_view result : table_entry.results)
      results_.push_back({std::string(result)});
    // This column must come after the table's own results, as calculate() counts on it: with 2
    // table results it is result 2, written from 2 * rows on.
    if (table_entry.supersaturated_column) {
      results_.push_back({own_name(table_entry, {SUPERSATURATED_RESULT, {}}), 1, 0});
    }
    for (const ReferenceColumn& column : table_entry.references)
      references_.emplace_back(column.name);
  }

  std::string_view name() const override { return name_; }
  const CalculatorSpec& table_entry() const override { return table_entry_; }
  std::span<const InputSpec> inputs() const override { return inputs_; }
  std::span<const ResultSpec> results() const override { return results_; }
  std::span<const std::string> references() const override { return references_; }
  bool row_shapes() const override { return true; }

  void calculate(std::span<const Real> values, std::span<const std::uint8_t> units,
                 std::span<Real> results, const RowEnds& ends) const override {
    // Each thread its own calculation of each calculator, with its cache.
    thread_local std::array<std::unique_ptr<Calculation>, CALCULATOR_COUNT> calculations;
    std::unique_ptr<Calculation>& calculation =
        calculations[static_cast<std::size_t>(table_entry_.id)];
    // Made on a thread's first call for this calculator and kept for its later ones. The id is the
    // index, so it must stay below CALCULATOR_COUNT.
    if (!calculation) calculation = table_entry_.make_calculation();
    const std::size_t rows = ends.size();
    const std::size_t inputs = inputs_.size();
    const std::size_t fields = table_entry_.results.size();
    const std::size_t references = references_.size();
    std::array<Reading, MAX_INPUTS> readings{};
    Outcome outcome;
    outcome.want_references = !ends.references.empty();
    for (std::size_t i = 0; i < rows; ++i) {
      // One Outcome serves all rows, so each row must start afresh: a row rejected below never
      // reaches the calculation and would otherwise show the previous row's fault and results.
      outcome.count = 0;
      outcome.fault = Fault{};
      outcome.rejected = -1;
      outcome.supersaturated = false;
      outcome.references_taken = false;
      bool read = true;
      for (std::size_t k = 0; k < inputs; ++k) {
        // With 3 rows, input 1 of row 2 is at 1 * 3 + 2 = 5.
        const std::uint8_t code = units[k * rows + i];
        if (code == 0) {
          readings[k] = Reading{};  // an alternative not given
        } else if (!reading_of(inputs_[k], values[k * rows + i], code, readings[k])) {
          // The first input that fails is the one named; the rest of the row is left unread.
          outcome.rejected = static_cast<int>(k);
          read = false;
          break;
        }
      }
      if (read) calculation->calculate(std::span(readings).first(inputs), outcome);
      ends.faults[i] = outcome.fault;
      ends.rejected[i] = static_cast<std::int8_t>(outcome.rejected);
      for (std::size_t r = 0; r < fields; ++r) {
        // A row that was not calculated has a count of 0, so its fields come out as zero without
        // digits, as do the fields beyond a shorter report.
        const bool given = outcome.has_results() && r < outcome.count;
        results[r * rows + i] = given ? outcome.values[r] : Real{};
        // Written without a look at the span's size: the caller must give room for every result of
        // every row.
        ends.shapes[r * rows + i] = given ? outcome.shapes[r] : FieldShape{0, NO_DIGITS};
      }
      if (table_entry_.supersaturated_column) {
        results[fields * rows + i] = Real{outcome.supersaturated ? 1.0F : 0.0F};
        ends.shapes[fields * rows + i] = FieldShape{1, 0};
      }
      for (std::size_t c = 0; c < references && !ends.references.empty(); ++c) {
        ends.references[c * rows + i] = outcome.references_taken
                                            ? reference_digits(outcome.references[c])
                                            : std::numeric_limits<double>::quiet_NaN();
      }
    }
  }

 protected:
  const CalculatorSpec& table_entry_;
  std::string name_;
  std::vector<InputSpec> inputs_;
  std::vector<ResultSpec> results_;
  std::vector<std::string> references_;
};

// Relative Humidity over many rows at once, where no references are asked
// for: its one field has one shape in every report.
class RelativeHumidityCalculator : public TableCalculator {
 public:
  RelativeHumidityCalculator() : TableCalculator(calculator(CalculatorId::RELATIVE_HUMIDITY)) {
    results_[0].integer_positions = RelativeHumidityValues::SHAPES[0].integers;
    results_[0].decimals = RelativeHumidityValues::SHAPES[0].decimals;
  }

  bool row_shapes() const override { return false; }

  void calculate(std::span<const Real> values, std::span<const std::uint8_t> units,
                 std::span<Real> results, const RowEnds& ends) const override {
    if (!ends.references.empty()) {
      // The general loop writes a shape for each result, though row_shapes() is false here and the
      // caller's span may be empty. One shape a row is enough for the single field.
      thread_local std::vector<FieldShape> shapes;
      shapes.resize(ends.size());
      RowEnds with_shapes = ends;
      with_shapes.shapes = shapes;
      TableCalculator::calculate(values, units, results, with_shapes);
      return;
    }
    thread_local std::vector<TemperatureScale> scales;
    thread_local std::vector<Real> converted_values;
    const std::size_t count = ends.size();
    scales.resize(2 * count);
    // A copy, because converted values are written over it and the caller's are const. The first
    // count elements belong to input 0, the next count to input 1.
    converted_values.assign(values.begin(),
                            values.begin() + static_cast<std::ptrdiff_t>(2 * count));
    std::fill(ends.rejected.begin(), ends.rejected.end(), std::int8_t{-1});
    for (std::size_t i = 0; i < 2 * count; ++i) {
      // Both columns are looked up in input 0's unit list, so the two inputs must list the same
      // units in the same order. Codes start at 1 here; 0 has no meaning.
      const Unit unit = inputs_[0].unit_ids[units[i] - 1U];
      if (unit == Unit::FAHRENHEIT || unit == Unit::CELSIUS) {
        scales[i] =
            unit == Unit::CELSIUS ? TemperatureScale::CELSIUS : TemperatureScale::FAHRENHEIT;
        continue;
      }
      Reading reading;
      // With 3 rows, i = 4 is input 4 / 3 = 1 of row 4 % 3 = 1.
      if (!reading_of(inputs_[0], values[i], units[i], reading)) {
        // Too large once converted: the row is rejected, calculated on an
        // ordinary reading in its place.
        ends.rejected[i % count] = static_cast<std::int8_t>(i / count);
        reading = {ProblemKind::NONE, Real{0.0F}, Unit::CELSIUS, Real{0.0F}};
      }
      converted_values[i] = reading.value;
      // Holds only while every unit other than the two scales converts to Celsius.
      scales[i] = TemperatureScale::CELSIUS;
    }
    const std::span<const TemperatureScale> scale(scales);
    const std::span<const Real> value(converted_values);
    calculate_relative_humidity_rows({value.first(count), scale.first(count),
                                      value.subspan(count, count), scale.subspan(count, count)},
                                     results, ends.faults);
    // Such a row's fault would come from the 0 degrees put in place of its reading, not from the
    // caller's value, so it is cleared.
    for (std::size_t i = 0; i < count; ++i) {
      if (ends.rejected[i] >= 0) ends.faults[i] = Fault{};
    }
  }
};

const TableCalculator AIR_PROPERTIES(calculator(CalculatorId::AIR_PROPERTIES));
const TableCalculator AIR_STABILITY(calculator(CalculatorId::AIR_STABILITY));
const RelativeHumidityCalculator RELATIVE_HUMIDITY;
const TableCalculator WINDCHILL(calculator(CalculatorId::WINDCHILL));
const TableCalculator TEMPERATURE_HUMIDITY(calculator(CalculatorId::TEMPERATURE_HUMIDITY));
// The addresses are constants, but the objects behind them are built during static initialization
// and must not be used before that.
constexpr std::array<const Calculator*, CALCULATOR_COUNT> CALCULATORS{
    &AIR_PROPERTIES, &AIR_STABILITY, &RELATIVE_HUMIDITY, &WINDCHILL, &TEMPERATURE_HUMIDITY};

}  // namespace

std::span<const Calculator* const> calculators() { return CALCULATORS; }

// Names are compared exactly, with underscores: "relative-humidity" finds nothing.
const Calculator* find_calculator(std::string_view name) {
  for (const Calculator* calculator : CALCULATORS) {
    if (calculator->name() == name) return calculator;
  }
  return nullptr;
}

bool reading_of(const InputSpec& input, Real value, std::uint8_t code, Reading& reading) {
  // Code 0 would wrap round to a huge index, so callers must deal with an alternative not given
  // before they come here.
  const Unit unit = input.unit_ids[code - 1U];
  const Conversion& conversion = conversion_of(unit);
  reading = {ProblemKind::NONE, value, unit, value};
  if (conversion.operation == Conversion::Operation::NONE) return true;
  const std::optional<Real> on_scale = converted(value, conversion);
  // On failure the reading still holds the value and unit as given.
  if (!on_scale) return false;
  reading.value = *on_scale;
  reading.unit = conversion.scale;
  return true;
}

}  // namespace tarnwick::python
