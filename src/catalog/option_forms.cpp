/*
 * Spells each setting the way the command line takes it, an option, a space and its argument,
 * through one constant table of function pointers that callers share by reference.
 */
#include "catalog/option_forms.h"

namespace tarnwick {
namespace {

std::string pair(std::string_view option, std::string_view key, std::string_view value) {
  std::string text(option);
  text += ' ';
  text += key;
  // An empty value drops the equals sign as well: "thi" without a name gives "--results thi".
  if (!value.empty()) {
    text += '=';
    text += value;
  }
  return text;
}

const OptionForms COMMAND_LINE{
    [](std::string_view input, std::string_view column) { return pair("--map", input, column); },
    [](std::string_view input, std::string_view unit) { return pair("--units", input, unit); },
    [](std::string_view result, std::string_view name) { return pair("--results", result, name); },
    [](std::string_view name) { return "--status-column " + std::string(name); },
    [](const InputSpec& input, std::string_view value) {
      return option_name(input) + " " + std::string(value);
    },
};

}  // namespace

const OptionForms& command_line_forms() { return COMMAND_LINE; }

}  // namespace tarnwick
