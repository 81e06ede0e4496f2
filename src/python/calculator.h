// What the Python face needs of a calculator: the function's name, its
// readings with their units, its results with their report fields, and a
// calculation of many rows at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "arith/fault.h"
#include "arith/real.h"
#include "python/readings.h"

namespace tarnwick::python {

struct InputSpec {
  std::string_view name;  // as a result column and a status name it: "dew_point"
  std::span<const UnitName> units;
};

// A result: the batch face's column name, and the report field it is read
// from ("###.##": 3 positions, 2 decimals).
struct ResultSpec {
  std::string_view name;
  int integer_positions;
  int decimals;
};

// How each row's calculation ended: at a fault, or at a reading its
// dialogue would have asked for again (the index of the input; -1 for
// none), or neither.
struct RowEnds {
  std::span<Fault> faults;
  std::span<std::int8_t> rejected;
  std::size_t size() const { return faults.size(); }
};

class Calculator {
 public:
  virtual ~Calculator() = default;
  virtual std::string_view name() const = 0;  // the function's: "relative_humidity"
  virtual std::span<const InputSpec> inputs() const = 0;
  virtual std::span<const ResultSpec> results() const = 0;
  // ends.size() rows: their readings, input by input (the value and unit of
  // input k of row i at k * rows + i), to their results, result by result
  // (result r of row i at r * rows + i), and the end of each row. A row that
  // does not end well has results of 0.
  virtual void calculate(std::span<const Real> values, std::span<const std::uint8_t> units,
                         std::span<Real> results, const RowEnds& ends) const = 0;
};

std::span<const Calculator* const> calculators();
// By the function's name; nullptr for none.
const Calculator* find_calculator(std::string_view name);

}  // namespace tarnwick::python
