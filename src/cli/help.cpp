/*
 * Builds the program's and each command's help as strings from the calculator, quantity and option
 * tables. command_help first picks example names from the command's own inputs and results, then
 * appends its sections in the order they are printed; the option sections come from one walk over
 * the option table, filtered by section. Paragraphs that need line breaks pass through wrapped,
 * which breaks between vector entries, so whatever is put into one entry stays on one line.
 * Nothing here prints or keeps state between calls.
 */
#include "cli/help.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "catalog/row_plan.h"
#include "cli/option_table.h"
#include "cli/options.h"
#include "csv/csv_reader.h"

namespace tarnwick {
namespace {

// The limits that the batch help states in words.
static_assert(CsvReader::MAX_FIELDS == 65536 && CsvReader::MAX_RECORD_BYTES == std::size_t{64}
                                                                                   << 20,
              "65,536 fields and 64 MiB");
static_assert(QUOTED_CHARACTERS == 80, "its 80th character");

// Adds one blank beyond `width`, so that a text that fills or exceeds it is still parted from what
// follows: "ab" padded to 4 gives 5 characters, a text of 6 gives 7.
std::string pad(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text + " ";
}

// Runs of blanks and line ends give no empty words, since `begin` then equals `end`. After the
// last word find_first_of returns npos, which min turns into the text's size, so that `end + 1`
// ends the loop.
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
  // `column` counts bytes, so the limit is exact for text of one byte a character. After a lead of
  // n characters the first word starts at n + 1, because a lead that is not empty gets a blank
  // after it.
  std::string text = first;
  std::size_t column = first.size();
  bool line_empty = first.empty();
  for (const std::string& word : words) {
    // The 1 is the blank before the word: at column 75 a word of 3 still fits (75 + 1 + 3 = 79)
    // and one of 4 starts a new line.
    if (!line_empty && column + 1 + word.size() > 79) {
      text += "\n" + std::string(indent, ' ');
      column = indent;
      // The indent counts as an empty line: the next word follows it without another blank. Words
      // are not split, so one too wide for the line runs over its end.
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

// The command's own names, for the examples of the option lines.
struct Examples {
  std::string temperature;  // the column of its temperature, or its first input
  std::string unit;         // that reading's first unit
  std::string reading;      // a reading option
  std::string value;        // and a value for it
  std::string result;       // its shortest result
  std::string renamed;      // a new name for it
  std::string alias;
  std::string columns;  // the first columns of input without a header
};

// The command needs at least one input and one result, since front() is called on both. Without a
// temperature among the inputs the first input stands in for it.
Examples examples_of(const CalculatorSpec& command) {
  Examples examples;
  const InputSpec* temperature = &command.inputs.front();
  for (const InputSpec& input : command.inputs) {
    if (input.quantity == Quantity::TEMPERATURE) {
      temperature = &input;
      break;
    }
  }
  examples.temperature = column_name(*temperature);
  examples.unit = std::string(quantity_spec(temperature->quantity).units.front().names.front());
  const InputSpec& last =
      command.inputs.back().alternative ? command.inputs.front() : command.inputs.back();
  examples.reading = option_name(last);
  examples.value = std::string(value_example(last.quantity));
  // Cut at the first blank, so that the example is a single word after its option; without a blank
  // find gives npos and the whole text is kept.
  examples.value = examples.value.substr(0, examples.value.find(' '));
  examples.result = std::string(command.results.front());
  // The strict comparison keeps the earlier of two results of equal length.
  for (const std::string_view own : command.results) {
    if (own.size() < examples.result.size()) examples.result = std::string(own);
  }
  examples.alias = std::string(command.alias);
  // A result of up to 8 characters becomes at most 11 with "my_" before it; a longer one takes the
  // alias as its new name.
  examples.renamed = examples.result.size() <= 8 ? "my_" + examples.result : examples.alias;
  // Two columns show the pattern, each with its first unit's first suffix where the quantity needs
  // a unit; further inputs appear as ",...".
  for (std::size_t k = 0; k < 2 && k < command.inputs.size(); ++k) {
    const QuantitySpec& quantity = quantity_spec(command.inputs[k].quantity);
    examples.columns +=
        (k == 0 ? "" : ",") + column_name(command.inputs[k]) +
        (quantity.needs_unit ? "_" + std::string(quantity.units[0].suffixes[0]) : "");
  }
  if (command.inputs.size() > 2) examples.columns += ",...";
  return examples;
}

// A help line's words with its examples in the command's names.
std::string with_examples(std::string_view text, const Examples& examples) {
  // The entries point into `examples`, which outlives the call. A new {name} used in the option
  // table needs an entry here, or it is printed as it stands, braces included.
  const std::pair<std::string_view, const std::string*> names[] = {
      {"{temperature}", &examples.temperature},
      {"{unit}", &examples.unit},
      {"{reading}", &examples.reading},
      {"{value}", &examples.value},
      {"{result}", &examples.result},
      {"{renamed}", &examples.renamed},
      {"{alias}", &examples.alias},
      {"{columns}", &examples.columns}};
  std::string filled;
  while (!text.empty()) {
    const std::size_t open = text.find('{');
    // When no '{' is left, `open` is npos: substr takes the rest of the text and the loop ends.
    filled += text.substr(0, open);
    if (open == std::string_view::npos) break;
    text.remove_prefix(open);
    const std::size_t close = text.find('}');
    const std::string_view name = text.substr(0, close + 1);
    const auto found = std::find_if(std::begin(names), std::end(names),
                                    [name](const auto& entry) { return entry.first == name; });
    filled += found != std::end(names) ? *found->second : std::string(name);
    text.remove_prefix(name.size());
  }
  return filled;
}

// An option's form in the help: "--delimiter C, -d C", "--format text".
std::string form_of(std::string_view name, std::string_view short_name, std::string_view value) {
  const std::string tail = value.empty() ? "" : " " + std::string(value);
  std::string form = std::string(name) + tail;
  if (!short_name.empty()) form += ", " + std::string(short_name) + tail;
  return form;
}

// One option line: its form, then its words from column 31, wrapped; a
// form too wide for that has a line of its own.
std::string option_line(const std::string& form, const std::string& what) {
  const std::string padded = "  " + pad(form, 28);
  // Over 31 means a form of more than 28 characters: the indent is 2 and pad adds 1, so a form of
  // exactly 28 still shares its line with the words.
  if (padded.size() > 31) {
    return "  " + form + "\n" + wrapped(words_of(what), std::string(31, ' '), 31);
  }
  // The last blank is cut because wrapped puts one before the first word: 30 characters and that
  // blank make up the 31 by which the continued lines are indented.
  return wrapped(words_of(what), padded.substr(0, padded.size() - 1), 31);
}

// Each line of the option table's help, with its option, in the table's order.
template <typename Visit>
void each_help_line(Visit visit) {
  for (const OptionRow& row : option_table()) {
    for (const HelpLine& line : row.more_help) visit(row, line);
    visit(row, row.help);
  }
}

// The lines of every option in `section`.
std::string section_lines(HelpSection section, const Examples& examples) {
  std::string text;
  each_help_line([&](const OptionRow& row, const HelpLine& line) {
    if (line.section != section) return;
    // A value written beside the long form is not the short form's.
    const std::string_view short_name = section == HelpSection::OUTPUT ? "" : row.short_name;
    text +=
        option_line(form_of(row.name, short_name, line.value), with_examples(line.text, examples));
  });
  return text;
}

// "a", "a and b", "a, b and c".
std::string listed(std::span<const std::string_view> items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
    text += items[i];
  }
  return text;
}

// The units that a reading is converted from before the calculation, as
// the quantity table words each conversion, from column 2.
std::string conversion_lines() {
  // The two lists grow together, one entry for each unit that has a conversion. Without any such
  // unit the result is empty, lead included.
  std::vector<std::string_view> units;
  std::vector<std::string> conversions;
  for (const QuantitySpec& quantity : all_quantities()) {
    for (const UnitSpec& unit : quantity.units) {
      if (unit.conversion.operation == Conversion::Operation::NONE) continue;
      units.push_back(unit.names.front());
      std::string words(unit.conversion_words);
      // Its other names: "(kn and knots are kt too)".
      if (unit.names.size() > 1) {
        // The size counts the first name too, so more than 2 means at least two other names and
        // the plural.
        words += " (" + listed(unit.names.subspan(1)) + (unit.names.size() > 2 ? " are " : " is ") +
                 std::string(unit.names.front()) + " too)";
      }
      conversions.push_back(std::move(words));
    }
  }
  std::string text = listed(units);
  text += " are converted before the calculation:";
  // Each conversion starts a line of its own.
  std::string lines;
  for (std::size_t c = 0; c < conversions.size(); ++c) {
    // `text` holds the lead in the first round and is empty afterwards, so the first conversion
    // continues the lead's sentence and each later one is wrapped alone.
    text += " " + conversions[c] + (c + 1 == conversions.size() ? "." : ",");
    // The lead of one blank and the blank that wrapped adds make the same two columns as the
    // indent.
    lines += wrapped(words_of(text), " ", 2);
    text.clear();
  }
  return lines;
}

}  // namespace

std::string program_help() {
  std::vector<std::string> commands;
  for (const CalculatorSpec& command : all_calculators()) {
    // Name and alias go in as one entry, so that a line end cannot part them.
    commands.push_back(std::string(command.name) + " (" + std::string(command.alias) + "),");
  }
  // The last entry's comma becomes the full stop; the calculator table must not be empty.
  commands.back().back() = '.';
  return "usage: tarnwick [--log FILE]\n"
         "       tarnwick COMMAND OPTION VALUE... [--format FORMAT]\n"
         "       tarnwick COMMAND --batch [BATCH OPTIONS] [--] [FILE|-]\n"
         "       tarnwick COMMAND --help\n"
         "       tarnwick -h | --help [COMMAND]\n"
         "       tarnwick -V | --version\n"
         "Meteorological calculators for an 80x25 colour text console.\n"
         "On a terminal it runs full screen; otherwise it reads keys from standard\n"
         "input and writes the screen's lines to standard output as a transcript.\n"
         "  --log FILE  also write the session's text to FILE, line by line\n" +
         wrapped(commands, "The commands (one calculation, or a CSV batch filter):", 0);
}

// The order of the appends is the order of the printed help. help_test looks for each option's
// form right after a line end and two blanks, or seven blanks and the command for a usage line, so
// those indents must stay.
std::string command_help(const CalculatorSpec& command) {
  const std::string name(command.name);
  const Examples examples = examples_of(command);
  // An option and its VALUE are one entry, and so is the whole group of alternatives; wrapped
  // therefore breaks between them and not inside.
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
  // The 1 counts the blank that wrapped adds after the lead, so continued lines start under the
  // first option.
  std::string text = wrapped(one_shot, lead, lead.size() + 1);
  each_help_line([&](const OptionRow& row, const HelpLine& line) {
    if (line.section == HelpSection::USAGE) {
      text += "       tarnwick " + name + " " + form_of(row.name, "", line.value) + "\n";
    }
  });
  text += "\n" +
          wrapped(words_of(std::string(command.summary) + "."),
                  std::string(command.title) + " (alias " + std::string(command.alias) + "):", 0);
  text += "\nReadings: a number, optional blanks, then a unit (letter case is free).\n";
  for (const InputSpec& input : command.inputs) {
    text += "  " + pad(option_name(input) + " VALUE", 28) +
            std::string(quantity_spec(input.quantity).help) + "\n";
  }
  // `alternatives` begins with the "(" of the usage line, which substr(1) drops: "(--a VALUE | --b
  // VALUE" is listed here as "--a VALUE | --b VALUE".
  if (!alternatives.empty()) text += "  Give exactly one of " + alternatives.substr(1) + ".\n";
  text += conversion_lines();
  text += "\nOutput:\n" + section_lines(HelpSection::OUTPUT, examples);
  text += "\nBatch (CSV in, CSV or JSON Lines out, one output row for each input row):\n";
  text += section_lines(HelpSection::BATCH_READINGS, examples);
  // Any reading option, in this command's names.
  text += option_line(examples.reading + " VALUE",
                      "any reading option: that reading for every row, in place of a column: " +
                          examples.reading + " " + examples.value);
  text += section_lines(HelpSection::BATCH_COLUMNS, examples);
  text += section_lines(HelpSection::BATCH_RUN, examples);
  text += option_line("--", "ends the options");
  // These figures are fixed text; the static_asserts at the top stop the build when a constant no
  // longer agrees with them.
  text +=
      "  A record holds at most 65,536 fields and 64 MiB; a message quotes a cell up\n"
      "  to its 80th character.\n";
  // Column names, fixed words and suffixes are gathered into one list, so that the whole sentence
  // wraps as one paragraph. The last column's comma becomes the semicolon before the words that
  // follow.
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
  // The suffixes share one pair of parentheses: the first entry gets the "(" and the last one's
  // comma becomes the ")". With a single suffix both changes fall on the same entry; there must be
  // at least one.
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
  // The numbers are typed out, not taken from the status constants, so a changed status needs this
  // text changed as well.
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
