// The result columns a face writes: which of a calculator's results (and its
// supersaturation flag, for Air Properties), in which order, under which
// names. By default every result in the report's order, then the flag.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calculators/calculators.h"
#include "calculators/option_forms.h"

namespace tarnwick {

// Not one of the report's fields: Air Properties' "supersaturated".
inline constexpr int SUPERSATURATED_RESULT = -1;

struct ResultColumn {
  int result = 0;        // an index into the calculator's results, or SUPERSATURATED_RESULT
  std::string name;      // as the output names it
  bool renamed = false;  // named by the user, not after the result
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

// Every result in order, then the flag where the calculator has one; or
// those that `choices` name, in their order.
ChosenResults choose_results(const CalculatorSpec& calculator,
                             std::span<const ResultChoice> choices,
                             const OptionForms& forms = command_line_forms());

// "windchill_f, windchill_c": the names `choices` may use.
std::string result_list(const CalculatorSpec& calculator);

}  // namespace tarnwick
