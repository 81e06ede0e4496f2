#include "calculators/missing_values.h"

#include "text/answer.h"

namespace tarnwick {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// An exponent this large says the number is beyond any reading already.
constexpr std::int64_t EXPONENT_LIMIT = std::int64_t{1} << 40;

}  // namespace

// The grammar of the prompts: an optional sign, digits with at most one
// point, an optional exponent after E or D.
std::optional<MissingValues::Decimal> MissingValues::decimal_of(std::string_view text) {
  Decimal d;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) d.negative = text[i++] == '-';
  bool point = false;
  bool any_digit = false;
  std::int64_t point_at = 0;  // digits kept before the point
  std::size_t zeros = 0;      // zeros held back: kept only if a digit follows
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.') {
      if (point) return std::nullopt;
      point = true;
      continue;
    }
    if (!is_digit(c)) break;
    any_digit = true;
    if (c == '0' && d.digits.empty()) {
      // A leading zero moves the point only when it comes after it.
      if (point) --point_at;
      continue;
    }
    if (c == '0') {
      ++zeros;
    } else {
      d.digits.append(zeros, '0');
      zeros = 0;
      d.digits += c;
    }
    if (!point) ++point_at;
  }
  if (!any_digit) return std::nullopt;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    ++i;
    bool negative_exponent = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative_exponent = text[i++] == '-';
    std::int64_t exponent = 0;
    bool exponent_digit = false;
    for (; i < text.size() && is_digit(text[i]); ++i) {
      exponent_digit = true;
      if (exponent < EXPONENT_LIMIT) exponent = exponent * 10 + (text[i] - '0');
    }
    if (!exponent_digit) return std::nullopt;
    point_at += negative_exponent ? -exponent : exponent;
  }
  if (i != text.size()) return std::nullopt;
  if (d.digits.empty()) return Decimal{};  // zero, whatever its sign
  d.exponent = point_at;
  return d;
}

bool MissingValues::add_code(std::string_view code) {
  code = trimmed(code);
  if (code.empty()) return false;
  codes_.emplace_back(code);
  first_bytes_[static_cast<unsigned char>(code.front())] = true;
  first_bytes_[' '] = first_bytes_['\t'] = true;
  if (const std::optional<Decimal> decimal = decimal_of(code)) {
    NumericCode number{*decimal};
    const ParsedAnswer parsed = parse_answer(code);
    number.fits = parsed.status == AnswerStatus::NUMBER;
    number.value = parsed.value.value();
    numbers_.push_back(number);
    if (number.fits) values_.push_back(number.value);
  }
  return true;
}

bool MissingValues::matches_code(std::string_view cell) const {
  const std::string_view text = trimmed(cell);
  for (const std::string& code : codes_) {
    if (text == code) return true;
  }
  return false;
}

bool MissingValues::matches_numeric_code(std::string_view cell) const {
  const std::optional<Decimal> decimal = decimal_of(trimmed(cell));
  if (!decimal) return false;
  for (const NumericCode& number : numbers_) {
    if (number.decimal == *decimal) return true;
  }
  return false;
}

bool MissingValues::matches(std::string_view cell) const {
  return matches_text(cell) || (!numbers_.empty() && matches_numeric_code(cell));
}

}  // namespace tarnwick
