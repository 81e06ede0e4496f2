/*
 * Temperature falls linearly with elevation, and pressure is a power of the temperature already
 * stored, so temperature must be set first.
 */
#include "formulas/standard_atmosphere.h"

#include "arith/bounded.h"
#include "arith/fault.h"

namespace tarnwick {
namespace {

constexpr Real SEA_LEVEL_TEMPERATURE{288.15F};  // K
constexpr Real LAPSE_RATE{0.0065F};             // K/m
constexpr Real SEA_LEVEL_PRESSURE{1013.25F};    // mb
constexpr Real PRESSURE_EXPONENT{5.25588F};

}  // namespace

StandardAtmosphere standard_atmosphere(Real elevation) {
  // Lives through the power below, so a fault there carries this name.
  FaultSite site{"standard atmosphere"};
  StandardAtmosphere standard;
  standard.temperature = SEA_LEVEL_TEMPERATURE - LAPSE_RATE * elevation;
  // At 1000 m, 281.65 / 288.15 = 0.97744, which gives about 898.7 mb.
  standard.pressure = stored(
      [](auto t) { return pow(t / SEA_LEVEL_TEMPERATURE, PRESSURE_EXPONENT) * SEA_LEVEL_PRESSURE; },
      standard.temperature);
  return standard;
}

}  // namespace tarnwick
