// The functions of the Python face, one for each entry of the calculator
// table, whose engine calculates its rows: each function's name, the
// readings its keywords give with their units, its results with their
// report fields, and its references.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "arith/real.h"
#include "catalog/calculators.h"
#include "python/readings.h"

namespace tarnwick::python {

// A reading a function's keywords give.
struct ReadingSpec {
  std::string name;  // as a result column and a status name it: "dew_point"
  Quantity quantity = Quantity::TEMPERATURE;
  std::vector<UnitName> units;  // a value's unit code is an index from 1 into these
  std::vector<Unit> unit_ids;   // the same units, as the quantity table names them
  // Of a group of which exactly one is given (Air Properties' humidity).
  bool alternative = false;
  // Numbers without a unit are in the quantity's first unit (a humidity).
  bool needs_unit = true;
};

// A result: the batch face's column name, and the report field it is read
// from ("###.##": 3 positions, 2 decimals), which has that shape in every
// row with results.
struct ResultSpec {
  std::string name;
  int integer_positions = 0;
  int decimals = 0;
};

// A calculator as a Python function.
class FunctionSpec {
 public:
  explicit FunctionSpec(const CalculatorSpec& table_entry);

  std::string_view name() const { return name_; }  // the function's: "relative_humidity"
  const CalculatorSpec& table_entry() const { return table_entry_; }
  std::span<const ReadingSpec> inputs() const { return inputs_; }
  // The report's fields, then the notice of supersaturated air where the
  // calculator has one (1 or 0).
  std::span<const ResultSpec> results() const { return results_; }
  // The columns of today's references, named as the batch face names them.
  std::span<const std::string> references() const { return references_; }

 private:
  const CalculatorSpec& table_entry_;
  std::string name_;
  std::vector<ReadingSpec> inputs_;
  std::vector<ResultSpec> results_;
  std::vector<std::string> references_;
};

std::span<const FunctionSpec* const> functions();
// By the function's name; nullptr for none.
const FunctionSpec* find_function(std::string_view name);

// A value in unit `code` (from 1) of `input` as the calculation reads it:
// converted to a calculator's scale where its unit is not one; false where
// the converted value is too large for a Real.
bool reading_of(const ReadingSpec& input, Real value, std::uint8_t code, Reading& reading);

}  // namespace tarnwick::python
