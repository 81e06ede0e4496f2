// UTF-8 as the program reads it: a sequence is a character only in its
// shortest form, and never a surrogate or beyond U+10FFFF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarnwick {

// The length of the UTF-8 sequence at the start of `text` (not empty), or 0
// when it is not one (a stray continuation byte, an overlong or surrogate
// form, a cut).
inline std::size_t utf8_length(std::string_view text) {
  const auto b0 = static_cast<unsigned char>(text[0]);
  std::size_t length;
  std::uint32_t code;
  if (b0 < 0x80) return 1;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    code = b0 & 0x1FU;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    code = b0 & 0x0FU;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    code = b0 & 0x07U;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if ((b & 0xC0U) != 0x80U) return 0;
    code = (code << 6) | (b & 0x3FU);
  }
  if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
      (length == 4 && (code < 0x10000 || code > 0x10FFFF))) {
    return 0;
  }
  return length;
}

}  // namespace tarnwick
