// The result columns a face writes: which of a calculator's results (and its
// supersaturation flag, for Air Properties, and today's references beside
// them), in which order, under which names. By default every result in the
// report's order, then the flag, then the references where asked for.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/calculators.h"
#include "catalog/option_forms.h"

namespace tarnwick {

// Not one of the report's fields: Air Properties' "supersaturated".
inline constexpr int SUPERSATURATED_RESULT = -1;

// One of the calculator's reference columns, not a field of its report.
inline constexpr int REFERENCE_RESULT = -2;

struct ResultColumn {
  // An index into the calculator's results, SUPERSATURATED_RESULT or
  // REFERENCE_RESULT.
  int result = 0;
  std::string name;      // as the output names it
  bool renamed = false;  // named by the user, not after the result
  int reference = -1;    // for REFERENCE_RESULT: an index into its references
};

// A result chosen by its own name ("thi", "supersaturated"), written as
// `rename` where that is not empty.
struct ResultChoice {
  std::string name;
  std::string rename;
};

struct ChosenResults {
  std::vector<ResultColumn> columns;
  std::string error;  // an unknown result, or one chosen twice; empty when sound
};

// Every result in order, then the flag where the calculator has one, then
// the reference columns where `references`; or those that `choices` name,
// in their order (a reference column among them too).
ChosenResults choose_results(const CalculatorSpec& calculator,
                             std::span<const ResultChoice> choices,
                             const OptionForms& forms = command_line_forms(),
                             bool references = false);

// The name a column has of its own, whatever it is written as: "thi",
// "supersaturated", "heat_index_nws_f".
std::string own_name(const CalculatorSpec& calculator, const ResultColumn& column);

// Whether any of `columns` is a reference column: the calculation is then
// asked for the references.
bool wants_references(std::span<const ResultColumn> columns);

// "windchill_f, windchill_c, windchill_nws2001_f, ...": the names `choices`
// may use.
std::string result_list(const CalculatorSpec& calculator);

}  // namespace tarnwick
