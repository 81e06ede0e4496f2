#include "formulas/elevation.h"

#include "formulas/units.h"

namespace tarnwick {

Real read_elevation(Console& console) {
  Real choice;
  Real elevation;
  do {
    console.write_line("1 - Elevation Above Mean Sea Level In Feet");
    console.write_line("2 - Elevation Above Mean Sea Level In Meters");
    choice = console.prompt_number("Elevation Scale Choice");
    elevation = console.prompt_number("Elevation Value");
    // The choice is tested only after both answers; the value is then dropped.
  } while (choice < 1 || choice > 2);
  if (choice == 1) elevation = feet_to_metres(elevation);
  console.write_line("");
  return elevation;
}

}  // namespace tarnwick
