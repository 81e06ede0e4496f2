#include "cli/commands.h"

#include <cstdio>

namespace tarnwick {
namespace {

struct CommandName {
  std::string_view name;
  std::string_view short_name;
  std::string_view title;
};

constexpr CommandName COMMANDS[] = {
    {"air-properties", "ap", "Air Properties"},
    {"air-stability", "as", "Air Stability"},
    {"relative-humidity", "rh", "Relative Humidity"},
    {"windchill", "wc", "Windchill"},
    {"temperature-humidity", "thi", "Temperature Humidity"},
};

const CommandName* find_command(std::string_view name) {
  for (const CommandName& command : COMMANDS) {
    if (name == command.name || name == command.short_name) return &command;
  }
  return nullptr;
}

}  // namespace

bool is_command(std::string_view name) { return find_command(name) != nullptr; }

int print_command_help(std::string_view name) {
  const CommandName* command = find_command(name);
  if (command == nullptr) return 2;
  std::printf("usage: tarnwick %.*s ...\n%.*s, as a one-shot command.\n",
              static_cast<int>(command->name.size()), command->name.data(),
              static_cast<int>(command->title.size()), command->title.data());
  return 0;
}

}  // namespace tarnwick
