#include "cli/help.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "catalog/row_plan.h"
#include "cli/options.h"
#include "csv/csv_reader.h"

namespace tarnwick {
namespace {

// The limits that the batch help states in words.
static_assert(CsvReader::MAX_FIELDS == 65536 && CsvReader::MAX_RECORD_BYTES == std::size_t{64}
                                                                                   << 20,
              "65,536 fields and 64 MiB");
static_assert(QUOTED_CHARACTERS == 80, "its 80th character");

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
      "  K and kt are converted before the calculation: kelvin less 273.15 to C,\n"
      "  knots times 1.852 to km/h (kn and knots are kt too).\n";
  text +=
      "\nOutput:\n"
      "  --format text                the report as the calculator writes it (default)\n"
      "  --format csv                 a header and one row of the batch columns\n"
      "  --format json                one object: command, inputs, results, status\n"
      "  --reference                  today's references after the results (also in\n"
      "                               batch): in text a block after the report\n";

  // The batch options, each with an example in this command's own names.
  const InputSpec* temperature = &command.inputs.front();
  for (const InputSpec& input : command.inputs) {
    if (input.quantity == Quantity::TEMPERATURE) {
      temperature = &input;
      break;
    }
  }
  const InputSpec& last =
      command.inputs.back().alternative ? command.inputs.front() : command.inputs.back();
  const std::string mapped = column_name(*temperature);
  std::string value(value_example(last.quantity));
  value = value.substr(0, value.find(' '));
  std::string shortest(command.results.front());
  for (const std::string_view own : command.results) {
    if (own.size() < shortest.size()) shortest = std::string(own);
  }
  const std::string renamed = shortest.size() <= 8 ? "my_" + shortest : std::string(command.alias);
  std::string columns_example;
  for (std::size_t k = 0; k < 2 && k < command.inputs.size(); ++k) {
    const QuantitySpec& quantity = quantity_spec(command.inputs[k].quantity);
    columns_example +=
        (k == 0 ? "" : ",") + column_name(command.inputs[k]) +
        (quantity.needs_unit ? "_" + std::string(quantity.units[0].suffixes[0]) : "");
  }
  if (command.inputs.size() > 2) columns_example += ",...";
  const std::string first_unit(quantity_spec(temperature->quantity).units.front().names.front());
  struct Option {
    std::string form;
    std::string what;
  };
  const Option batch[] = {
      {"--batch [FILE|-]",
       "read FILE (gzip data too, as FILE.gz), or standard input for - or none: --batch obs.csv"},
      {"--delimiter C, -d C", "the delimiter of input and output (default ,): -d ';'"},
      {"--tab, -t", "tab-delimited input and output"},
      {"--map INPUT=COLUMN,...",
       "the column of an input, by its name in the file: --map " + mapped + "=tmpf"},
      {"--units NAME=UNIT,...", "the unit of a column whose name and cells carry none: --units " +
                                    mapped + "=" + first_unit},
      {option_name(last) + " VALUE",
       "any reading option: that reading for every row, in place of a column: " +
           option_name(last) + " " + value},
      {"--na-values CODE,...",
       "more cells that stand for a missing value, beside the empty cell and "
       "pandas' NA, NaN, NULL, ...: --na-values -9999,M"},
      {"--no-default-na", "only the empty cell and the --na-values codes are missing"},
      {"--results NAME[=NEW],...",
       "only these results, in this order, renamed where NEW is given: --results " + shortest +
           "=" + renamed},
      {"--status-column NAME", "the status column's name (default status): --status-column " +
                                   std::string(command.alias) + "_status"},
      {"--summary FILE", "the run's counts as one JSON object at the end: --summary run.json"},
      {"--no-header", "the input has no header line; name its columns with --columns"},
      {"--columns NAME,...", "the columns of input without a header: --columns " + columns_example},
      {"--no-header-out", "write no header line"},
      {"--header-only", "write only the header line that the run would write, and stop"},
      {"--format csv|json", "CSV (the default) or JSON Lines"},
      {"--row-errors-ok", "exit 0 even when rows had problems"},
      {"--jobs N, -j N",
       "calculate on N threads (0: one for each CPU), with the output and messages of one: "
       "--jobs 4"},
      {"--quiet, -q", "no progress line on a terminal"},
      {"--", "ends the options"},
  };
  text += "\nBatch (CSV in, CSV or JSON Lines out, one output row for each input row):\n";
  for (const Option& option : batch) {
    const std::string form = "  " + pad(option.form, 28);
    if (form.size() > 31) {
      text += "  " + option.form + "\n" + wrapped(words_of(option.what), std::string(31, ' '), 31);
    } else {
      text += wrapped(words_of(option.what), form.substr(0, form.size() - 1), 31);
    }
  }
  text +=
      "  A record holds at most 65,536 fields and 64 MiB; a message quotes a cell up\n"
      "  to its 80th character.\n";
  std::vector<std::string> columns;
  for (const InputSpec& input : command.inputs) columns.push_back(column_name(input) + ",");
  columns.back().back() = ';';
  for (const char* word : {"letter", "case", "free,", "-", "and", "_", "the", "same,", "or", "as",
                           "--map", "names", "them;", "a", "unit", "suffix"}) {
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
  for (const char* word : {"or", "one", "in", "parentheses", "(temperature", "(F))", "gives", "a",
                           "column's", "unit.", "Other", "columns", "pass", "through."}) {
    columns.emplace_back(word);
  }
  text += "\n" + wrapped(columns, "Columns:", 2);
  std::vector<std::string> results;
  for (const std::string_view result : command.results)
    results.push_back(std::string(result) + ",");
  if (command.supersaturated_column) results.emplace_back("supersaturated,");
  results.emplace_back("status");
  text += wrapped(results, "Results:", 2);
  // Each reference column with its source, as --reference and --results name it.
  text += "References (--reference), each to two decimals, empty where undefined:\n";
  for (const ReferenceColumn& reference : command.references) {
    text += "  " + pad(std::string(reference.name), 34) + std::string(reference.source) + "\n";
  }
  text +=
      "\nExit status:\n"
      "  0  results for every reading (every row)\n"
      "  1  an arithmetic fault (Overflow, Division by zero, Illegal function call),\n"
      "     or in batch a row without results\n"
      "  2  a usage error, or input that cannot be read\n"
      "  4  the output could not be written\n"
      "  128+N  in batch, a termination signal N, once the finished rows are written\n";
  return text;
}

}  // namespace tarnwick
