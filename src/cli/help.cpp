#include "cli/help.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "cli/options.h"

namespace tarnwick {
namespace {

std::string pad(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text + " ";
}

std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words;
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t end = std::min(text.find_first_of(" \n", begin), text.size());
    if (end > begin) words.emplace_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return words;
}

// Words laid out in lines of at most 79 columns, the first after `first`,
// the rest indented by `indent`.
std::string wrapped(const std::vector<std::string>& words, const std::string& first,
                    std::size_t indent) {
  std::string text = first;
  std::size_t column = first.size();
  bool line_empty = first.empty();
  for (const std::string& word : words) {
    if (!line_empty && column + 1 + word.size() > 79) {
      text += "\n" + std::string(indent, ' ');
      column = indent;
      line_empty = true;
    }
    if (!line_empty) {
      text += ' ';
      ++column;
    }
    text += word;
    column += word.size();
    line_empty = false;
  }
  return text + "\n";
}

}  // namespace

std::string command_help(const CalculatorSpec& command) {
  const std::string name(command.name);
  std::vector<std::string> one_shot;
  std::string alternatives;
  for (const InputSpec& input : command.inputs) {
    if (input.alternative) {
      alternatives += (alternatives.empty() ? "(" : " | ") + option_name(input) + " VALUE";
    } else {
      one_shot.push_back(option_name(input) + " VALUE");
    }
  }
  if (!alternatives.empty()) one_shot.push_back(alternatives + ")");
  one_shot.emplace_back("[--format text|csv|json]");

  const std::string lead = "usage: tarnwick " + name;
  std::string text = wrapped(one_shot, lead, lead.size() + 1);
  text += "       tarnwick " + name + " --batch [BATCH OPTIONS] [--] [FILE|-]\n";
  text += "       tarnwick " + name + " --help\n";
  text += "\n" +
          wrapped(words_of(std::string(command.summary) + "."),
                  std::string(command.title) + " (alias " + std::string(command.alias) + "):", 0);
  text += "\nReadings: a number, optional blanks, then a unit (letter case is free).\n";
  for (const InputSpec& input : command.inputs) {
    text += "  " + pad(option_name(input) + " VALUE", 28) +
            std::string(quantity_spec(input.quantity).help) + "\n";
  }
  if (!alternatives.empty()) text += "  Give exactly one of " + alternatives.substr(1) + ".\n";
  text +=
      "\nOutput:\n"
      "  --format text                the report as the calculator writes it (default)\n"
      "  --format csv                 a header and one row of the batch columns\n"
      "  --format json                one object: command, inputs, results, status\n"
      "\nBatch (CSV in, CSV or JSON Lines out, one output row for each input row):\n"
      "  --batch [FILE|-]             read FILE, or standard input for - or none\n"
      "  --delimiter C, -d C          the delimiter of input and output (default ,)\n"
      "  --tab, -t                    tab-delimited\n"
      "  --units NAME=UNIT,...        the unit of a column whose name has none\n"
      "  --no-header                  the input has no header line (name its columns\n"
      "                               with --columns)\n"
      "  --columns NAME,...           the columns of input without a header\n"
      "  --no-header-out              write no header line\n"
      "  --header-only                write only the header line, and stop\n"
      "  --format csv|json            CSV (the default) or JSON Lines\n"
      "  --row-errors-ok              exit 0 even when rows had problems\n"
      "  --jobs N, -j N               calculate on N threads, 0 for one a CPU; the\n"
      "                               output and messages are those of one\n"
      "  --quiet, -q                  no progress line on a terminal\n"
      "  --                           ends the options\n";
  std::vector<std::string> columns;
  for (const InputSpec& input : command.inputs) columns.push_back(column_name(input) + ",");
  columns.back().back() = ';';
  for (const char* word :
       {"letter", "case", "free,", "-", "and", "_", "the", "same;", "a", "unit", "suffix"}) {
    columns.emplace_back(word);
  }
  // The first suffix of each unit that a column needs.
  std::vector<std::string> suffixes;
  for (const QuantitySpec& quantity : all_quantities()) {
    if (!quantity.needs_unit) continue;
    for (const UnitSpec& unit : quantity.units)
      suffixes.push_back("_" + std::string(unit.suffixes[0]) + ",");
  }
  suffixes.front() = "(" + suffixes.front();
  suffixes.back().back() = ')';
  columns.insert(columns.end(), suffixes.begin(), suffixes.end());
  for (const char* word :
       {"gives", "a", "column's", "unit.", "Other", "columns", "pass", "through."}) {
    columns.emplace_back(word);
  }
  text += "\n" + wrapped(columns, "Columns:", 2);
  std::vector<std::string> results;
  for (const std::string_view result : command.results)
    results.push_back(std::string(result) + ",");
  if (command.supersaturated_column) results.emplace_back("supersaturated,");
  results.emplace_back("status");
  text += wrapped(results, "Results:", 2);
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
