// How the values given to the Python face become readings: numbers of one
// of numpy's numeric types, or texts with their units, and for each row the
// problem that keeps it from a reading, of the kinds every face has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "arith/real.h"
#include "catalog/missing_values.h"
#include "catalog/problem_kind.h"
#include "catalog/quantities.h"

namespace tarnwick::python {

// A unit of a reading: its suffix on a keyword ("temperature_f") and its
// name after a number in a text ("68F").
struct UnitName {
  std::string_view suffix;
  std::string_view name;
};

enum class NumberType : std::uint8_t {
  FLOAT32,
  FLOAT64,
  LONG_DOUBLE,
  INT8,
  INT16,
  INT32,
  INT64,
  UINT8,
  UINT16,
  UINT32,
  UINT64,
};

// A value's code, for the values that came as texts or objects: 0 takes the
// unit the keyword names, 1 and on the value's own unit (an index from 1
// into the input's units), PROBLEM_CODES plus a ProblemKind the one found
// in it.
inline constexpr std::uint8_t PROBLEM_CODES = 0x80;

// One reading's values, row by row: numbers of one type at a fixed stride
// in bytes (0 for a single value given to every row), the unit the keyword
// names (from 1, or 0 for none), and, where they came as texts or objects,
// each value's code at its own stride; where a mask came with them (a
// numpy masked array's), a byte a row at its own stride, not 0 where the
// row's value is missing whatever its number. Without numbers, every row's
// value is missing (an alternative not given).
struct InputColumn {
  const std::byte* numbers = nullptr;
  std::ptrdiff_t stride = 0;
  NumberType type = NumberType::FLOAT64;
  std::uint8_t unit = 0;
  const std::uint8_t* codes = nullptr;
  std::ptrdiff_t code_stride = 0;
  const std::uint8_t* mask = nullptr;
  std::ptrdiff_t mask_stride = 0;
};

// Rows `first` to `first + values.size()` of `column`: each reading's value
// and unit (from 1), and the problem that keeps a row's value from being a
// reading (NONE for none). A NaN is missing. A number becomes the nearest
// Real to it, and one beyond the largest Real is out of range, as a typed
// one is.
void read_rows(const InputColumn& column, std::size_t first, std::span<Real> values,
               std::span<std::uint8_t> units, std::span<ProblemKind> problems);

// The codes of missing values among a call's numbers (na_values=): a number
// is missing where its text, as number_text writes it, is a cell that the
// codes make missing in the batch filter ("-9999" for -9999.0 and for
// -9999, by the code "-9999" or "-9999.0").
class MissingNumbers {
 public:
  explicit MissingNumbers(const MissingValues& missing);
  // Whether no number can be one of the codes.
  bool empty() const { return candidates_.empty(); }
  // Marks MISSING each of rows `first` to `first + values.size()` of
  // `column` whose number is a code: `values` and `problems` as read_rows
  // gave them. The texts are looked at only for the rows whose Real is a
  // code's.
  void mark(const InputColumn& column, std::size_t first, std::span<const Real> values,
            std::span<ProblemKind> problems) const;

 private:
  const MissingValues& missing_;
  // The Reals that the numbers of the codes' texts can have, however a
  // number's type rounds to a Real (infinite for a code beyond one).
  std::vector<float> candidates_;
};

// Row `row`'s number in `column` as a cell of the batch filter would hold
// it, for a status to quote: the shortest text that reads back as the same
// number of its type, as std::to_chars writes it ("-2.03", "-1e+06",
// "1e+39", "inf", "68").
std::string number_text(const InputColumn& column, std::size_t row);

// A text as a reading of `quantity` ("68F", " 20 c", "24 km/h"): a number in
// the answer grammar, optional blanks, and one of `units` by any of the
// names the quantity table gives it, letter case free. `code` as
// InputColumn's: 0 where the text names no unit. A blank text is missing.
struct TextReading {
  Real value{};
  std::uint8_t code = 0;
};
TextReading read_text(std::string_view text, Quantity quantity, std::span<const Unit> units);

}  // namespace tarnwick::python
