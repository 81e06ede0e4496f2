// The standard atmosphere of the Air Properties calculator: its pressure at
// the station elevation serves every moisture quantity and both densities of
// the report.
#pragma once

#include "arith/real.h"

namespace tarnwick {

struct StandardAtmosphere {
  Real temperature;  // K
  Real pressure;     // mb
};

// 288.15 - 0.0065 x elevation (m), then (that / 288.15) ^ 5.25588 x 1013.25.
// Above about 44330 m the temperature is negative and the power has no value.
StandardAtmosphere standard_atmosphere(Real elevation);

}  // namespace tarnwick
