// The five commands of the command line and the batch filter: their names,
// the readings each takes (an option, or a column), and the columns of their
// results in the report's order.
#pragma once

#include <span>
#include <string_view>

#include "cli/reading.h"

namespace tarnwick {

struct InputSpec {
  std::string_view option;  // without its dashes: "dew-point"
  Quantity quantity;
  // Inputs of one group are alternatives: exactly one of them is given.
  bool alternative = false;
  // The values the calculator's dialogue takes, where it asks again for others.
  std::string_view range = {};
};

struct CommandSpec {
  std::string_view name;   // "relative-humidity"
  std::string_view alias;  // "rh"
  std::string_view title;  // "Relative Humidity", as the menu names it
  std::string_view summary;
  std::span<const InputSpec> inputs;
  // One column for every field the report shows, in its order.
  std::span<const std::string_view> results;
  bool supersaturated_column = false;
};

std::span<const CommandSpec> all_commands();
// By name or alias.
const CommandSpec* find_command(std::string_view name);

// A column or option name made comparable: letter case folded, "-" and "_"
// the same.
std::string normal_name(std::string_view name);

inline constexpr std::size_t MAX_INPUTS = 9;
inline constexpr std::size_t MAX_RESULTS = 28;

}  // namespace tarnwick
