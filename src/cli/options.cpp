/*
 * Turns the words of a command line into a CommandLine or one error message, and holds the option
 * table that drives both this reading and the help. Parser works in two stages: it first collects
 * raw texts in a Given, whatever their order, then copies them over and checks them for batch or
 * for a single calculation. The first error recorded stands and later ones are dropped, so the
 * order of the checks decides what the user is told. Afterwards column_options hands the parsed
 * batch settings on in the form that the column code takes.
 */
#include "cli/options.h"

#include <algorithm>

#include "cli/option_table.h"

namespace tarnwick {
namespace {

using namespace std::string_view_literals;

// substr stops at the end of a shorter text, which then compares unequal: "-" does not start with
// "--".
bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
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

// n separators give n + 1 parts, empty ones included: "a,,b" gives "a", "" and "b", and an empty
// list gives one empty part. Callers have to refuse empty parts themselves. The parts are views
// into `list`.
std::vector<std::string_view> split(std::string_view list, char separator) {
  std::vector<std::string_view> parts;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = list.find(separator, begin);
    // For the last part `end` is npos; the length is then larger than what is left, and substr
    // stops at the end of the list.
    parts.push_back(list.substr(begin, end - begin));
    if (end == std::string_view::npos) return parts;
    begin = end + 1;
  }
}

std::optional<Format> format_named(std::string_view name) {
  if (name == "text") return Format::TEXT;
  if (name == "csv") return Format::CSV;
  if (name == "json") return Format::JSON;
  return std::nullopt;
}

// Like the other checks in the table, returns an empty text for a sound value and the message
// otherwise. It relies on format_named, which take_given calls again for the value itself, so the
// two cannot disagree.
std::string check_format(const std::string& text) {
  if (format_named(text)) return "";
  return "--format '" + text + "': the formats are text, csv and json";
}

// The size is in bytes, so a character that takes several bytes in UTF-8 is refused. The quote and
// the line ends have their own meaning in CSV and cannot part the fields too. The tab that --tab
// implies passes here like a typed value.
std::string check_delimiter(const std::string& text) {
  if (text.size() == 1 && text[0] != '"' && text[0] != '\n' && text[0] != '\r') return "";
  return "the delimiter is one character other than a quote or a line end, as in -d ';'";
}

// --jobs: a count of threads, or 0 for one on each CPU.
std::optional<std::size_t> jobs_named(std::string_view text) {
  // Four digits at most keep the sum below 10000, so it cannot overflow before it is compared with
  // MAX_JOBS. Leading zeros count as digits: "0004" is 4, "00004" is refused, and so are signs and
  // blanks.
  if (text.empty() || text.size() > 4) return std::nullopt;
  std::size_t jobs = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    jobs = jobs * 10 + static_cast<std::size_t>(c - '0');
  }
  if (jobs > MAX_JOBS) return std::nullopt;
  return jobs;
}

std::string check_jobs(const std::string& text) {
  if (jobs_named(text)) return "";
  return "--jobs '" + text + "': the threads to calculate with, from 1 to " +
         std::to_string(MAX_JOBS) + ", or 0 for one on each CPU, as in --jobs 4";
}

using G = Given;
using enum HelpSection;

// One line for each value of --format on a single calculation; the option's own help line in the
// table describes its batch use. These arrays need static storage, because the rows keep spans
// that point to them.
constexpr HelpLine FORMAT_LINES[] = {
    {.section = OUTPUT,
     .value = "text",
     .text = "the report as the calculator writes it (default)"},
    {.section = OUTPUT, .value = "csv", .text = "a header and one row of the batch columns"},
    {.section = OUTPUT, .value = "json", .text = "one object: command, inputs, results, status"},
};
constexpr HelpLine BATCH_USAGE[] = {{.section = USAGE, .value = "[BATCH OPTIONS] [--] [FILE|-]"}};

// In the order the list of options names them; the help writes each line
// in its section, in this order within it.
constexpr std::array OPTIONS{
    OptionRow{.name = "--format",
              .takes = Takes::VALUE,
              .value = &G::format,
              .check = check_format,
              .help = {.section = BATCH_RUN,
                       .value = "csv|json",
                       .text = "CSV (the default) or JSON Lines"},
              .more_help = FORMAT_LINES},
    OptionRow{.name = "--batch",
              .flag = &G::batch,
              .help = {.section = BATCH_READINGS,
                       .value = "[FILE|-]",
                       .text = "read FILE (gzip data too, as FILE.gz), or standard input for - "
                               "or none: --batch obs.csv"},
              .more_help = BATCH_USAGE},
    OptionRow{.name = "--delimiter",
              .short_name = "-d",
              .short_listed = true,
              .takes = Takes::VALUE,
              .faces = Faces::BATCH,
              .value = &G::delimiter,
              .check = check_delimiter,
              .twice = "the delimiter",
              .help = {.section = BATCH_READINGS,
                       .value = "C",
                       .text = "the delimiter of input and output (default ,): -d ';'"}},
    OptionRow{.name = "--tab",
              .short_name = "-t",
              .short_listed = true,
              .takes = Takes::IMPLIED,
              .faces = Faces::BATCH,
              .value = &G::delimiter,
              .check = check_delimiter,
              .implied = "\t",
              .twice = "the delimiter",
              .help = {.section = BATCH_READINGS, .text = "tab-delimited input and output"}},
    OptionRow{.name = "--map",
              .takes = Takes::VALUE,
              .faces = Faces::BATCH,
              .value = &G::map,
              .help = {.section = BATCH_READINGS,
                       .value = "INPUT=COLUMN,...",
                       .text = "the column of an input, by its name in the file: "
                               "--map {temperature}=tmpf"}},
    OptionRow{.name = "--units",
              .takes = Takes::VALUE,
              .faces = Faces::BATCH,
              .value = &G::units,
              .help = {.section = BATCH_READINGS,
                       .value = "NAME=UNIT,...",
                       .text = "the unit of a column whose name and cells carry none: "
                               "--units {temperature}={unit}"}},
    OptionRow{.name = "--na-values",
              .takes = Takes::VALUE,
              .faces = Faces::BATCH,
              .value = &G::na_values,
              .help = {.section = BATCH_COLUMNS,
                       .value = "CODE,...",
                       .text = "more cells that stand for a missing value, beside the empty cell "
                               "and pandas' NA, NaN, NULL, ...: --na-values -9999,M"}},
    OptionRow{.name = "--no-default-na",
              .faces = Faces::BATCH,
              .flag = &G::no_default_na,
              .help = {.section = BATCH_COLUMNS,
                       .text = "only the empty cell and the --na-values codes are missing"}},
    OptionRow{.name = "--results",
              .takes = Takes::VALUE,
              .faces = Faces::BATCH,
              .value = &G::results,
              .help = {.section = BATCH_COLUMNS,
                       .value = "NAME[=NEW],...",
                       .text = "only these results, in this order, renamed where NEW is given: "
                               "--results {result}={renamed}"}},
    OptionRow{.name = "--reference",
              .flag = &G::reference,
              .help = {.section = OUTPUT,
                       .text = "today's references after the results (also in batch): in text "
                               "a block after the report"}},
    OptionRow{.name = "--status-column",
              .takes = Takes::VALUE,
              .faces = Faces::BATCH,
              .value = &G::status_column,
              .help = {.section = BATCH_COLUMNS,
                       .value = "NAME",
                       .text = "the status column's name (default status): "
                               "--status-column {alias}_status"}},
    OptionRow{.name = "--summary",
              .takes = Takes::VALUE,
              .faces = Faces::BATCH,
              .value = &G::summary,
              .help = {.section = BATCH_COLUMNS,
                       .value = "FILE",
                       .text = "the run's counts as one JSON object at the end: "
                               "--summary run.json"}},
    OptionRow{.name = "--no-header",
              .faces = Faces::BATCH,
              .flag = &G::no_header,
              .help = {.section = BATCH_COLUMNS,
                       .text = "the input has no header line; name its columns with --columns"}},
    OptionRow{.name = "--columns",
              .takes = Takes::VALUE,
              .faces = Faces::BATCH,
              .value = &G::columns,
              .help = {.section = BATCH_COLUMNS,
                       .value = "NAME,...",
                       .text = "the columns of input without a header: --columns {columns}"}},
    OptionRow{.name = "--no-header-out",
              .faces = Faces::BATCH,
              .flag = &G::no_header_out,
              .help = {.section = BATCH_COLUMNS, .text = "write no header line"}},
    OptionRow{.name = "--header-only",
              .faces = Faces::BATCH,
              .flag = &G::header_only,
              .help = {.section = BATCH_COLUMNS,
                       .text = "write only the header line that the run would write, and stop"}},
    OptionRow{.name = "--row-errors-ok",
              .faces = Faces::BATCH,
              .flag = &G::row_errors_ok,
              .help = {.section = BATCH_RUN, .text = "exit 0 even when rows had problems"}},
    OptionRow{.name = "--jobs",
              .short_name = "-j",
              .short_listed = true,
              .takes = Takes::VALUE,
              .faces = Faces::BATCH,
              .value = &G::jobs,
              .check = check_jobs,
              .help = {.section = BATCH_RUN,
                       .value = "N",
                       .text = "calculate on N threads (0: one for each CPU), with the output "
                               "and messages of one: --jobs 4"}},
    OptionRow{.name = "--quiet",
              .short_name = "-q",
              .faces = Faces::BATCH,
              .flag = &G::quiet,
              .help = {.section = BATCH_RUN, .text = "no progress line on a terminal"}},
    OptionRow{.name = "--help",
              .short_name = "-h",
              .takes = Takes::ANY_TIMES,
              .flag = &G::help,
              .help = {.section = USAGE}},
};

// Among the batch options given without --batch, the one reported is the
// first of this list.
constexpr std::array BATCH_OPTIONS_REPORTED{
    "--delimiter"sv,     "--tab"sv,           "--units"sv,         "--columns"sv,
    "--no-header"sv,     "--no-header-out"sv, "--row-errors-ok"sv, "--quiet"sv,
    "--map"sv,           "--na-values"sv,     "--no-default-na"sv, "--results"sv,
    "--status-column"sv, "--summary"sv,       "--header-only"sv,   "--jobs"sv};

// Each row's place in that list, by its place in the table (the rows of
// every face last); the list names each batch option of the table once.
constexpr std::array<std::size_t, OPTIONS.size()> report_order() {
  // Runs while compiling, as the constexpr REPORT_ORDER below demands: a throw that is reached
  // makes the initializer no constant, so the build stops there. A new batch option must therefore
  // be added to the list above as well as to the table.
  std::array<std::size_t, OPTIONS.size()> order{};
  std::size_t named = 0;
  for (std::size_t r = 0; r < OPTIONS.size(); ++r) {
    // The list's size ranks behind each of its places and also marks a row as not found. With 16
    // names --delimiter gets 0, --map 8 and --jobs 15, while --format, which every face takes,
    // keeps 16.
    order[r] = BATCH_OPTIONS_REPORTED.size();
    for (std::size_t n = 0; n < BATCH_OPTIONS_REPORTED.size(); ++n) {
      if (BATCH_OPTIONS_REPORTED[n] != OPTIONS[r].name) continue;
      if (OPTIONS[r].faces != Faces::BATCH) throw "a reported option that every face takes";
      order[r] = n;
      ++named;
    }
    if (OPTIONS[r].faces == Faces::BATCH && order[r] == BATCH_OPTIONS_REPORTED.size()) {
      throw "a batch option missing from the list";
    }
  }
  if (named != BATCH_OPTIONS_REPORTED.size()) throw "a name in the list twice, or no option";
  return order;
}
constexpr std::array<std::size_t, OPTIONS.size()> REPORT_ORDER = report_order();

// Every row has its line of the help: a usage line, or words beside its form.
constexpr bool every_option_helped() {
  for (const OptionRow& row : OPTIONS) {
    if (row.help.section != USAGE && row.help.text.empty()) return false;
    // A VALUE option must also show what follows its name, either in its own line or in its
    // more_help lines.
    if (row.takes == Takes::VALUE && row.help.section != USAGE && row.help.value.empty() &&
        row.more_help.empty()) {
      return false;
    }
  }
  return true;
}
static_assert(every_option_helped());

// Gives the place by pointer distance, so `row` has to be the element of OPTIONS itself and not a
// copy; loops that lead here take their rows by reference.
std::size_t index_of(const OptionRow& row) {
  return static_cast<std::size_t>(&row - OPTIONS.data());
}

// A table option as the command line spelled it.
struct Spelling {
  // Null in a slot of the parser's `spelled_` means that the option was not given.
  const OptionRow* row = nullptr;
  bool short_form = false;
};

// A listed short form is named as given; another only by its long form.
std::string_view spelled(const Spelling& spelling) {
  // Needs a row that is not null. Messages thus say "-j" for a typed -j, but "--quiet" for a typed
  // -q, whose row is not marked short_listed.
  const OptionRow& row = *spelling.row;
  return spelling.short_form && row.short_listed ? row.short_name : row.name;
}

// A word that starts with '-', its name apart from any "=VALUE".
struct Word {
  std::string_view name;
  // Present but empty for "--map=", absent for "--map": in the first case the value is the empty
  // text, in the second the next word is read.
  std::optional<std::string_view> inline_value;
};

// Cuts long options alone, and at the first '=': "--map=temperature=tmpf" has the value
// "temperature=tmpf". A short word stays whole, so that "-d=" reaches find_option intact and gives
// the delimiter "=".
Word word_of(std::string_view arg) {
  Word word{arg, std::nullopt};
  if (starts_with(arg, "--")) {
    const std::size_t equals = arg.find('=');
    if (equals != std::string_view::npos) {
      word.name = arg.substr(0, equals);
      word.inline_value = arg.substr(equals + 1);
    }
  }
  return word;
}

// Reads one command line, in one call of run. The error text in `out_` doubles as the state: the
// loops and later stages go on while it is empty, and fail writes it once.
class Parser {
 public:
  Parser(std::span<const std::string_view> args, ParsedCommandLine& out) : args_(args), out_(out) {}

  void run() {
    CommandLine& line = out_.line;
    std::size_t i = 0;
    // `--help COMMAND`, as `COMMAND --help`.
    if (i < args_.size() && is_help(args_[i])) {
      given_.help = true;
      ++i;
    }
    // `i` may already be at the end, so it is tested before args_[i] is read. Without a command
    // the error is set even after --help; line.help tells the caller that help was asked for.
    if (i == args_.size() || !(line.command = find_calculator(args_[i]))) {
      line.help = given_.help;
      std::string names;
      for (const CalculatorSpec& calculator : all_calculators()) {
        names += (names.empty() ? "" : ", ") + std::string(calculator.name) + " (" +
                 std::string(calculator.alias) + ")";
      }
      fail("unknown command; the commands are " + names);
      return;
    }
    // From here on messages name the command too; earlier ones begin with "tarnwick: " alone.
    prefix_ = "tarnwick " + std::string(line.command->name) + ": ";
    read_words(i + 1);
    // Runs even after an error, so that line.help and the other settings reflect what was read up
    // to there. With --help the checks below are skipped, so a missing reading is no error then.
    take_given();
    if (!error_free() || line.help) return;

    // This can be judged only after all words are read, since --batch may stand behind the FILE.
    if (given_.file && !line.batch) {
      return fail("'" + *given_.file + "' is not an option; a FILE goes after --batch");
    }
    if (line.batch) return read_batch_options();
    if (const Spelling* stray = first_batch_option()) {
      return fail(std::string(spelled(*stray)) + " is a batch option: add --batch");
    }
    check_one_shot_inputs();
  }

 private:
  // Each word after the command: an option (from the table, or a reading's),
  // its value, or the FILE.
  void read_words(std::size_t i) {
    bool options_ended = false;
    for (; i < args_.size() && error_free(); ++i) {
      const std::string_view arg = args_[i];
      // A lone "-" counts as the FILE, and after "--" so does any word, even one that starts with
      // '-' or a second "--".
      if (options_ended || arg == "-" || !starts_with(arg, "-")) {
        if (given_.file) {
          return fail("more than one FILE: '" + *given_.file + "' and '" + std::string(arg) + "'");
        }
        given_.file = std::string(arg);
        continue;
      }
      if (arg == "--") {
        options_ended = true;
        continue;
      }
      Word word = word_of(arg);
      if (const auto found = find_option(word)) {
        take_option(*found, word, i);
      } else if (const InputSpec* input = option_input(word.name)) {
        const CommandLine& line = out_.line;
        // `input` points into the command's own inputs, so its distance from their start is the
        // index shared by `values`, `units`, `map` and `constants`.
        std::optional<std::string>& target =
            given_.values[static_cast<std::size_t>(input - line.command->inputs.data())];
        if (target) return fail(option_name(*input) + " given twice");
        // value moves `i` on when it takes the next word, so the loop does not read that word
        // again as an option or FILE. On failure it returns nothing and the recorded error ends
        // the loop.
        target = value(word, i, word.name);
      } else {
        return fail("unknown option '" + std::string(word.name) + "'; the options are " +
                    valid_options());
      }
    }
  }

  // The row for a word, and how it was spelled; a short form with a value
  // also takes it as the rest of its word ("-d;", "-j16").
  std::optional<Spelling> find_option(Word& word) const {
    // Exact names are tried before the joined form within each row. Only VALUE options may be
    // joined: "-j16" is rewritten in `word` to the name "-j" with the value "16", but "-qt"
    // matches no row, as flags cannot be run together.
    for (const OptionRow& row : OPTIONS) {
      if (word.name == row.name) return Spelling{&row, false};
      if (row.short_name.empty()) continue;
      if (word.name == row.short_name) return Spelling{&row, true};
      if (row.takes == Takes::VALUE && word.name.size() > row.short_name.size() &&
          starts_with(word.name, row.short_name)) {
        word.inline_value = word.name.substr(row.short_name.size());
        word.name = row.short_name;
        return Spelling{&row, true};
      }
    }
    return std::nullopt;
  }

  // Stores what one table option gives in the Given member that its row points to. `i` is passed
  // on to value, which may consume the next word. ANY_TIMES options leave no entry in `spelled_`;
  // the others record theirs for first_batch_option.
  void take_option(const Spelling& spelling, const Word& word, std::size_t& i) {
    const OptionRow& row = *spelling.row;
    const std::string name(word.name);
    if (row.takes == Takes::ANY_TIMES) {
      given_.*row.flag = true;
      return;
    }
    if (row.takes == Takes::FLAG) {
      if (word.inline_value) return fail(name + " takes no value");
      if (given_.*row.flag) return fail(name + " given twice");
      given_.*row.flag = true;
      spelled_[index_of(row)] = spelling;
      return;
    }
    // --delimiter and --tab point to the same member, so giving one after the other is found here
    // as "the delimiter given twice".
    std::optional<std::string>& target = given_.*row.value;
    const std::string twice =
        std::string(row.twice.empty() ? row.name : row.twice) + " given twice";
    // A value checked where it stands is read before it is found given twice.
    std::optional<std::string> text;
    // The two orders show in the messages: a second --map at the end of the line is reported as
    // given twice, while a second --jobs there is reported as lacking a value.
    if (row.check == nullptr) {
      if (target) return fail(twice);
    } else if (row.takes == Takes::IMPLIED) {
      text = std::string(row.implied);
    } else if (!(text = value(word, i, row.name))) {
      return;
    }
    if (row.check != nullptr) {
      if (target) return fail(twice);
      // Stored before it is checked, so a value that fails the check stays in `given_`; take_given
      // copes with that.
      target = std::move(text);
      spelled_[index_of(row)] = spelling;
      const std::string problem = row.check(*target);
      if (!problem.empty()) fail(problem);
      return;
    }
    target = value(word, i, row.name);
    spelled_[index_of(row)] = spelling;
  }

  // The word's value: after its '=', or the next word unless that is one of
  // the command's options ("--temperature --dew-point 50F" lacks a value).
  // Joined by '=' a value is taken as it is: --na-values=-d.
  std::optional<std::string> value(const Word& word, std::size_t& i, std::string_view long_name) {
    if (word.inline_value) return std::string(*word.inline_value);
    const std::string needs = std::string(word.name) + " needs a value";
    // Tested before args_[i + 1] is read; the option was the last word.
    if (i + 1 == args_.size()) {
      fail(needs);
      return std::nullopt;
    }
    const std::string_view next = args_[i + 1];
    // Words that merely start with '-' are still taken: in "--na-values -9999,M" the code names no
    // option and becomes the value.
    if (const std::optional<std::string_view> option = option_read_as(next)) {
      std::string message = needs + ", not the option " + std::string(next);
      // A short form with its value joined may be meant as a value: "-dash".
      if (!starts_with(next, "--") && next != *option) {
        message += " (" + std::string(long_name) + "=" + std::string(next) + " takes it as one)";
      }
      fail(message);
      return std::nullopt;
    }
    return std::string(args_[++i]);
  }

  // The option that `arg` is read as where an option may stand: its name,
  // the short form for one with its value joined ("-j4"); none for "-",
  // "--", a negative number or another command's option.
  std::optional<std::string_view> option_read_as(std::string_view arg) const {
    // The word is a local copy, because find_option rewrites it. The returned name is a view into
    // `arg` or into the static table, so it outlives the copy.
    if (arg == "-" || arg == "--" || !starts_with(arg, "-")) return std::nullopt;
    Word word = word_of(arg);
    if (find_option(word) || option_input(word.name)) return word.name;
    return std::nullopt;
  }

  // What every face takes as given.
  void take_given() {
    CommandLine& line = out_.line;
    line.help = given_.help;
    line.batch = given_.batch;
    line.reference = given_.reference;
    line.row_errors_ok = given_.row_errors_ok;
    line.quiet = given_.quiet;
    line.header = !given_.no_header;
    line.header_out = !given_.no_header_out;
    line.header_only = given_.header_only;
    // The value is read again here; one that failed its check gives nothing, so the line keeps its
    // default and the error already recorded stands.
    if (given_.jobs) {
      if (const std::optional<std::size_t> jobs = jobs_named(*given_.jobs)) line.jobs = *jobs;
    }
    if (given_.format) {
      if (const std::optional<Format> format = format_named(*given_.format)) line.format = *format;
    }
    if (given_.delimiter && given_.delimiter->size() == 1) line.delimiter = (*given_.delimiter)[0];
    line.values = given_.values;
  }

  // The batch options given without --batch: the first in the order they
  // are reported.
  const Spelling* first_batch_option() const {
    const Spelling* first = nullptr;
    for (const Spelling& spelling : spelled_) {
      if (spelling.row == nullptr || spelling.row->faces != Faces::BATCH) continue;
      // `spelled_` is in table order, not in the order typed, and the rank decides. For "--jobs 4
      // --quiet" the ranks are 15 and 7, so --quiet is the one reported.
      if (first == nullptr ||
          REPORT_ORDER[index_of(*spelling.row)] < REPORT_ORDER[index_of(*first->row)]) {
        first = &spelling;
      }
    }
    return first;
  }

  // Runs after take_given, from which it takes the format, the header flags and the readings'
  // texts. The readers called below do not stop one another; as the first message stands, their
  // order decides which of several problems is reported.
  void read_batch_options() {
    CommandLine& line = out_.line;
    if (given_.file) line.file = *given_.file;
    // Batch writes CSV unless told otherwise, so TEXT on the next line can only come from a typed
    // --format text.
    if (!given_.format) line.format = Format::CSV;
    if (line.format == Format::TEXT) return fail("--batch writes csv or json, not text");
    if (line.header_only && line.format == Format::JSON) {
      return fail("--header-only writes a CSV header; JSON Lines have none");
    }
    if (line.header_only && !line.header_out) {
      return fail("--header-only writes the header that --no-header-out leaves out: give one");
    }
    read_constants();
    if (given_.units) read_units(*given_.units);
    if (given_.map) read_map(*given_.map);
    if (given_.na_values) read_na_values(*given_.na_values);
    line.default_na = !given_.no_default_na;
    if (given_.results) read_results(*given_.results);
    if (given_.status_column) {
      if (given_.status_column->empty()) {
        return fail("--status-column needs a name, as in --status-column " +
                    std::string(line.command->alias) + "_status");
      }
      line.status_column = *given_.status_column;
    }
    if (given_.summary) {
      if (given_.summary->empty()) return fail("--summary needs a FILE, as in --summary run.json");
      line.summary = *given_.summary;
    }
    if (!error_free()) return;
    if (given_.columns) {
      // Header and --columns exclude each other, and one of them is needed: the names come either
      // from the file's first line or from this list.
      if (line.header)
        return fail("--columns names the columns of input without a header: add --no-header");
      for (const std::string_view column : split(*given_.columns, ',')) {
        if (column.empty()) return fail("--columns has an empty name");
        line.columns.emplace_back(column);
      }
    } else if (!line.header) {
      return fail("--no-header needs --columns, as in --columns " + input_names(*line.command));
    }
  }

  std::string valid_options() const {
    std::string list;
    for (const InputSpec& input : out_.line.command->inputs) list += option_name(input) + ", ";
    for (const OptionRow& row : OPTIONS) {
      // The first row needs no comma of its own, since each reading's option before it already
      // ends with one.
      if (&row != OPTIONS.data()) list += ", ";
      list += row.name;
      if (row.short_listed) list += " (" + std::string(row.short_name) + ")";
    }
    return list;
  }

  // Finds the spellings through the row whose flag is Given::help, so they stand in the table
  // alone. The match is exact: in front of the command "--help=1" is not help and is looked up as
  // a command name.
  static bool is_help(std::string_view word) {
    return std::any_of(OPTIONS.begin(), OPTIONS.end(), [word](const OptionRow& row) {
      return row.flag == &G::help && (word == row.name || word == row.short_name);
    });
  }

  bool error_free() const { return out_.error.empty(); }
  // Later messages are dropped, so a caller need not test for an earlier error before it reports
  // its own. It does not leave the calling method; callers return themselves.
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

  // Stores a unit for each input named in the list and stops at the first bad item. An item
  // without '=', an unknown reading, a unit that does not belong to the reading's quantity and a
  // reading named twice are each refused with their own message.
  void read_units(std::string_view list) {
    const CalculatorSpec& command = *out_.line.command;
    std::array<std::string_view, MAX_INPUTS> items{};  // the item that gave each unit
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
      const auto k = static_cast<std::size_t>(input - command.inputs.data());
      // An item that gets this far contains an '=', so it is never empty; an empty entry therefore
      // means that the input has not been named yet.
      if (!items[k].empty()) return fail(given_twice("--units", *input, items[k], item));
      items[k] = item;
      out_.line.units[k] = *unit;
    }
  }

  // "--units gives temperature twice, as 'temperature=F' and 'Temperature=C'".
  static std::string given_twice(std::string_view option, const InputSpec& input,
                                 std::string_view first, std::string_view second) {
    return std::string(option) + " gives " + column_name(input) + " twice, as '" +
           std::string(first) + "' and '" + std::string(second) + "'";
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
    std::array<std::string_view, MAX_INPUTS> items{};  // the item that named each column
    for (const std::string_view item : split(list, ',')) {
      // Cut at the first '=', so a column's name may contain one: "temperature=a=b" maps to the
      // column "a=b". A comma cannot be part of the name, because the list is split at commas
      // first.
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
      const auto k = static_cast<std::size_t>(input - command.inputs.data());
      if (!items[k].empty()) return fail(given_twice("--map", *input, items[k], item));
      items[k] = item;
      out_.line.map[k] = std::string(column);
    }
  }

  void read_na_values(std::string_view list) {
    const std::string example = "--na-values -9999,M";
    // Tested apart, because split would turn an empty list into one empty code and the message
    // below would then be misleading.
    if (list.empty()) return fail("--na-values needs codes, as in " + example);
    for (const std::string_view code : split(list, ',')) {
      if (MissingValues::is_empty_code(code)) {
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
      // Without '=' substr takes the whole item and the rename stays empty, which stands for
      // keeping the name. "NAME=" is refused below, so an empty rename cannot come from the user.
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
    // The whole list is judged together once it has been read; the chosen columns are not kept
    // here, only the error matters.
    const ChosenResults chosen = choose_results(command, out_.line.results);
    if (!chosen.error.empty()) fail(chosen.error);
  }

  // A plain input is required, while of the alternatives exactly one must be given: none and two
  // are refused alike. The count is judged after the loop, so a missing plain input is reported
  // first.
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

  // Views of the caller's words, which must last while the parser runs; what goes into the result
  // is copied into strings.
  std::span<const std::string_view> args_;
  ParsedCommandLine& out_;
  std::string prefix_ = "tarnwick: ";
  Given given_;
  // Indexed by index_of, one slot for each row of the table.
  std::array<Spelling, OPTIONS.size()> spelled_{};  // the table options given
};

}  // namespace

// Returns an empty text when the reading is sound. Both run_one_shot and the batch constants use
// it. `text` is quoted as typed; run_one_shot escapes the control characters before it prints the
// message.
std::string value_problem(const InputSpec& input, const std::string& text, const Reading& reading) {
  const std::string option = option_name(input);
  const std::string example = option + " " + std::string(value_example(input.quantity));
  switch (reading.status) {
    case ProblemKind::NONE:
      return "";
    case ProblemKind::MISSING:
      return option + " needs a value, as in " + example;
    case ProblemKind::NOT_A_NUMBER:
      return option + " '" + text + "' is not a number with a unit, as in " + example;
    case ProblemKind::OUT_OF_RANGE:
      return option + " '" + text + "' is beyond the largest number a reading can hold (3.4E+38)";
    case ProblemKind::UNKNOWN_UNIT:
      return option + " '" + text + "': unknown unit; the units are " + unit_list(input.quantity) +
             ", as in " + example;
    case ProblemKind::NO_UNIT:
      return option + " '" + text + "' needs a unit: " + unit_list(input.quantity) + ", as in " +
             example;
    default:  // no reading has the problems of a row
      break;
  }
  return "";
}

ColumnOptions column_options(const CommandLine& line) {
  ColumnOptions options;
  options.units = line.units;
  options.columns = line.map;
  for (std::size_t k = 0; k < line.constants.size(); ++k) {
    // A constant is set only where read_constants found a text in `values`, so the text can be
    // taken here without a test of its own.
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

// OPTIONS has static storage, so the span and its rows stay valid for the whole run.
std::span<const OptionRow> option_table() { return OPTIONS; }

// An empty `error` in the result means success. Help may be set together with an error, as for
// "--help" without a command, so a caller has to look at both.
ParsedCommandLine parse_command_line(std::span<const std::string_view> args) {
  ParsedCommandLine parsed;
  Parser(args, parsed).run();
  return parsed;
}

}  // namespace tarnwick
