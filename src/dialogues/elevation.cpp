#include "dialogues/elevation.h"

#include "dialogues/scale_reading.h"
#include "formulas/units.h"

namespace tarnwick {

Real read_elevation(Console& console) {
  const ScaleReading reading =
      read_scale_and_value(console, {"1 - Elevation Above Mean Sea Level In Feet",
                                     "2 - Elevation Above Mean Sea Level In Meters",
                                     "Elevation Scale Choice", "Elevation Value"});
  Real elevation = reading.value;
  if (reading.choice == 1) elevation = feet_to_metres(elevation);
  console.write_line("");
  return elevation;
}

}  // namespace tarnwick
