// README.md shows the program's own transcript output: the main menu as it
// is painted, and a worked example of each calculator. Each such block is
// marked in the README by a comment naming the keys typed:
//
//   <!-- main menu: printf '6' | ./build/default/tarnwick -->     the menu screen's 25 rows
//   <!-- calculator: printf '...' | ./build/default/tarnwick -->  the rows between the menus
//
// and the command line's examples, each marked by the command run:
//
//   <!-- input -->                                     a block given to the next command
//   <!-- command: ./build/default/tarnwick ARGS -->    its standard output
//
// The commands name the program by its build path, so that they work right
// after set-up.
//
// These tests run the built program on those keys and compare, so that the
// README cannot drift from what the program prints. Likewise the table of
// differences from the reference formulas, in the README and in the manual
// page's NOTES, is compared with what compare_references prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

using tarnwick::testing_support::ProgramRun;
using tarnwick::testing_support::run_tarnwick;
using tarnwick::testing_support::run_tarnwick_with;
using tarnwick::testing_support::RunOptions;

constexpr int SCREEN_ROWS = 25;
// A transcript starts with the title screen and the menu, 25 rows each, and
// the row on which the menu digit was echoed.
constexpr std::size_t BEFORE_FIRST_CHOICE = 2 * SCREEN_ROWS + 1;
// A run that ends with "n6" returns to the menu (25 rows) and echoes the 6.
constexpr std::size_t AFTER_LAST_RUN = SCREEN_ROWS + 1;

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The bytes a printf format gives, for the escapes the README uses.
std::optional<std::string> printf_bytes(const std::string& format) {
  std::string bytes;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '\\') {
      bytes += format[i];
      continue;
    }
    if (++i == format.size()) return std::nullopt;
    switch (format[i]) {
      case 'n':
        bytes += '\n';
        break;
      case '\\':
        bytes += '\\';
        break;
      default:
        return std::nullopt;
    }
  }
  return bytes;
}

struct CheckedBlock {
  std::string kind;             // "main menu" or "calculator"
  std::string keys;             // the printf format, as the README writes it
  std::size_t line;             // of the marker, counted from 1
  bool installed_name = false;  // piped into plain `tarnwick`, which set-up does not provide
  std::vector<std::string> text;
};

std::vector<std::string> source_lines(const std::string& name) {
  std::ifstream in(std::string(TARNWICK_SOURCE_DIR) + "/" + name);
  return split_lines(std::string(std::istreambuf_iterator<char>(in), {}));
}

std::vector<std::string> readme_lines() { return source_lines("README.md"); }

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Every marked block: the marker, then the next fenced code block.
std::vector<CheckedBlock> checked_blocks(const std::vector<std::string>& lines) {
  static const std::string OPEN = "<!-- ";
  static const std::string KEYS = ": printf '";
  static const std::string CLOSE = "' | ./build/default/tarnwick -->";
  // Still read, so that such a block is reported rather than skipped.
  static const std::string INSTALLED_CLOSE = "' | tarnwick -->";
  std::vector<CheckedBlock> blocks;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& marker = lines[i];
    const std::size_t keys_at = marker.find(KEYS);
    if (marker.rfind(OPEN, 0) != 0 || keys_at == std::string::npos) continue;
    const bool installed_name = ends_with(marker, INSTALLED_CLOSE);
    if (!installed_name && !ends_with(marker, CLOSE)) continue;
    const std::size_t close_size = installed_name ? INSTALLED_CLOSE.size() : CLOSE.size();
    if (marker.size() < keys_at + KEYS.size() + close_size) continue;
    CheckedBlock block;
    block.kind = marker.substr(OPEN.size(), keys_at - OPEN.size());
    block.keys =
        marker.substr(keys_at + KEYS.size(), marker.size() - close_size - keys_at - KEYS.size());
    block.line = i + 1;
    block.installed_name = installed_name;
    std::size_t j = i + 1;
    while (j < lines.size() && lines[j].empty()) ++j;
    if (j < lines.size() && lines[j].rfind("```", 0) == 0) {
      for (++j; j < lines.size() && lines[j].rfind("```", 0) != 0; ++j)
        block.text.push_back(lines[j]);
    }
    blocks.push_back(block);
    i = j;
  }
  return blocks;
}

// What the program prints for a block's keys, cut as the block's kind says.
std::vector<std::string> expected_text(const CheckedBlock& block, std::string& problem) {
  const std::optional<std::string> keys = printf_bytes(block.keys);
  if (!keys) {
    problem = "an escape other than \\n or \\\\ in the keys";
    return {};
  }
  const ProgramRun program = run_tarnwick(*keys);
  if (program.status != 0) {
    problem = "the program ended with status " + std::to_string(program.status) +
              (program.hung ? " (hung)" : "") + ": " + program.errors;
    return {};
  }
  const std::vector<std::string> lines = program.lines();
  if (block.kind == "main menu") {
    if (lines.size() < 2 * SCREEN_ROWS) {
      problem = "the transcript is shorter than the title and the menu";
      return {};
    }
    return {lines.begin() + SCREEN_ROWS, lines.begin() + 2 * SCREEN_ROWS};
  }
  if (block.kind == "calculator") {
    if (keys->size() < 2 || keys->substr(keys->size() - 2) != "n6" ||
        lines.size() < BEFORE_FIRST_CHOICE + AFTER_LAST_RUN) {
      problem = "a calculator example must end its run with n6, back to the menu and out";
      return {};
    }
    return {lines.begin() + BEFORE_FIRST_CHOICE, lines.end() - AFTER_LAST_RUN};
  }
  problem = "unknown kind of block '" + block.kind + "'";
  return {};
}

TEST(Readme, EveryTranscriptBlockIsWhatTheProgramPrints) {
  const std::vector<CheckedBlock> blocks = checked_blocks(readme_lines());
  ASSERT_FALSE(blocks.empty()) << "README.md shows no transcript blocks";
  for (const CheckedBlock& block : blocks) {
    SCOPED_TRACE("README.md line " + std::to_string(block.line) + ": " + block.kind + ", keys '" +
                 block.keys + "'");
    EXPECT_FALSE(block.installed_name)
        << "pipe the keys into ./build/default/tarnwick, which exists right after set-up";
    std::string problem;
    const std::vector<std::string> expected = expected_text(block, problem);
    ASSERT_EQ(problem, "");
    std::string want;
    for (const std::string& line : expected) want += line + "\n";
    std::string have;
    for (const std::string& line : block.text) have += line + "\n";
    EXPECT_EQ(have, want) << "tools/update_readme.sh rewrites the README's blocks";
  }
}

struct CommandBlock {
  std::vector<std::string> args;
  std::string input;  // the text of the <!-- input --> block before it, if any
  std::size_t line;
  std::string text;
};

// The block after line i (blank lines skipped), as text with line feeds.
std::string block_after(const std::vector<std::string>& lines, std::size_t& i) {
  std::size_t j = i + 1;
  while (j < lines.size() && lines[j].empty()) ++j;
  std::string text;
  if (j < lines.size() && lines[j].rfind("```", 0) == 0) {
    for (++j; j < lines.size() && lines[j].rfind("```", 0) != 0; ++j) text += lines[j] + "\n";
  }
  i = j;
  return text;
}

std::vector<CommandBlock> command_blocks(const std::vector<std::string>& lines) {
  static const std::string OPEN = "<!-- command: ./build/default/tarnwick ";
  static const std::string CLOSE = " -->";
  std::vector<CommandBlock> blocks;
  std::string input;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& marker = lines[i];
    if (marker == "<!-- input -->") {
      input = block_after(lines, i);
      continue;
    }
    if (marker.rfind(OPEN, 0) != 0 || marker.size() < OPEN.size() + CLOSE.size() ||
        marker.compare(marker.size() - CLOSE.size(), CLOSE.size(), CLOSE) != 0) {
      continue;
    }
    CommandBlock block;
    std::istringstream words(
        marker.substr(OPEN.size(), marker.size() - OPEN.size() - CLOSE.size()));
    for (std::string word; words >> word;) block.args.push_back(word);
    block.line = i + 1;
    block.input = input;
    input.clear();
    block.text = block_after(lines, i);
    blocks.push_back(block);
  }
  return blocks;
}

TEST(Readme, EveryCommandBlockIsWhatTheCommandPrints) {
  const std::vector<CommandBlock> blocks = command_blocks(readme_lines());
  ASSERT_FALSE(blocks.empty()) << "README.md shows no command-line examples";
  std::vector<std::string> calculators_shown;
  bool batch = false;
  for (const CommandBlock& block : blocks) {
    SCOPED_TRACE("README.md line " + std::to_string(block.line));
    RunOptions options;
    options.args = block.args;
    const ProgramRun program = run_tarnwick_with(block.input, options);
    ASSERT_FALSE(program.hung);
    ASSERT_TRUE(program.status == 0 || program.status == 1) << program.errors;
    EXPECT_EQ(block.text, program.output) << "tools/update_readme.sh rewrites the README's blocks";
    calculators_shown.push_back(block.args.front());
    batch = batch || std::find(block.args.begin(), block.args.end(), "--batch") != block.args.end();
  }
  for (const char* command : {"ap", "as", "rh", "wc", "thi"}) {
    EXPECT_NE(std::find(calculators_shown.begin(), calculators_shown.end(), command),
              calculators_shown.end())
        << "no example of " << command;
  }
  EXPECT_TRUE(batch) << "no batch example";
}

TEST(Readme, ShowsTheMainMenuAsTheProgramPaintsIt) {
  bool menu = false;
  for (const CheckedBlock& block : checked_blocks(readme_lines())) {
    if (block.kind != "main menu") continue;
    menu = true;
    EXPECT_EQ(block.text.size(), static_cast<std::size_t>(SCREEN_ROWS));
  }
  EXPECT_TRUE(menu) << "README.md has no block marked <!-- main menu: printf '6' | tarnwick -->";
}

// A command of the README that pipes into plain `tarnwick` fails with
// "command not found" until the program is installed.
TEST(Readme, CommandsRunTheProgramFromItsBuildPath) {
  const std::vector<std::string> lines = readme_lines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t at = lines[i].find("| tarnwick");
    EXPECT_EQ(at, std::string::npos)
        << "README.md line " << i + 1 << " pipes into tarnwick; use ./build/default/tarnwick:\n"
        << lines[i];
  }
}

// The README's commands and `make run` start build/<preset>/tarnwick: a build
// that puts the program anywhere else leaves them running an old one, or none.
TEST(Readme, ProgramIsBuiltWhereTheCommandsStartIt) {
  const std::filesystem::path program(TARNWICK_BUILT_BINARY);
  const std::filesystem::path builds = std::filesystem::path(TARNWICK_SOURCE_DIR) / "build";
  if (program.string().rfind(builds.string() + "/", 0) != 0) {
    GTEST_SKIP() << "built outside the source's build/ folder: " << program;
  }
  EXPECT_EQ(program.parent_path().parent_path(), builds) << program;
  EXPECT_EQ(program.filename(), "tarnwick");
}

// What compare_references prints with `flag`, line by line.
std::vector<std::string> reference_table(const std::string& flag, int& status) {
  const std::string command = std::string("'") + TARNWICK_COMPARE_REFERENCES + "' " + flag;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    status = -1;
    return {};
  }
  std::string output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, n);
  status = pclose(pipe);
  return split_lines(output);
}

// The lines between the marker that starts with `begin` and the one that is
// `end`, without the blank lines at either edge; nothing when either is missing.
std::optional<std::vector<std::string>> between(const std::vector<std::string>& lines,
                                                const std::string& begin, const std::string& end) {
  std::size_t first = 0;
  while (first < lines.size() && lines[first].rfind(begin, 0) != 0) ++first;
  std::size_t last = first + 1;
  while (last < lines.size() && lines[last] != end) ++last;
  if (last >= lines.size()) return std::nullopt;
  ++first;
  while (first < last && lines[first].empty()) ++first;
  while (last > first && lines[last - 1].empty()) --last;
  return std::vector<std::string>(lines.begin() + first, lines.begin() + last);
}

struct ReferenceTable {
  const char* file;
  const char* begin;
  const char* end;
  const char* flag;
};

TEST(Readme, ReferenceTablesAreWhatTheComparisonPrints) {
  const ReferenceTable tables[] = {
      {"README.md", "<!-- reference table: begin", "<!-- reference table: end -->", "--markdown"},
      {"man/tarnwick.1", ".\\\" reference table: begin", ".\\\" reference table: end", "--man"},
  };
  for (const ReferenceTable& table : tables) {
    SCOPED_TRACE(table.file);
    const std::optional<std::vector<std::string>> shown =
        between(source_lines(table.file), table.begin, table.end);
    ASSERT_TRUE(shown.has_value())
        << "no lines between '" << table.begin << "' and '" << table.end << "'";
    int status = 0;
    const std::vector<std::string> printed = reference_table(table.flag, status);
    ASSERT_EQ(status, 0) << "compare_references " << table.flag;
    ASSERT_FALSE(printed.empty());
    std::string want;
    for (const std::string& line : printed) want += line + "\n";
    std::string have;
    for (const std::string& line : *shown) have += line + "\n";
    EXPECT_EQ(have, want) << "tools/update_readme.sh rewrites the table from compare_references";
  }
}

}  // namespace
