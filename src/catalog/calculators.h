// The calculator table: for each of the five calculators its command name
// and alias, the readings it takes (each an option or a column, with its
// quantity and the reading its dialogue asks for again), and its
// calculation with the columns of its results (the report's fields, in its
// order) and of today's references. The command line, the batch filter and
// the Python module go through it; the dialogues keep an array of their own
// in the same order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "arith/fault.h"
#include "arith/real.h"
#include "calculations/references.h"
#include "calculations/steps.h"
#include "calculations/values.h"
#include "catalog/quantities.h"
#include "catalog/reading.h"
#include "text/report_template.h"

namespace tarnwick {

// The calculators in the main menu's order.
enum class CalculatorId : std::uint8_t {
  AIR_PROPERTIES,
  AIR_STABILITY,
  RELATIVE_HUMIDITY,
  WINDCHILL,
  TEMPERATURE_HUMIDITY
};
inline constexpr std::size_t CALCULATOR_COUNT = 5;

inline constexpr std::size_t MAX_INPUTS = 9;
inline constexpr std::size_t MAX_RESULTS = CalculationValues::CAPACITY;

struct InputSpec {
  std::string_view option;  // without its dashes: "dew-point"
  Quantity quantity;
  // Inputs of one group are alternatives: exactly one of them is given.
  bool alternative = false;
  // The rejection by which the calculation asks for this reading again.
  Rejection rejection = Rejection::NONE;

  // The values the calculator's dialogue takes: "0 mph or more"; empty where
  // it takes every value.
  std::string_view range() const { return accepted_range(rejection); }
};

// What a calculation gives a face: its values (the fields of its report in
// order, each with its shape, the step it stopped at and its fault, and
// today's references where the face asked for them, `want_references`), and
// the input its dialogue would have asked for again. A face writes the
// fields only where has_results(); one that prints the report makes it from
// these (report_of).
struct Outcome : CalculationValues {
  int rejected = -1;  // the index of the input out of the dialogue's range
  bool want_references = false;

  bool faulted() const { return static_cast<bool>(fault); }
  bool has_results() const { return !faulted() && rejected < 0; }
};

class Engine;

class Calculation {
 public:
  virtual ~Calculation() = default;
  // `readings` follow the calculator's inputs; an alternative not given is EMPTY.
  virtual void calculate(std::span<const Reading> readings, Outcome& outcome) = 0;
};

struct CalculatorSpec {
  CalculatorId id;
  std::string_view name;   // "relative-humidity"
  std::string_view alias;  // "rh"
  std::string_view title;  // "Relative Humidity", as the menu names it
  std::string_view summary;
  std::span<const InputSpec> inputs;
  // One column for every field the report shows, in its order: the
  // calculation's own.
  std::span<const std::string_view> results;
  bool supersaturated_column = false;
  // A calculation of this calculator, with state of its own (a cache).
  std::unique_ptr<Calculation> (*make_calculation)() = nullptr;
  // Today's references beside the results: their columns, in order.
  std::span<const ReferenceColumn> references;
  // The shape of each result's field, in every row that has results.
  std::span<const FieldShape> shapes;
  // The report's lines, for a report made from a row's values.
  std::span<const LayoutLine> layout;
  // Its engine over many rows (engine.h), with state of its own.
  std::unique_ptr<Engine> (*make_engine)() = nullptr;
};

std::span<const CalculatorSpec> all_calculators();
const CalculatorSpec& calculator(CalculatorId id);
// By name or alias.
const CalculatorSpec* find_calculator(std::string_view name);

// The input of that name (an option without its dashes or a column name,
// "-" and "_" and letter case free), without a unit suffix.
std::optional<std::size_t> input_index(const CalculatorSpec& calculator, std::string_view name);

// Whether the calculator takes `reading` (read without a problem) for its
// input `input`, as its dialogue would: false for one that the dialogue
// asks for again. Found by the calculation itself, on a row of ordinary
// readings for the other inputs.
bool reading_in_range(const CalculatorSpec& calculator, std::size_t input, const Reading& reading);

// A column or option name made comparable: letter case folded, "-" and "_"
// the same.
std::string normal_name(std::string_view name);
// The option of an input as written: "--dew-point".
std::string option_name(const InputSpec& input);
// The column of an input: "dew_point".
std::string column_name(const InputSpec& input);

}  // namespace tarnwick
