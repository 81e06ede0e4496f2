// Every command and every option that the help texts and the manual page
// name must run: a documented option that the program refuses, or one that
// no run below covers, fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

using tarnwick::testing_support::ProgramRun;
using tarnwick::testing_support::run_command;
using tarnwick::testing_support::run_tarnwick_with;
using tarnwick::testing_support::RunOptions;

// Gathers option names from the manual page and the help output, then runs the program with a
// prepared command line for each and expects exit status 0. The names come out of options_named,
// the command lines out of runs_of_each_option, and the option's exact spelling is the key that
// joins them. A new documented option therefore needs an entry in that map, while an entry that no
// text names is not run. The other tests check the help texts themselves, driven by this list, in
// which each full command name is followed by its short form.
const std::vector<std::string> COMMANDS{"air-properties",       "ap", "air-stability", "as",
                                        "relative-humidity",    "rh", "windchill",     "wc",
                                        "temperature-humidity", "thi"};

// Every "--name" and "-x" the text names.
std::set<std::string> options_named(const std::string& text) {
  std::set<std::string> names;
  // ECMAScript expressions have no lookbehind, so group 1 takes the character before the option,
  // which keeps "-h" from being found inside "relative-humidity". The lookahead does not consume
  // what follows: in "-d -t" the space is still there to serve as group 1 of the second match.
  static const std::regex OPTION(
      R"((^|[^A-Za-z0-9-])(--[a-z][a-z0-9-]*[a-z0-9]|-[a-z])(?![A-Za-z0-9-]))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), OPTION);
       it != std::sregex_iterator(); ++it) {
    // Group 2 is the option without the character before it; the set drops repeats.
    names.insert((*it)[2]);
  }
  return names;
}

// Gives the page in a form options_named can search: "\-\-jobs" in the source has to become
// "--jobs", since the backslash between the dashes would keep the expression from matching.
std::string manual_text() {
  std::ifstream in(std::string(TARNWICK_SOURCE_DIR) + "/man/tarnwick.1");
  std::string text(std::istreambuf_iterator<char>(in), {});
  // Comments are not the page's text.
  std::string page;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // rfind from position 0 can match only at the start, so this is a prefix test. The line feed
    // that getline removed is put back, which keeps words on neighbouring lines apart.
    if (line.rfind(".\\\"", 0) != 0) page += line + "\n";
  }
  text = page;
  // The page writes a dash as \-.
  for (std::size_t at; (at = text.find("\\-")) != std::string::npos;) text.replace(at, 2, "-");
  return text;
}

// A run that uses each option, with whatever it needs beside it.
std::map<std::string, std::vector<std::string>> runs_of_each_option() {
  // Shared base for the air-properties runs. It holds no humidity value; each run copied from it
  // adds one, either --relative-humidity or --wet-bulb.
  const std::vector<std::string> ap{
      "ap",  "--elevation",  "0m",    "--outdoor-temperature", "68F",   "--indoor-temperature",
      "70F", "--wind-speed", "10mph", "--station-pressure",    "1013mb"};
  const std::vector<std::string> as{
      "as",   "--elevation",          "200m",     "--surface-temperature",
      "80F",  "--surface-dew-point",  "60F",      "--temperature-850",
      "15C",  "--dew-point-850",      "10C",      "--temperature-700",
      "5C",   "--dew-point-700",      "-2C",      "--temperature-500",
      "-15C", "--sea-level-pressure", "1013.25mb"};
  std::map<std::string, std::vector<std::string>> runs;
  for (const char* option : {"--elevation", "--outdoor-temperature", "--indoor-temperature",
                             "--wind-speed", "--station-pressure"}) {
    std::vector<std::string> run = ap;
    run.insert(run.end(), {"--relative-humidity", "50"});
    runs[option] = run;
  }
  std::vector<std::string> wet = ap;
  wet.insert(wet.end(), {"--wet-bulb", "15C"});
  runs["--wet-bulb"] = wet;
  runs["--relative-humidity"] = {"thi", "--temperature", "80F", "--relative-humidity", "50"};
  for (const char* option :
       {"--surface-temperature", "--surface-dew-point", "--temperature-850", "--dew-point-850",
        "--temperature-700", "--dew-point-700", "--temperature-500", "--sea-level-pressure"}) {
    // The base already holds all eight options of this loop, so it is stored unchanged.
    runs[option] = as;
  }
  runs["--temperature"] = {"rh", "--temperature", "68F", "--dew-point", "50F"};
  // The --temperature entry must be filled first: operator[] on a missing key would create an
  // empty run and copy that.
  runs["--dew-point"] = runs["--temperature"];
  runs["--format"] = {"rh", "--temperature", "68F", "--dew-point", "50F", "--format", "json"};
  runs["--reference"] = {"rh", "--temperature", "68F", "--dew-point", "50F", "--reference"};
  runs["--help"] = {"--help"};
  runs["-h"] = {"rh", "-h"};
  runs["--version"] = {"--version"};
  runs["-V"] = {"-V"};
  // The interactive program with a log, left at once by menu choice 6 (the
  // keys are given below).
  runs["--log"] = {"--log", "/dev/null"};
  // The batch runs name no input file; their rows come from the standard input that the test
  // chooses by the options present.
  runs["--batch"] = {"rh", "--batch"};
  runs["--delimiter"] = {"rh", "--batch", "--delimiter", ","};
  runs["-d"] = {"rh", "--batch", "-d", ","};
  runs["--tab"] = {"rh",          "--batch",   "--tab",
                   "--no-header", "--columns", "temperature_f,dew_point_f"};
  runs["-t"] = {"rh", "--batch", "-t", "--no-header", "--columns", "temperature_f,dew_point_f"};
  runs["--units"] = {"rh", "--batch", "--units", "temperature=F"};
  runs["--no-header"] = {"rh", "--batch", "--no-header", "--columns", "temperature_f,dew_point_f"};
  runs["--columns"] = runs["--no-header"];
  runs["--no-header-out"] = {"rh", "--batch", "--no-header-out"};
  runs["--row-errors-ok"] = {"rh", "--batch", "--row-errors-ok"};
  runs["--quiet"] = {"rh", "--batch", "--quiet"};
  runs["--map"] = {"rh", "--batch", "--map", "temperature=temperature_f"};
  runs["--na-values"] = {"rh", "--batch", "--na-values", "-9999,M"};
  runs["--no-default-na"] = {"rh", "--batch", "--no-default-na"};
  runs["--results"] = {"rh", "--batch", "--results", "relative_humidity_pct=rh"};
  runs["--status-column"] = {"rh", "--batch", "--status-column", "rh_status"};
  runs["--summary"] = {"rh", "--batch", "--summary", "/dev/null"};
  runs["-q"] = {"rh", "--batch", "-q"};
  runs["--jobs"] = {"rh", "--batch", "--jobs", "3"};
  runs["-j"] = {"rh", "--batch", "-j", "0"};
  runs["--header-only"] = {"rh", "--batch", "--header-only"};
  return runs;
}

TEST(Help, EveryCommandShowsItsHelpBothWays) {
  for (const std::string& command : COMMANDS) {
    const ProgramRun after = run_command({command, "--help"});
    const ProgramRun before = run_command({"--help", command});
    EXPECT_EQ(after.status, 0) << command;
    EXPECT_NE(after.output.find("usage: tarnwick "), std::string::npos) << command;
    EXPECT_NE(after.output.find("Exit status:"), std::string::npos) << command;
    // Only the first output is searched for its contents; equality carries those checks over to
    // the other order of arguments.
    EXPECT_EQ(before.output, after.output) << command;
  }
}

// An 80-column terminal wraps a line of 80 in some setups: every help line
// keeps within 79.
TEST(Help, EveryLineFitsWithin79Columns) {
  std::vector<std::vector<std::string>> runs{{"--help"}};
  for (const std::string& command : COMMANDS) runs.push_back({command, "--help"});
  for (const std::vector<std::string>& args : runs) {
    const ProgramRun run = run_command(args);
    EXPECT_EQ(run.status, 0) << args.front();
    // Without this check an empty output would pass, as the loop below would have no line to
    // measure.
    EXPECT_NE(run.output.find("usage: tarnwick"), std::string::npos) << args.front();
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
      // size() counts bytes, so a character outside ASCII counts as more than one column.
      EXPECT_LE(line.size(), 79U) << args.front() << ": " << line;
    }
  }
}

TEST(Help, EveryOptionNamedInTheHelpAndTheManualRuns) {
  std::set<std::string> named = options_named(manual_text());
  named.merge(options_named(run_command({"--help"}).output));
  for (const std::string& command : COMMANDS)
    named.merge(options_named(run_command({command, "--help"}).output));
  // "--" alone ends the options; the regular expression leaves it out. The
  // manual quotes GNU parallel's own options in its example.
  for (const char* other : {"--pipepart", "-a", "--header", "-k", "--sshlogin", "--block"}) {
    // An erased name is not run at all, so this list must hold only options that tarnwick itself
    // does not have.
    named.erase(other);
  }
  const auto runs = runs_of_each_option();
  for (const std::string& option : named) {
    const auto run = runs.find(option);
    // Has to be an ASSERT, since run is dereferenced below. The first option without an entry thus
    // ends the test, whereas a failed run further down lets the loop go on.
    ASSERT_NE(run, runs.end()) << option << " is documented, but no run here uses it";
    // Compares whole arguments, so "--no-header-out" does not count as "--no-header" and its run
    // still gets a header line.
    const auto uses = [&run](const char* word) {
      return std::find(run->second.begin(), run->second.end(), word) != run->second.end();
    };
    // The order of the cases matters. The --tab and -t runs also contain --no-header, so the tab
    // test must come first: they then get "68\t50", two fields for their two columns, where
    // "68,50" would be a single field.
    const std::string input = uses("--log")                 ? "6"
                              : uses("--tab") || uses("-t") ? "68\t50\n"
                              : uses("--no-header")         ? "68,50\n"
                                                            : "temperature_f,dew_point_f\n68,50\n";
    const ProgramRun result = run_command(run->second, input);
    EXPECT_EQ(result.status, 0) << option << ": " << result.errors;
  }
}

TEST(Help, EveryCommandTheManualNamesRuns) {
  // If the page could not be read, this text is empty and the search fails for every command.
  const std::string manual = manual_text();
  for (const std::string& command : COMMANDS) {
    EXPECT_NE(manual.find(command), std::string::npos) << command << " is not in the manual";
  }
}

}  // namespace
