#include "text/escape.h"

#include "text/utf8.h"

namespace tarnwick {
namespace {

// The bytes of `text` starting at `at` that stay as they are, up to the
// first one to escape.
std::size_t plain_length(std::string_view text, std::size_t at) {
  std::size_t i = at;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      ++i;
      continue;
    }
    if (c < 0x80) break;
    const std::size_t length = utf8_length(text.substr(i));
    // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
    if (length == 0 || (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)) break;
    i += length;
  }
  return i - at;
}

void append_escape(std::string& out, unsigned char c) {
  static constexpr char HEX[] = "0123456789abcdef";
  switch (c) {
    case '\n':
      out += "\\n";
      break;
    case '\t':
      out += "\\t";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\\':
      out += "\\\\";
      break;
    default:
      out += {'\\', 'x', HEX[c >> 4], HEX[c & 0xFU]};
  }
}

}  // namespace

std::string escape_controls(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  for (;;) {
    const std::size_t plain = plain_length(text, i);
    out.append(text.substr(i, plain));
    i += plain;
    if (i == text.size()) return out;
    const auto c = static_cast<unsigned char>(text[i]);
    // A C1 control as UTF-8 is both its bytes escaped; anything else here
    // is one byte.
    const std::size_t bytes = c == 0xC2 && utf8_length(text.substr(i)) == 2 ? 2 : 1;
    for (std::size_t k = 0; k < bytes; ++k)
      append_escape(out, static_cast<unsigned char>(text[i + k]));
    i += bytes;
  }
}

}  // namespace tarnwick
