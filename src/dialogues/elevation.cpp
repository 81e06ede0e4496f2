/*
 * Asks for an elevation through the shared scale-and-value loop and returns it unconverted; the
 * blank line is written once, after the loop has ended.
 */
#include "dialogues/elevation.h"

#include "dialogues/scale_reading.h"

namespace tarnwick {

ElevationReading read_elevation(Console& console) {
  const auto reading = read_scale_and_value(
      console,
      {"1 - Elevation Above Mean Sea Level In Feet", "2 - Elevation Above Mean Sea Level In Meters",
       "Elevation Scale Choice", "Elevation Value"},
      elevation_choice);
  console.write_line("");
  return {reading.value, reading.scale};
}

}  // namespace tarnwick
