// Arbitrary report templates and values. Input: one byte giving the number of
// values (0 to 3), four bytes of float bits for each, then the template, whose
// bytes outside printable ASCII become "#" or ".". Bit patterns of infinities
// and NaNs, which no Real can hold, are folded onto the largest finite floats.
//
// The line must equal the slow exact model; each field alone must be exactly
// its width or start with "%"; the literal text must survive in order.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "field_reference.h"
#include "fuzz_check.h"
#include "text/format.h"

namespace {

using tarnwick::fuzz::quoted;
using tarnwick::fuzz::require;
namespace reference = tarnwick::reference;

constexpr std::size_t MAX_TEMPLATE = 512;

float finite_float(std::uint32_t bits) {
  if ((bits & 0x7F800000U) == 0x7F800000U) bits ^= 0x00800000U;  // exponent FEh, the top binade
  return std::bit_cast<float>(bits);
}

std::string describe(const std::string& text, const std::vector<float>& values) {
  std::string out = quoted(text) + " with";
  for (const float v : values) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, " %.9g (%08X)", static_cast<double>(v),
                  std::bit_cast<std::uint32_t>(v));
    out += buffer;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t count = data[0] % 4;
  std::size_t at = 1;
  std::vector<float> values;
  std::vector<tarnwick::Real> reals;
  for (std::size_t k = 0; k < count && at + 4 <= size; ++k, at += 4) {
    std::uint32_t bits;
    std::memcpy(&bits, data + at, 4);
    values.push_back(finite_float(bits));
    reals.emplace_back(values.back());
  }
  std::string text;
  for (; at < size && text.size() < MAX_TEMPLATE; ++at) {
    const auto c = static_cast<char>(data[at]);
    text += data[at] >= 0x20 && data[at] < 0x7F ? c : (data[at] & 1) != 0 ? '#' : '.';
  }

  const std::string line = tarnwick::format_report_line(text, reals);
  const std::string expected = reference::report_line(text, values);
  require(line == expected,
          describe(text, values) + " gave " + quoted(line) + ", expected " + quoted(expected));

  // The same line piece by piece: literal text unchanged and in order, each
  // field its exact width unless widened behind a "%".
  std::size_t position = 0;
  std::size_t next = 0;
  for (const reference::Piece& piece : reference::split_template(text)) {
    if (piece.integers == 0) {
      require(line.compare(position, piece.literal.size(), piece.literal) == 0,
              describe(text, values) + ": literal " + quoted(piece.literal) + " lost");
      position += piece.literal.size();
      continue;
    }
    const std::size_t width = static_cast<std::size_t>(piece.integers + 1 + piece.decimals);
    if (next >= reals.size()) {
      position += width;
      continue;
    }
    const std::string field = tarnwick::format_field(reals[next++], piece.integers, piece.decimals);
    require(field.size() == width || (field.size() > width && field[0] == '%'),
            describe(text, values) + ": field " + quoted(field) + " for " +
                std::to_string(piece.integers) + "." + std::to_string(piece.decimals));
    require(line.compare(position, field.size(), field) == 0,
            describe(text, values) + ": field " + quoted(field) + " not in the line");
    position += field.size();
  }
  require(position == line.size(), describe(text, values) + ": line longer than its pieces");
  return 0;
}
