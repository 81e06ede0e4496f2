#include "cli/options.h"

namespace tarnwick {
namespace {

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

std::string valid_options(const CalculatorSpec& command) {
  std::string list;
  for (const InputSpec& input : command.inputs) list += option_name(input) + ", ";
  list +=
      "--format, --batch, --delimiter (-d), --tab (-t), --map, --units, --na-values, "
      "--no-default-na, --results, --reference, --status-column, --summary, --no-header, "
      "--columns, --no-header-out, --header-only, --row-errors-ok, --jobs (-j), --quiet, --help";
  return list;
}

std::string input_names(const CalculatorSpec& command) {
  std::string list;
  for (const InputSpec& input : command.inputs) {
    if (!list.empty()) list += ", ";
    list += column_name(input);
  }
  return list;
}

// The input that a --map or --units name stands for, without a unit suffix.
const InputSpec* input_named(const CalculatorSpec& command, std::string_view name) {
  const std::optional<std::size_t> k = input_index(command, name);
  return k ? &command.inputs[*k] : nullptr;
}

std::vector<std::string_view> split(std::string_view list, char separator) {
  std::vector<std::string_view> parts;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = list.find(separator, begin);
    parts.push_back(list.substr(begin, end - begin));
    if (end == std::string_view::npos) return parts;
    begin = end + 1;
  }
}

class Parser {
 public:
  Parser(std::span<const std::string_view> args, ParsedCommandLine& out) : args_(args), out_(out) {}

  void run() {
    CommandLine& line = out_.line;
    std::size_t i = 0;
    if (i < args_.size() && args_[i] == "--help") {
      line.help = true;
      ++i;
    }
    if (i == args_.size() || !(line.command = find_calculator(args_[i]))) {
      std::string names;
      for (const CalculatorSpec& calculator : all_calculators()) {
        names += (names.empty() ? "" : ", ") + std::string(calculator.name) + " (" +
                 std::string(calculator.alias) + ")";
      }
      fail("unknown command; the commands are " + names);
      return;
    }
    ++i;
    prefix_ = "tarnwick " + std::string(line.command->name) + ": ";
    bool format_given = false;
    bool options_ended = false;
    std::optional<std::string> file;
    std::optional<std::string> units;
    std::optional<std::string> columns;
    std::optional<std::string> map;
    std::optional<std::string> na_values;
    std::optional<std::string> results;
    std::optional<std::string> status_column;
    std::optional<std::string> summary;
    bool no_default_na = false;
    // The batch options that take one value each, given once.
    const auto list_option = [&](std::string_view option)
        -> std::optional<std::pair<std::string_view, std::optional<std::string>*>> {
      for (const auto& [known, target] :
           {std::pair{"--map", &map}, std::pair{"--na-values", &na_values},
            std::pair{"--results", &results}, std::pair{"--status-column", &status_column},
            std::pair{"--summary", &summary}}) {
        if (option == known) return std::pair{std::string_view(known), target};
      }
      return std::nullopt;
    };
    for (; i < args_.size() && error_free(); ++i) {
      const std::string_view arg = args_[i];
      if (options_ended || arg == "-" || !starts_with(arg, "-")) {
        if (file) return fail("more than one FILE: '" + *file + "' and '" + std::string(arg) + "'");
        file = std::string(arg);
        continue;
      }
      if (arg == "--") {
        options_ended = true;
        continue;
      }
      std::string_view name = arg;
      std::optional<std::string_view> inline_value;
      if (starts_with(arg, "--")) {
        const std::size_t equals = arg.find('=');
        if (equals != std::string_view::npos) {
          name = arg.substr(0, equals);
          inline_value = arg.substr(equals + 1);
        }
      }
      const auto value = [&]() -> std::optional<std::string> {
        if (inline_value) return std::string(*inline_value);
        if (i + 1 < args_.size()) return std::string(args_[++i]);
        fail(std::string(name) + " needs a value");
        return std::nullopt;
      };
      const auto flag = [&](bool& target) {
        if (inline_value) return fail(std::string(name) + " takes no value");
        if (target) return fail(std::string(name) + " given twice");
        target = true;
      };
      if (name == "--help" || name == "-h") {
        line.help = true;
      } else if (name == "--format") {
        const auto text = value();
        if (!text) return;
        if (format_given) return fail("--format given twice");
        format_given = true;
        if (*text == "text") {
          line.format = Format::TEXT;
        } else if (*text == "csv") {
          line.format = Format::CSV;
        } else if (*text == "json") {
          line.format = Format::JSON;
        } else {
          return fail("--format '" + *text + "': the formats are text, csv and json");
        }
      } else if (name == "--batch") {
        flag(line.batch);
      } else if (name == "--delimiter" || name == "-d" ||
                 (starts_with(name, "-d") && name.size() == 3)) {
        std::optional<std::string> text;
        if (name.size() == 3 && name[1] == 'd') {
          text = std::string(name.substr(2));
        } else {
          text = value();
        }
        if (!text) return;
        if (delimiter_given_) return fail("the delimiter given twice");
        delimiter_given_ = true;
        delimiter_option_ = std::string(name.substr(0, 2) == "--" ? name : "-d");
        if (text->size() != 1 || (*text)[0] == '"' || (*text)[0] == '\n' || (*text)[0] == '\r') {
          return fail(
              "the delimiter is one character other than a quote or a line end, as in -d ';'");
        }
        line.delimiter = (*text)[0];
      } else if (name == "--tab" || name == "-t") {
        if (delimiter_given_) return fail("the delimiter given twice");
        delimiter_given_ = true;
        delimiter_option_ = std::string(name);
        line.delimiter = '\t';
      } else if (name == "--units") {
        if (units) return fail("--units given twice");
        units = value();
        if (!units) return;
      } else if (const auto list = list_option(name)) {
        if (*list->second) return fail(std::string(list->first) + " given twice");
        *list->second = value();
        if (!*list->second) return;
      } else if (name == "--no-default-na") {
        flag(no_default_na);
      } else if (name == "--columns") {
        if (columns) return fail("--columns given twice");
        columns = value();
        if (!columns) return;
      } else if (name == "--no-header") {
        bool given = !line.header;
        flag(given);
        line.header = false;
      } else if (name == "--no-header-out") {
        bool given = !line.header_out;
        flag(given);
        line.header_out = false;
      } else if (name == "--row-errors-ok") {
        flag(line.row_errors_ok);
      } else if (name == "--reference") {
        flag(line.reference);
      } else if (name == "--quiet" || name == "-q") {
        flag(line.quiet);
      } else if (name == "--header-only") {
        flag(line.header_only);
      } else if (name == "--jobs" || name == "-j") {
        if (jobs_given_) return fail(std::string(name) + " given twice");
        jobs_given_ = true;
        const auto text = value();
        if (!text) return;
        if (!read_jobs(*text)) {
          return fail(std::string(name) + " '" + *text + "': the threads to calculate with, " +
                      "from 1 to " + std::to_string(MAX_JOBS) +
                      ", or 0 for one on each CPU, as in --jobs 4");
        }
      } else if (const InputSpec* input = option_input(name)) {
        const std::size_t index = static_cast<std::size_t>(input - line.command->inputs.data());
        if (line.values[index]) return fail(option_name(*input) + " given twice");
        auto text = value();
        if (!text) return;
        line.values[index] = std::move(*text);
      } else {
        return fail("unknown option '" + std::string(name) + "'; the options are " +
                    valid_options(*line.command));
      }
    }
    if (!error_free() || line.help) return;

    if (file && !line.batch) {
      return fail("'" + *file + "' is not an option; a FILE goes after --batch");
    }
    if (line.batch) {
      if (file) line.file = *file;
      if (!format_given) line.format = Format::CSV;
      if (line.format == Format::TEXT) return fail("--batch writes csv or json, not text");
      if (line.header_only && line.format == Format::JSON) {
        return fail("--header-only writes a CSV header; JSON Lines have none");
      }
      if (line.header_only && !line.header_out) {
        return fail("--header-only writes the header that --no-header-out leaves out: give one");
      }
      read_constants();
      if (units) read_units(*units);
      if (map) read_map(*map);
      if (na_values) read_na_values(*na_values);
      line.default_na = !no_default_na;
      if (results) read_results(*results);
      if (status_column) {
        if (status_column->empty()) {
          return fail("--status-column needs a name, as in --status-column " +
                      std::string(line.command->alias) + "_status");
        }
        line.status_column = *status_column;
      }
      if (summary) {
        if (summary->empty()) return fail("--summary needs a FILE, as in --summary run.json");
        line.summary = *summary;
      }
      if (!error_free()) return;
      if (columns) {
        if (line.header)
          return fail("--columns names the columns of input without a header: add --no-header");
        for (const std::string_view column : split(*columns, ',')) {
          if (column.empty()) return fail("--columns has an empty name");
          line.columns.emplace_back(column);
        }
      } else if (!line.header) {
        return fail("--no-header needs --columns, as in --columns " + input_names(*line.command));
      }
      return;
    }
    for (const auto& [given, option] :
         {std::pair{delimiter_given_, delimiter_option_.c_str()},
          std::pair{units.has_value(), "--units"}, std::pair{columns.has_value(), "--columns"},
          std::pair{!line.header, "--no-header"}, std::pair{!line.header_out, "--no-header-out"},
          std::pair{line.row_errors_ok, "--row-errors-ok"}, std::pair{line.quiet, "--quiet"},
          std::pair{map.has_value(), "--map"}, std::pair{na_values.has_value(), "--na-values"},
          std::pair{no_default_na, "--no-default-na"}, std::pair{results.has_value(), "--results"},
          std::pair{status_column.has_value(), "--status-column"},
          std::pair{summary.has_value(), "--summary"}, std::pair{jobs_given_, "--jobs"},
          std::pair{line.header_only, "--header-only"}}) {
      if (given) return fail(std::string(option) + " is a batch option: add --batch");
    }
    check_one_shot_inputs();
  }

 private:
  bool error_free() const { return out_.error.empty(); }

  bool read_jobs(std::string_view text) {
    if (text.empty() || text.size() > 4) return false;
    std::size_t jobs = 0;
    for (const char c : text) {
      if (c < '0' || c > '9') return false;
      jobs = jobs * 10 + static_cast<std::size_t>(c - '0');
    }
    if (jobs > MAX_JOBS) return false;
    out_.line.jobs = jobs;
    return true;
  }
  void fail(const std::string& message) {
    if (error_free()) out_.error = prefix_ + message;
  }

  const InputSpec* option_input(std::string_view name) const {
    if (!starts_with(name, "--")) return nullptr;
    for (const InputSpec& input : out_.line.command->inputs) {
      if (name == option_name(input)) return &input;
    }
    return nullptr;
  }

  void read_units(std::string_view list) {
    const CalculatorSpec& command = *out_.line.command;
    for (const std::string_view item : split(list, ',')) {
      const std::size_t equals = item.find('=');
      if (equals == std::string_view::npos) {
        return fail("--units '" + std::string(item) + "': write NAME=UNIT, as in --units " +
                    column_name(command.inputs[0]) + "=F");
      }
      const InputSpec* input = input_named(command, item.substr(0, equals));
      if (input == nullptr) {
        return fail("--units: no reading '" + std::string(item.substr(0, equals)) +
                    "'; the readings are " + input_names(command));
      }
      const std::optional<Unit> unit = unit_named(item.substr(equals + 1), input->quantity);
      if (!unit) {
        return fail("--units: '" + std::string(item.substr(equals + 1)) + "' is not a unit of " +
                    column_name(*input) + "; its units are " + unit_list(input->quantity));
      }
      out_.line.units[static_cast<std::size_t>(input - command.inputs.data())] = *unit;
    }
  }

  // In batch a reading option gives every row's reading of that input.
  void read_constants() {
    CommandLine& line = out_.line;
    for (std::size_t k = 0; k < line.command->inputs.size() && error_free(); ++k) {
      if (!line.values[k]) continue;
      const InputSpec& input = line.command->inputs[k];
      const Reading reading = read_value(*line.values[k], input.quantity, Unit::NONE);
      const std::string problem = value_problem(input, *line.values[k], reading);
      if (!problem.empty()) return fail(problem);
      line.constants[k] = reading;
    }
  }

  void read_map(std::string_view list) {
    const CalculatorSpec& command = *out_.line.command;
    const std::string example = "--map " + column_name(command.inputs[0]) + "=tmpf";
    for (const std::string_view item : split(list, ',')) {
      const std::size_t equals = item.find('=');
      if (equals == std::string_view::npos) {
        return fail("--map '" + std::string(item) + "': write INPUT=COLUMN, as in " + example);
      }
      const std::string_view name = item.substr(0, equals);
      const std::string_view column = item.substr(equals + 1);
      const InputSpec* input = input_named(command, name);
      if (input == nullptr) {
        return fail("--map: no reading '" + std::string(name) + "'; the readings are " +
                    input_names(command));
      }
      if (column.empty()) {
        return fail("--map '" + std::string(item) +
                    "' names no column; write INPUT=COLUMN, as in " + example);
      }
      std::string& target = out_.line.map[static_cast<std::size_t>(input - command.inputs.data())];
      if (!target.empty()) return fail("--map gives " + column_name(*input) + " twice");
      target = std::string(column);
    }
  }

  void read_na_values(std::string_view list) {
    const std::string example = "--na-values -9999,M";
    if (list.empty()) return fail("--na-values needs codes, as in " + example);
    MissingValues check;
    for (const std::string_view code : split(list, ',')) {
      if (!check.add_code(code)) {
        return fail("--na-values has an empty code (an empty cell is always missing); write " +
                    example);
      }
      out_.line.na_values.emplace_back(code);
    }
  }

  void read_results(std::string_view list) {
    const CalculatorSpec& command = *out_.line.command;
    if (list.empty()) {
      return fail("--results needs names, as in --results " + std::string(command.results[0]) +
                  "; the results are " + result_list(command));
    }
    for (const std::string_view item : split(list, ',')) {
      const std::size_t equals = item.find('=');
      ResultChoice choice{std::string(item.substr(0, equals)), ""};
      if (equals != std::string_view::npos) {
        choice.rename = std::string(item.substr(equals + 1));
        if (choice.rename.empty()) {
          return fail("--results '" + std::string(item) + "' gives no new name; write NAME=NEW, " +
                      "as in --results " + std::string(command.results[0]) + "=" +
                      std::string(command.alias) + "_" + std::string(command.results[0]));
        }
      }
      if (choice.name.empty()) {
        return fail("--results has an empty name; the results are " + result_list(command));
      }
      out_.line.results.push_back(std::move(choice));
    }
    const ChosenResults chosen = choose_results(command, out_.line.results);
    if (!chosen.error.empty()) fail(chosen.error);
  }

  void check_one_shot_inputs() {
    const CalculatorSpec& command = *out_.line.command;
    std::string alternatives;
    int alternatives_given = 0;
    for (std::size_t k = 0; k < command.inputs.size(); ++k) {
      const InputSpec& input = command.inputs[k];
      if (input.alternative) {
        alternatives += (alternatives.empty() ? "" : " or ") + option_name(input);
        if (out_.line.values[k]) ++alternatives_given;
        continue;
      }
      if (!out_.line.values[k]) {
        return fail("missing " + option_name(input) + ", as in " + option_name(input) + " " +
                    std::string(value_example(input.quantity)));
      }
    }
    if (!alternatives.empty() && alternatives_given != 1) {
      return fail("give exactly one of " + alternatives);
    }
  }

  std::span<const std::string_view> args_;
  ParsedCommandLine& out_;
  std::string prefix_ = "tarnwick: ";
  bool delimiter_given_ = false;
  bool jobs_given_ = false;
  std::string delimiter_option_;
};

}  // namespace

std::string value_problem(const InputSpec& input, const std::string& text, const Reading& reading) {
  const std::string option = option_name(input);
  const std::string example = option + " " + std::string(value_example(input.quantity));
  switch (reading.status) {
    case ReadingStatus::OK:
      return "";
    case ReadingStatus::EMPTY:
      return option + " needs a value, as in " + example;
    case ReadingStatus::NOT_A_NUMBER:
      return option + " '" + text + "' is not a number with a unit, as in " + example;
    case ReadingStatus::OUT_OF_RANGE:
      return option + " '" + text + "' is beyond the largest number a reading can hold (3.4E+38)";
    case ReadingStatus::UNKNOWN_UNIT:
      return option + " '" + text + "': unknown unit; the units are " + unit_list(input.quantity) +
             ", as in " + example;
    case ReadingStatus::NO_UNIT:
      return option + " '" + text + "' needs a unit: " + unit_list(input.quantity) + ", as in " +
             example;
  }
  return "";
}

ColumnOptions column_options(const CommandLine& line) {
  ColumnOptions options;
  options.units = line.units;
  options.columns = line.map;
  for (std::size_t k = 0; k < line.constants.size(); ++k) {
    if (line.constants[k])
      options.constants[k] = ConstantReading{*line.constants[k], *line.values[k]};
  }
  if (!line.default_na) options.missing.drop_default_tokens();
  for (const std::string& code : line.na_values) options.missing.add_code(code);
  options.results = line.results;
  options.references = line.reference;
  options.status_column = line.status_column;
  return options;
}

ParsedCommandLine parse_command_line(std::span<const std::string_view> args) {
  ParsedCommandLine parsed;
  Parser(args, parsed).run();
  return parsed;
}

}  // namespace tarnwick
