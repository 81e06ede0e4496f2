// The functions of the Python face: one for each entry of the calculator
// table, its names and units from the table and the quantity table.
#include "python/functions.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "catalog/result_columns.h"

namespace tarnwick::python {
namespace {

// Builds one constant FunctionSpec for each calculator at static initialization, from the
// calculator table and the quantity table, and finds them by name. The constructor copies names,
// units and result shapes into lists whose order sets the indexes used elsewhere. reading_of()
// then uses a spec's unit list to turn a value and its unit code into a reading on a calculator's
// scale.
std::string function_name(std::string_view command) {
  std::string name(command);
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

ReadingSpec input_of(const tarnwick::InputSpec& input) {
  ReadingSpec described;
  described.name = column_name(input);
  described.quantity = input.quantity;
  described.alternative = input.alternative;
  described.needs_unit = needs_unit(input.quantity);
  // The two lists must stay in step, as a unit code minus 1 indexes either.
  for (const UnitSpec& unit : quantity_spec(input.quantity).units) {
    described.units.push_back({unit.suffixes.front(), unit.names.front()});
    described.unit_ids.push_back(unit.unit);
  }
  return described;
}

const FunctionSpec AIR_PROPERTIES(calculator(CalculatorId::AIR_PROPERTIES));
const FunctionSpec AIR_STABILITY(calculator(CalculatorId::AIR_STABILITY));
const FunctionSpec RELATIVE_HUMIDITY(calculator(CalculatorId::RELATIVE_HUMIDITY));
const FunctionSpec WINDCHILL(calculator(CalculatorId::WINDCHILL));
const FunctionSpec TEMPERATURE_HUMIDITY(calculator(CalculatorId::TEMPERATURE_HUMIDITY));
constexpr std::array<const FunctionSpec*, CALCULATOR_COUNT> CALCULATORS{
    &AIR_PROPERTIES, &AIR_STABILITY, &RELATIVE_HUMIDITY, &WINDCHILL, &TEMPERATURE_HUMIDITY};

}  // namespace

// Only a reference to the table entry is kept, so the entry must outlive the spec.
FunctionSpec::FunctionSpec(const CalculatorSpec& table_entry)
    : table_entry_(table_entry), name_(function_name(table_entry.name)) {
  for (const tarnwick::InputSpec& input : table_entry.inputs) inputs_.push_back(input_of(input));
  // Names and shapes are matched by position: shapes needs an element for each result.
  for (std::size_t r = 0; r < table_entry.results.size(); ++r) {
    results_.push_back({std::string(table_entry.results[r]), table_entry.shapes[r].integers,
                        table_entry.shapes[r].decimals});
  }
  // Added last, so its index equals the number of the table's own results.
  if (table_entry.supersaturated_column) {
    results_.push_back({own_name(table_entry, {SUPERSATURATED_RESULT, {}}), 1, 0});
  }
  for (const ReferenceColumn& column : table_entry.references) {
    references_.emplace_back(column.name);
  }
}

std::span<const FunctionSpec* const> functions() { return CALCULATORS; }

const FunctionSpec* find_function(std::string_view name) {
  for (const FunctionSpec* calculator : CALCULATORS) {
    if (calculator->name() == name) return calculator;
  }
  return nullptr;
}

bool reading_of(const ReadingSpec& input, Real value, std::uint8_t code, Reading& reading) {
  // Codes count from 1; a 0 would wrap round to a huge index.
  const Unit unit = input.unit_ids[code - 1U];
  const Conversion& conversion = conversion_of(unit);
  reading = {ProblemKind::NONE, value, unit, value};
  if (conversion.operation == Conversion::Operation::NONE) return true;
  const std::optional<Real> on_scale = converted(value, conversion);
  // The reading keeps the unconverted value and unit when the conversion fails.
  if (!on_scale) return false;
  reading.value = *on_scale;
  reading.unit = conversion.scale;
  return true;
}

}  // namespace tarnwick::python
