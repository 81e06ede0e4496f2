// How a face's user writes the settings that the column plan's messages
// suggest ("name its column with --map dew_point=dwpf"): the command line's
// options unless a face gives forms of its own, as the Python module does
// with its keyword arguments.
#pragma once

#include <string>
#include <string_view>

#include "catalog/calculators.h"

namespace tarnwick {

struct OptionForms {
  // The column of an input: "--map temperature=tmpf".
  std::string (*map)(std::string_view input, std::string_view column);
  // The unit of an input's column: "--units temperature=F".
  std::string (*units)(std::string_view input, std::string_view unit);
  // A result chosen and named: "--results thi=NEW"; `name` may be empty.
  std::string (*results)(std::string_view result, std::string_view name);
  // The status column's name: "--status-column wc_status".
  std::string (*status_column)(std::string_view name);
  // A reading that every row takes: "--elevation 0ft".
  std::string (*constant)(const InputSpec& input, std::string_view value);
};

// The command line's forms.
const OptionForms& command_line_forms();

}  // namespace tarnwick
