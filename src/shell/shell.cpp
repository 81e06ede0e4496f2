/*
 * Clears the screen, paints the title, waits if asked, then hands the console to the menu loop.
 * The loop echoes a valid key and runs the matching entry of DIALOGUES, until the exit choice
 * returns. What is thrown on the way reaches run_program's handlers.
 */
#include "shell/shell.h"

#include "arith/fault.h"
#include "console/program_end.h"
#include "dialogues/dialogues.h"
#include "shell/screen_image.h"

namespace tarnwick {
namespace {

constexpr int TITLE_SECONDS = 3;
constexpr int ECHO_SECONDS = 1;
constexpr int MENU_KEY_ROW = 19;
constexpr int MENU_KEY_COLUMN = 40;
// The choice after the last calculator's.
constexpr int EXIT_CHOICE = static_cast<int>(DIALOGUES.size()) + 1;

void main_menu(Console& console) {
  for (;;) {
    console.clear_screen();
    console.set_colors(15, 1, 1);
    paint_screen(console, MENU_SCREEN, 0, 0);
    std::string key;
    int choice = 0;
    do {
      console.locate(MENU_KEY_ROW, MENU_KEY_COLUMN);
      key = console.wait_key();
      choice = Console::key_value(key);
    } while (choice < 1 || choice > EXIT_CHOICE);
    console.write_line(key);
    console.wait_seconds(ECHO_SECONDS);
    if (choice == EXIT_CHOICE) {
      console.clear_screen();
      return;
    }
    // Choices count from 1, so choice 1 runs entry 0; the exit choice has already returned, which
    // keeps the index inside the table.
    DIALOGUES[static_cast<std::size_t>(choice - 1)].run(console);
  }
}

}  // namespace

ProgramEnd run_program(Console& console, const ProgramOptions& options) {
  try {
    // The fault handler sits inside the outer try, so a ProgramEnd thrown from it is caught too; a
    // sibling handler would miss it.
    try {
      console.clear_screen();
      paint_screen(console, TITLE_SCREEN, 0, 0);
      if (options.title_pause) console.wait_seconds(TITLE_SECONDS);
      main_menu(console);
      return ProgramEnd{EXIT_OK, {}};
    } catch (const ArithmeticFault& fault) {
      console.fatal_error(fault.fault());
    }
  } catch (const ProgramEnd& end) {
    return end;
  }
}

}  // namespace tarnwick
