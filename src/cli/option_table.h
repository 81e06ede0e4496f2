// The command line's options, one row each: how it is spelled and read,
// which faces take it, and its lines of the help. The parser reads the
// rows, the message of an unknown option lists them in their order, and
// the help writes each row's lines in their sections: an option cannot be
// read without its help.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "catalog/calculators.h"

namespace tarnwick {

// What the words of a command line give, before they are read into a
// CommandLine.
struct Given {
  bool help = false;
  bool batch = false;
  bool reference = false;
  bool no_header = false;
  bool no_header_out = false;
  bool row_errors_ok = false;
  bool quiet = false;
  bool no_default_na = false;
  bool header_only = false;
  std::optional<std::string> format;
  std::optional<std::string> delimiter;
  std::optional<std::string> units;
  std::optional<std::string> map;
  std::optional<std::string> na_values;
  std::optional<std::string> results;
  std::optional<std::string> status_column;
  std::optional<std::string> summary;
  std::optional<std::string> columns;
  std::optional<std::string> jobs;
  std::optional<std::string> file;
  std::array<std::optional<std::string>, MAX_INPUTS> values;  // the readings' options
};

enum class Takes {
  FLAG,       // nothing, and once: "--quiet=1" is refused
  VALUE,      // the next word, or what follows '='; once
  IMPLIED,    // the value that the option stands for (--tab is -d '\t'); '=' is ignored
  ANY_TIMES,  // a flag that may come again, '=' ignored (--help)
};

// BATCH options given without --batch are refused.
enum class Faces { BOTH, BATCH };

// Where a line of a command's help stands, in the order the help writes
// them: the usage lines at the top; the one-shot output; then the batch
// options: where the readings come from (the file, its columns and their
// units, or a reading option for every row), what the rows' cells and
// columns are, and how the run writes and goes.
enum class HelpSection { USAGE, OUTPUT, BATCH_READINGS, BATCH_COLUMNS, BATCH_RUN };

struct HelpLine {
  HelpSection section = HelpSection::USAGE;
  // What follows the option's name in the line's form ("C" of "--delimiter
  // C, -d C", "text" of "--format text"); empty for none.
  std::string_view value = {};
  // The words beside the form, wrapped; empty for a usage line. An example
  // in the command's own names writes them as {temperature} (the column of
  // its temperature), {unit} (that reading's first unit), {reading} and
  // {value} (a reading option and its example), {result} and {renamed}
  // (a short result and a new name for it), {alias} and {columns} (the
  // first columns of input without a header).
  std::string_view text = {};
};

struct OptionRow {
  std::string_view name;
  std::string_view short_name = {};  // empty for none
  bool short_listed = false;         // named beside the long form in the list of options
  Takes takes = Takes::FLAG;
  Faces faces = Faces::BOTH;
  bool Given::*flag = nullptr;                         // FLAG and ANY_TIMES
  std::optional<std::string> Given::*value = nullptr;  // VALUE and IMPLIED
  // Where the value is checked as it is read, so that a bad one stops the
  // reading there: empty when it is sound, else the message.
  std::string (*check)(const std::string&) = nullptr;
  std::string_view implied = {};
  std::string_view twice = {};  // what "given twice" names when options share a value
  HelpLine help;
  // More lines, for an option whose values each have one (--format).
  std::span<const HelpLine> more_help = {};
};

// The rows, in the order the list of options names them.
std::span<const OptionRow> option_table();

}  // namespace tarnwick
