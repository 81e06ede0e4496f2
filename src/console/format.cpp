#include "console/format.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace tarnwick {
namespace {

// A magnitude in decimal: integer digits (without leading zeros, "0" for
// none) and fraction digits. The exact expansion of a float has as many
// fraction digits as it needs; a rounded one exactly as many as its field.
struct DecimalDigits {
  std::string integer;
  std::string fraction;
};

DecimalDigits exact_expansion(float magnitude) {
  // A float's exact value has at most 149 fraction digits; glibc prints the
  // exact expansion when asked for enough of them.
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "%.150Lf", static_cast<long double>(magnitude));
  std::string text(buffer);
  const auto point = text.find('.');
  DecimalDigits result{text.substr(0, point), text.substr(point + 1)};
  while (!result.fraction.empty() && result.fraction.back() == '0') result.fraction.pop_back();
  return result;
}

// Adds one to a string of decimal digits; returns false when it carried out
// of the leftmost digit (the digits are then all zero).
bool increment_digits(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return true;
    }
    *it = '0';
  }
  return false;
}

// The magnitude rounded half away from zero to `decimals` places, split into
// integer digits ("0" when there are none) and exactly `decimals` digits.
DecimalDigits round_magnitude(float magnitude, int decimals) {
  // Fast path: scaling a float by a small power of ten is exact in the
  // extended type, and so is rounding the product.
  if (decimals <= 6 && magnitude < 1.0e12F) {
    long double scale = 1.0L;
    for (int i = 0; i < decimals; ++i) scale *= 10.0L;
    const auto scaled = static_cast<std::uint64_t>(std::roundl(magnitude * scale));
    const auto unit = static_cast<std::uint64_t>(scale);
    std::string fraction = std::to_string(scaled % unit + unit).substr(1);
    return DecimalDigits{std::to_string(scaled / unit), fraction};
  }
  DecimalDigits exact = exact_expansion(magnitude);
  exact.fraction.resize(static_cast<std::size_t>(decimals) + 1, '0');
  const bool round_up = exact.fraction[static_cast<std::size_t>(decimals)] >= '5';
  std::string kept = exact.integer + exact.fraction.substr(0, static_cast<std::size_t>(decimals));
  if (round_up && !increment_digits(kept)) kept.insert(kept.begin(), '1');
  const std::size_t integer_length = kept.size() - static_cast<std::size_t>(decimals);
  std::string integer = kept.substr(0, integer_length);
  const auto first = integer.find_first_not_of('0');
  integer = first == std::string::npos ? "0" : integer.substr(first);
  return DecimalDigits{integer, kept.substr(integer_length)};
}

// The exponential overflow form: a mantissa of `integer_digits` integer digits
// and `decimals` decimals, then "E", the exponent's sign and two digits.
std::string exponential_form(float magnitude, int integer_digits, int decimals) {
  const DecimalDigits exact = exact_expansion(magnitude);
  // Only values of 100000 and more reach this form, so the integer digits
  // lead the significant ones.
  std::string significant = exact.integer + exact.fraction;
  int exponent = static_cast<int>(exact.integer.size()) - integer_digits;
  const auto wanted = static_cast<std::size_t>(integer_digits + decimals);
  significant.resize(wanted + 1, '0');
  const bool round_up = significant[wanted] >= '5';
  std::string kept = significant.substr(0, wanted);
  if (round_up && !increment_digits(kept)) {
    // 99.996 became 100.00: one more power of ten, the mantissa 10.00.
    kept.insert(kept.begin(), '1');
    kept.pop_back();
    ++exponent;
  }
  std::string text = kept.substr(0, static_cast<std::size_t>(integer_digits)) + "." +
                     kept.substr(static_cast<std::size_t>(integer_digits));
  char exponent_text[16];
  std::snprintf(exponent_text, sizeof exponent_text, "E%c%02d", exponent < 0 ? '-' : '+',
                std::abs(exponent));
  return text + exponent_text;
}

}  // namespace

std::string format_field(Real value, int integer_positions, int decimals) {
  const float v = value.value();
  const bool negative = v < 0.0F;
  const float magnitude = std::fabs(v);
  const DecimalDigits rounded = round_magnitude(magnitude, decimals);
  const bool zero_integer = rounded.integer == "0";
  const int needed =
      (zero_integer ? 0 : static_cast<int>(rounded.integer.size())) + (negative ? 1 : 0);
  const std::string sign = negative ? "-" : "";

  if (needed <= integer_positions) {
    std::string body = sign;
    if (!zero_integer) {
      body += rounded.integer;
    } else if (needed < integer_positions) {
      body += '0';  // a single 0 before the point where a position is left for it
    }
    body += '.';
    body += rounded.fraction;
    const auto width = static_cast<std::size_t>(integer_positions + 1 + decimals);
    return std::string(width > body.size() ? width - body.size() : 0, ' ') + body;
  }
  if (needed - integer_positions <= 4) {
    return "%" + sign + rounded.integer + "." + rounded.fraction;
  }
  // One integer position is kept for the sign.
  const int mantissa_digits = integer_positions > 1 ? integer_positions - 1 : 0;
  return "%" + std::string(negative ? "-" : " ") +
         exponential_form(magnitude, mantissa_digits, decimals);
}

std::string format_report_line(std::string_view report_template, std::span<const Real> values) {
  std::string line;
  std::size_t next_value = 0;
  std::size_t i = 0;
  const std::size_t n = report_template.size();
  while (i < n) {
    if (report_template[i] == '#') {
      std::size_t j = i;
      while (j < n && report_template[j] == '#') ++j;
      if (j + 1 < n && report_template[j] == '.' && report_template[j + 1] == '#') {
        std::size_t k = j + 1;
        while (k < n && report_template[k] == '#') ++k;
        if (next_value < values.size()) {
          line += format_field(values[next_value++], static_cast<int>(j - i),
                               static_cast<int>(k - j - 1));
        } else {
          line.append(report_template.substr(i, k - i));
        }
        i = k;
        continue;
      }
      line.append(report_template.substr(i, j - i));
      i = j;
      continue;
    }
    line += report_template[i++];
  }
  return line;
}

}  // namespace tarnwick
