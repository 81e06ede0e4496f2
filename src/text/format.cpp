#include "text/format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "text/report_template.h"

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
  std::snprintf(buffer, sizeof buffer, "%.150f", static_cast<double>(magnitude));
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

// How a field shows its value: within its positions, widened by up to four
// digits behind a "%", or past that in the exponential form behind a "%".
enum class FieldForm { FITS, WIDENED, EXPONENTIAL };

// `integer_digits` counts the rounded value's integer digits, 0 when its
// integer part is zero.
FieldForm field_form(int integer_digits, bool negative, int integer_positions) {
  const int needed = integer_digits + (negative ? 1 : 0);
  if (needed <= integer_positions) return FieldForm::FITS;
  if (needed - integer_positions <= 4) return FieldForm::WIDENED;
  return FieldForm::EXPONENTIAL;
}

// Where a field's text is written: straight into a caller's buffer on the
// common path, into a string on the rare one.
struct BufferText {
  char* end;
  void append(std::string_view part) {
    std::memcpy(end, part.data(), part.size());
    end += part.size();
  }
};
struct StringText {
  std::string text;
  void append(std::string_view part) { text += part; }
};

// Sign, integer digits (a single 0 where the integer part is zero and a
// position is left for it, or the field is widened anyway), point and
// fraction.
template <typename Text>
void append_digits(Text& out, FieldForm form, bool negative, std::string_view integer,
                   bool zero_integer, int integer_positions, std::string_view fraction) {
  if (negative) out.append("-");
  const int needed = (zero_integer ? 0 : static_cast<int>(integer.size())) + (negative ? 1 : 0);
  if (!zero_integer) {
    out.append(integer);
  } else if (needed < integer_positions || form != FieldForm::FITS) {
    out.append("0");
  }
  out.append(".");
  out.append(fraction);
}

enum class FastPath { WRITTEN, EXPONENTIAL, NOT_TAKEN };

// The common case without an allocation: a magnitude below 1e12 scaled by
// at most 10^6 is exact in a double (24 + 20 bits, below 2^63), and so are
// its integer part and the fraction left (a double of 2^53 or more has no
// fraction). Writes at most 21 bytes to `out`. NOT_TAKEN where the exact
// expansion has to decide; EXPONENTIAL where the value needs that form.
FastPath fast_field_text(float magnitude, bool negative, int integer_positions, int decimals,
                         char* out, std::size_t& length, FieldForm& form) {
  if (decimals > 6 || !(magnitude < 1.0e12F)) return FastPath::NOT_TAKEN;
  std::uint64_t unit = 1;
  for (int i = 0; i < decimals; ++i) unit *= 10;
  const double scaled = static_cast<double>(magnitude) * static_cast<double>(unit);
  auto units = static_cast<std::uint64_t>(scaled);
  if (scaled - static_cast<double>(units) >= 0.5) ++units;  // half away from zero
  char integer[24];
  int count = 0;
  for (std::uint64_t rest = units / unit; rest != 0; rest /= 10) {
    integer[sizeof integer - 1 - count++] = static_cast<char>('0' + rest % 10);
  }
  form = field_form(count, negative, integer_positions);
  if (form == FieldForm::EXPONENTIAL) return FastPath::EXPONENTIAL;
  char fraction[8];
  std::uint64_t rest = units % unit;
  for (int i = decimals - 1; i >= 0; --i, rest /= 10) {
    fraction[i] = static_cast<char>('0' + rest % 10);
  }
  BufferText text{out};
  append_digits(text, form, negative,
                {integer + sizeof integer - count, static_cast<std::size_t>(count)}, count == 0,
                integer_positions, {fraction, static_cast<std::size_t>(decimals)});
  length = static_cast<std::size_t>(text.end - out);
  return FastPath::WRITTEN;
}

// The field's text without padding and without "%", from the exact
// expansion, and its form. `exponential`: the form is already known to be
// the exponential one.
std::string exact_field_text(float magnitude, bool negative, int integer_positions, int decimals,
                             bool exponential, FieldForm& form) {
  StringText out;
  if (!exponential) {
    const DecimalDigits rounded = round_magnitude(magnitude, decimals);
    const bool zero_integer = rounded.integer == "0";
    form = field_form(zero_integer ? 0 : static_cast<int>(rounded.integer.size()), negative,
                      integer_positions);
    if (form != FieldForm::EXPONENTIAL) {
      append_digits(out, form, negative, rounded.integer, zero_integer, integer_positions,
                    rounded.fraction);
      return out.text;
    }
  }
  form = FieldForm::EXPONENTIAL;
  // One integer position is kept for the sign.
  const int mantissa_digits = integer_positions > 1 ? integer_positions - 1 : 0;
  if (negative) out.append("-");
  out.append(exponential_form(magnitude, mantissa_digits, decimals));
  return out.text;
}

// The field's text into `buffer` (FIELD_TEXT_CAPACITY bytes) where the
// common path writes it, else into `text`; its form.
std::string_view field_text(Real value, int integer_positions, int decimals, char* buffer,
                            std::string& text, FieldForm& form) {
  const float v = value.value();
  const bool negative = v < 0.0F;
  const float magnitude = std::fabs(v);
  std::size_t length = 0;
  const FastPath fast =
      fast_field_text(magnitude, negative, integer_positions, decimals, buffer, length, form);
  if (fast == FastPath::WRITTEN) return {buffer, length};
  text = exact_field_text(magnitude, negative, integer_positions, decimals,
                          fast == FastPath::EXPONENTIAL, form);
  return text;
}

}  // namespace

std::string format_field(Real value, int integer_positions, int decimals) {
  char buffer[FIELD_TEXT_CAPACITY];
  std::string exact;
  FieldForm form;
  const std::string_view text = field_text(value, integer_positions, decimals, buffer, exact, form);
  switch (form) {
    case FieldForm::FITS: {
      const auto width = static_cast<std::size_t>(integer_positions + 1 + decimals);
      return std::string(width > text.size() ? width - text.size() : 0, ' ') + std::string(text);
    }
    case FieldForm::WIDENED:
      return "%" + std::string(text);
    case FieldForm::EXPONENTIAL:
      break;
  }
  // The exponential form keeps a blank where a minus sign would stand.
  return (value.value() < 0.0F ? "%" : "% ") + std::string(text);
}

std::size_t write_field_text(Real value, int integer_positions, int decimals, char* out) {
  std::string exact;
  FieldForm form;
  const std::string_view text = field_text(value, integer_positions, decimals, out, exact, form);
  if (text.data() == out) return text.size();
  const std::size_t length = std::min(text.size(), FIELD_TEXT_CAPACITY);
  std::memcpy(out, text.data(), length);
  return length;
}

std::string unpadded_field(Real value, int integer_positions, int decimals) {
  const std::string field = format_field(value, integer_positions, decimals);
  std::size_t begin = field.find_first_not_of(' ');
  if (begin != std::string::npos && field[begin] == '%') {
    begin = field.find_first_not_of(' ', begin + 1);
  }
  return begin == std::string::npos ? std::string() : field.substr(begin);
}

std::string format_report_line(std::string_view report_template, std::span<const Real> values) {
  std::string line;
  std::size_t next_value = 0;
  scan_template(
      report_template, [&](std::string_view text) { line += text; },
      [&](const TemplateField& field) {
        // Any template, also one with fields wider than a report's: their
        // widths as written.
        if (next_value < values.size()) {
          line += format_field(values[next_value++], static_cast<int>(field.integers),
                               static_cast<int>(field.decimals));
        } else {
          line += field.text;
        }
      });
  return line;
}

}  // namespace tarnwick
