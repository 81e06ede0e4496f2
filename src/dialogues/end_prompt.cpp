/*
 * Writes the end-of-run question once, then takes keys until one is Y or N in either case.
 */
#include "dialogues/end_prompt.h"

namespace tarnwick {

EndOfRun run_end_prompt(Console& console) {
  console.write_line("Press 'Y' for another run or 'N' to exit to Main Menu");
  for (;;) {
    const std::string key = console.wait_key();
    if (key == "y" || key == "Y") return EndOfRun::ANOTHER_RUN;
    if (key == "n" || key == "N") return EndOfRun::MAIN_MENU;
  }
}

}  // namespace tarnwick
