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
      "--format, --batch, --delimiter (-d), --tab (-t), --units, --no-header, --columns, "
      "--no-header-out, --header-only, --row-errors-ok, --jobs (-j), --quiet, --help";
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

// The input that a column or --units name stands for, without a unit suffix.
const InputSpec* input_named(const CalculatorSpec& command, std::string_view name) {
  const std::string wanted = normal_name(name);
  for (const InputSpec& input : command.inputs) {
    if (column_name(input) == wanted) return &input;
  }
  return nullptr;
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
      for (std::size_t k = 0; k < line.command->inputs.size(); ++k) {
        if (line.values[k]) {
          return fail(option_name(line.command->inputs[k]) +
                      " is a one-shot option; with --batch the readings come from the columns " +
                      input_names(*line.command));
        }
      }
      if (units) read_units(*units);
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
          std::pair{jobs_given_, "--jobs"}, std::pair{line.header_only, "--header-only"}}) {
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

ParsedCommandLine parse_command_line(std::span<const std::string_view> args) {
  ParsedCommandLine parsed;
  Parser(args, parsed).run();
  return parsed;
}

}  // namespace tarnwick
