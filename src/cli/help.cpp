#include "cli/help.h"

#include "cli/options.h"

namespace tarnwick {
namespace {

std::string pad(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text + " ";
}

const char* quantity_name(Quantity quantity) {
  switch (quantity) {
    case Quantity::TEMPERATURE:
      return "a temperature";
    case Quantity::WIND_SPEED:
      return "a wind speed";
    case Quantity::PRESSURE:
      return "a pressure";
    case Quantity::ELEVATION:
      return "an elevation";
    case Quantity::HUMIDITY:
      return "a relative humidity in percent";
  }
  return "";
}

}  // namespace

std::string command_help(const CommandSpec& command) {
  const std::string name(command.name);
  std::string one_shot;
  std::string alternatives;
  for (const InputSpec& input : command.inputs) {
    const std::string item = option_name(input) + " VALUE";
    if (input.alternative) {
      alternatives += (alternatives.empty() ? "" : " | ") + item;
    } else {
      one_shot += " " + item;
    }
  }
  if (!alternatives.empty()) one_shot += " (" + alternatives + ")";

  std::string text = "usage: tarnwick " + name + one_shot + " [--format text|csv|json]\n";
  text += "       tarnwick " + name + " --batch [BATCH OPTIONS] [--] [FILE|-]\n";
  text += "       tarnwick " + name + " --help\n";
  text += "\n" + std::string(command.title) + " (alias " + std::string(command.alias) +
          "): " + std::string(command.summary) + ".\n";
  text += "\nReadings: a number, optional blanks, then a unit (letter case is free).\n";
  for (const InputSpec& input : command.inputs) {
    text += "  " + pad(option_name(input) + " VALUE", 28) + quantity_name(input.quantity) + ": " +
            std::string(value_example(input.quantity)) + " (units " + unit_list(input.quantity) +
            ")\n";
  }
  if (!alternatives.empty()) text += "  Give exactly one of " + alternatives + ".\n";
  text +=
      "\nOutput:\n"
      "  --format text                the report, as the calculator writes it (the default)\n"
      "  --format csv                 a header and one row of the batch columns\n"
      "  --format json                one object: command, inputs, results, status\n"
      "\nBatch (CSV in, CSV or JSON Lines out, one output row for each input row):\n"
      "  --batch [FILE|-]             read FILE, or standard input for - or none\n"
      "  --delimiter C, -d C          the input's delimiter, also the output's (default ,)\n"
      "  --tab, -t                    tab-delimited\n"
      "  --units NAME=UNIT,...        the unit of a column whose name has none\n"
      "  --no-header                  the input has no header line; name its columns\n"
      "  --columns NAME,...           with --columns\n"
      "  --no-header-out              write no header line\n"
      "  --format csv|json            CSV (the default) or JSON Lines\n"
      "  --row-errors-ok              exit 0 even when rows had problems\n"
      "  --quiet, -q                  no progress line on a terminal\n"
      "  --                           ends the options\n";
  text += "\nColumns: ";
  for (std::size_t i = 0; i < command.inputs.size(); ++i) {
    text += (i == 0 ? "" : ", ") + column_name(command.inputs[i]);
  }
  text +=
      "; case free, - and _ the same; a unit suffix such as _f, _c, _mph, _kmh, _mb, _in,\n"
      "  _m, _ft gives a column's unit. Other columns pass through.\n"
      "Results: ";
  std::size_t width = 11;
  for (std::size_t i = 0; i < command.results.size(); ++i) {
    const std::string item = std::string(command.results[i]) + ", ";
    if (width + item.size() > 80) {
      text += "\n  ";
      width = 2;
    }
    text += item;
    width += item.size();
  }
  text += command.supersaturated_column ? "supersaturated, status\n" : "status\n";
  text +=
      "\nExit status:\n"
      "  0  results for every reading (every row)\n"
      "  1  an arithmetic fault (Overflow, Division by zero, Illegal function call),\n"
      "     or in batch a row without results\n"
      "  2  a usage error, or input that cannot be read\n"
      "  4  the output could not be written\n";
  return text;
}

}  // namespace tarnwick
