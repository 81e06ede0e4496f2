// Arbitrary bytes as a typed answer. The parser (its common path and the
// conversion behind it) must agree with a separate reading of the grammar (blanks, sign, digits
// with at most one point, an exponent after E or D) and with a separate decimal-to-float
// conversion.
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "text/answer.h"

namespace {

using tarnwick::AnswerStatus;
using tarnwick::fuzz::quoted;
using tarnwick::fuzz::require;

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The defaults let a bare "return {}" below mean a refused answer.
struct Expected {
  AnswerStatus status = AnswerStatus::NOT_A_NUMBER;
  float value = 0.0F;
};

// Walks the text once from left to right and refuses it at the first break in the grammar. Only a
// text that passes whole is rebuilt in a plain form and converted.
Expected expected_answer(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  // Blank text counts as the number +0. Returning here also keeps text[0] below within bounds.
  if (text.empty()) return {AnswerStatus::NUMBER, 0.0F};

  std::size_t i = 0;
  const bool negative = text[0] == '-';
  if (text[0] == '+' || text[0] == '-') ++i;
  const std::size_t mantissa_begin = i;
  std::size_t digits = 0;
  std::size_t points = 0;
  long first_significant = -1;  // index among the digits of the first non-zero one
  long integer_digits = 0;      // digits before the point
  for (; i < text.size() && (is_digit(text[i]) || text[i] == '.'); ++i) {
    if (text[i] == '.') {
      ++points;
      // A second point does not end the scan, so "1.2.3" is read through and then refused by the
      // count.
      continue;
    }
    if (first_significant < 0 && text[i] != '0') first_significant = static_cast<long>(digits);
    if (points == 0) ++integer_digits;
    ++digits;
  }
  if (digits == 0 || points > 1) return {};
  const std::size_t mantissa_end = i;
  long exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    ++i;
    bool exponent_negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) exponent_negative = text[i++] == '-';
    std::size_t exponent_digits = 0;
    for (; i < text.size() && is_digit(text[i]); ++i, ++exponent_digits) {
      // The exponent stops growing at nine digits, at most 999999999, so it cannot overflow a
      // long. Further digits are still consumed and counted.
      if (exponent < 100000000) exponent = exponent * 10 + (text[i] - '0');
    }
    // "1E" and "1E+" are refused: an exponent letter needs at least one digit after it.
    if (exponent_digits == 0) return {};
    if (exponent_negative) exponent = -exponent;
  }
  if (i != text.size()) return {};

  // The sign of zero matters because the results are compared by their bits: "-0" must give -0.0.
  const float zero = negative ? -0.0F : 0.0F;
  if (first_significant < 0) return {AnswerStatus::NUMBER, zero};
  // from_chars takes neither a leading plus nor a D exponent, so the sign stays out and the
  // exponent is written anew: "+1.5D+3" becomes "1.5e3".
  std::string plain(text.substr(mantissa_begin, mantissa_end - mantissa_begin));
  plain += 'e' + std::to_string(exponent);
  float magnitude = 0.0F;
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), magnitude);
  require(end == plain.data() + plain.size(), "reference conversion stopped early: " + plain);
  if (error == std::errc::result_out_of_range) {
    // Beyond the range either way: far above 3.4e38 or far below 1.4e-45.
    const long decimal_exponent = integer_digits - first_significant + exponent;
    // from_chars reports too large and too small with the same error, so the place of the first
    // non-zero digit decides. "1e39" gives 1 - 0 + 39 = 40, an overflow; "0.001e-50" gives 1 - 3 -
    // 50 = -52, a signed zero.
    if (decimal_exponent > 0) return {AnswerStatus::OVERFLOW, 0.0F};
    return {AnswerStatus::NUMBER, zero};
  }
  return {AnswerStatus::NUMBER, negative ? -magnitude : magnitude};
}

const char* status_name(AnswerStatus status) {
  switch (status) {
    case AnswerStatus::NUMBER:
      return "number";
    case AnswerStatus::NOT_A_NUMBER:
      return "not a number";
    case AnswerStatus::OVERFLOW:
      return "overflow";
  }
  return "?";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const tarnwick::ParsedAnswer parsed = tarnwick::parse_answer(text);
  // The common path must give the conversion's answer, bit for bit.
  const tarnwick::ParsedAnswer fast = tarnwick::detail::parse_answer_by_conversion(text);
  // Values are compared even when both refuse the text, and as bits, so that 0.0 and -0.0 differ.
  require(fast.status == parsed.status && std::bit_cast<std::uint32_t>(fast.value.value()) ==
                                              std::bit_cast<std::uint32_t>(parsed.value.value()),
          quoted(text) + ": the fast path differs");
  const Expected expected = expected_answer(text);
  require(parsed.status == expected.status, quoted(text) + " parsed as " +
                                                status_name(parsed.status) + ", expected " +
                                                status_name(expected.status));
  // A refused text has only its status held against the reference, not its value.
  if (expected.status == AnswerStatus::NUMBER) {
    require(std::bit_cast<std::uint32_t>(parsed.value.value()) ==
                std::bit_cast<std::uint32_t>(expected.value),
            quoted(text) + " gave " + std::to_string(parsed.value.value()) + ", expected " +
                std::to_string(expected.value));
  }
  return 0;
}
