#include "calculators/calculators.h"

namespace tarnwick {

// Not served yet: straight back to the main menu.
void run_temperature_humidity(Console& console) { (void)console; }

}  // namespace tarnwick
