// What the Python face needs of a calculator: the function's name, its
// readings with their units, its results, and a calculation of many rows at
// once. One for each entry of the calculator table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "arith/fault.h"
#include "arith/real.h"
#include "calculators/calculators.h"
#include "python/readings.h"
#include "text/report_template.h"

namespace tarnwick::python {

struct InputSpec {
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
// from ("###.##": 3 positions, 2 decimals) where every row has that field's
// shape.
struct ResultSpec {
  std::string name;
  int integer_positions = 0;
  int decimals = 0;
};

// How each row's calculation ended: at a fault, or at a reading its
// dialogue would have asked for again (the index of the input; -1 for
// none), or neither. Where `shapes` is not empty, each result of each row
// (result by result) has the shape its report field had; a result beyond
// the row's report has a shape of 0 positions and 255 decimals (no digits).
// Where `references` is not empty, each row's references go there,
// reference by reference, NaN where undefined.
struct RowEnds {
  std::span<Fault> faults;
  std::span<std::int8_t> rejected;
  std::span<FieldShape> shapes = {};
  std::span<double> references = {};
  std::size_t size() const { return faults.size(); }
};

inline constexpr std::uint8_t NO_DIGITS = 255;

class Calculator {
 public:
  virtual ~Calculator() = default;
  virtual std::string_view name() const = 0;  // the function's: "relative_humidity"
  virtual const CalculatorSpec& table_entry() const = 0;
  virtual std::span<const InputSpec> inputs() const = 0;
  virtual std::span<const ResultSpec> results() const = 0;
  // The columns of today's references, named as the batch face names them.
  virtual std::span<const std::string> references() const = 0;
  // Whether each row's report gives its own field shapes (RowEnds.shapes).
  virtual bool row_shapes() const = 0;
  // ends.size() rows: their readings, input by input (the value and unit of
  // input k of row i at k * rows + i; unit 0 for an alternative not given),
  // to their results, result by result (result r of row i at r * rows + i),
  // and the end of each row. A row that does not end well has results of 0.
  virtual void calculate(std::span<const Real> values, std::span<const std::uint8_t> units,
                         std::span<Real> results, const RowEnds& ends) const = 0;
};

std::span<const Calculator* const> calculators();
// By the function's name; nullptr for none.
const Calculator* find_calculator(std::string_view name);

// A value in unit `code` (from 1) of `input` as the calculation reads it:
// converted to a calculator's scale where its unit is not one; false where
// the converted value is too large for a Real.
bool reading_of(const InputSpec& input, Real value, std::uint8_t code, Reading& reading);

}  // namespace tarnwick::python
