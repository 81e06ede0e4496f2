#include "cli/help.h"

#include <gtest/gtest.h>

#include <string>

#include "cli/option_table.h"

namespace tarnwick {
namespace {

// Every row of the option table has its lines in every command's help: a
// usage line, or its form at the start of a line of the option lists.
TEST(Help, EveryOptionOfTheTableHasItsLines) {
  for (const CalculatorSpec& command : all_calculators()) {
    const std::string help = command_help(command);
    for (const OptionRow& row : option_table()) {
      const auto has = [&](const HelpLine& line) {
        const std::string value = line.value.empty() ? "" : " " + std::string(line.value);
        const std::string form = line.section == HelpSection::USAGE
                                     ? "\n       tarnwick " + std::string(command.name) + " " +
                                           std::string(row.name) + value + "\n"
                                     : "\n  " + std::string(row.name) + value;
        EXPECT_NE(help.find(form), std::string::npos) << command.name << ": " << form;
      };
      has(row.help);
      for (const HelpLine& line : row.more_help) has(line);
    }
  }
}

}  // namespace
}  // namespace tarnwick
