// Relative Humidity's saturation, kept for the temperatures last seen. It is
// a function of the temperature reading alone (relative_humidity_saturation
// takes nothing else), so a kept entry is exactly what the step gives for
// that reading; observations repeat their temperatures, and each row's own
// dew point finishes the calculation from there.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "calculations/relative_humidity.h"

namespace tarnwick {

class SaturationCache {
 public:
  static constexpr int BITS = 12;

  const RelativeHumiditySaturation& of(TemperatureReading temperature) {
    const auto bits = std::bit_cast<std::uint32_t>(temperature.value.value());
    const auto scale = static_cast<std::uint32_t>(temperature.scale);
    Entry& entry = entries_[slot(temperature)];
    if (!entry.used || entry.bits != bits || entry.scale != scale) {
      entry.saturation = relative_humidity_saturation(temperature);
      entry.bits = bits;
      entry.scale = scale;
      entry.used = true;
      ++computed_;
    }
    return entry.saturation;
  }

  // Where a reading is kept: readings of one slot take turns.
  static std::size_t slot(TemperatureReading temperature) {
    const auto bits = std::bit_cast<std::uint32_t>(temperature.value.value());
    const auto scale = static_cast<std::uint32_t>(temperature.scale);
    return ((bits ^ (scale << 31)) * 2654435761U) >> (32 - BITS);
  }
  // How many saturations were worked out rather than found.
  std::size_t computed() const { return computed_; }

 private:
  struct Entry {
    std::uint32_t bits = 0;
    std::uint32_t scale = 0;
    bool used = false;
    RelativeHumiditySaturation saturation;
  };
  std::vector<Entry> entries_ = std::vector<Entry>(std::size_t{1} << BITS);
  std::size_t computed_ = 0;
};

}  // namespace tarnwick
