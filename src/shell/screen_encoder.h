// Codes a screen layout as a stored screen image: characters as marker runs
// with the single marker byte 0, attributes as high-bit runs.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/screen_layout.h"

namespace tarnwick {

// The whole block: header (no translation table), character stream,
// attribute stream. A repeat is coded as a run only where that is shorter
// than its values one by one, and never inside the layout's literal
// stretches. Throws std::invalid_argument for an attribute of 80h or above,
// which high-bit runs cannot hold.
std::vector<std::uint8_t> encode_screen_image(const ScreenLayout& layout);

}  // namespace tarnwick
