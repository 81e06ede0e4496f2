// A calculator run on the memory console: keys typed in advance, the screen
// read back row by row afterwards.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/program_end.h"
#include "platform/memory_backend.h"
#include "shell/shell.h"
#include "worked_examples.h"

namespace tarnwick {

// The last `n` rows (all of them if there are fewer), to compare a run's ending whole.
inline Rows last_rows(const Rows& rows, std::size_t n) {
  return Rows(rows.end() - static_cast<std::ptrdiff_t>(std::min(n, rows.size())), rows.end());
}

struct CalculatorSession {
  CalculatorSession() {
    // As the main menu leaves the console for every calculator.
    console.set_colors(15, 1, 1);
    console.clear_screen();
  }

  // Runs the calculator on the typed keys. Returns -1 when it returned to the
  // main menu, otherwise the status the program ended with.
  int run(void (*calculator)(Console&), std::string_view typed) {
    keys.type(typed);
    try {
      calculator(console);
    } catch (const ProgramEnd& end) {
      return end.status;
    }
    return -1;
  }

  // The whole program from its title screen, for the way a failure is shown.
  ProgramEnd run_whole_program(std::string_view typed) {
    keys.set_pauses(false);
    keys.type(typed);
    return run_program(console);
  }

  std::string row(int r) const { return trimmed_row(console.screen(), r); }

  // Rows 1 to 24, trailing empty rows dropped.
  Rows text_rows() const {
    Rows rows;
    for (int r = 1; r <= Screen::TEXT_ROWS; ++r) rows.push_back(row(r));
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
  }

  MemoryBackend keys;
  Console console{keys};
};

}  // namespace tarnwick
