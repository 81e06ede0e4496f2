// The engines of the calculators whose many-rows calculations work in
// lanes: Relative Humidity, Windchill and Temperature Humidity, and Air
// Properties' dew-point reference. A block's
// rows whose readings read go through the lanes, and their references
// through the reference lanes; each row the lanes leave uncertain, each
// row with a problem of its readings and the last few past the last whole
// lane go through the one-row calculation, so that every row is what that
// calculation gives it.
#pragma once

#include <memory>

namespace tarnwick {

class Engine;

// Air Properties in lanes only for its dew-point reference, the most of
// its references' cost; its rows one at a time otherwise.
std::unique_ptr<Engine> make_air_properties_engine();
std::unique_ptr<Engine> make_relative_humidity_engine();
std::unique_ptr<Engine> make_windchill_engine();
std::unique_ptr<Engine> make_temperature_humidity_engine();

}  // namespace tarnwick
