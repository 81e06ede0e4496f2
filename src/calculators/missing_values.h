// The cells that stand for a missing value: the empty cell always, pandas'
// default tokens ("NA", "NaN", "NULL", ...) unless they are turned off, and
// codes of the user's own ("-9999", "M"). A code matches a cell whose text,
// blanks trimmed, is the code's; a code that is a number also matches a cell
// that is the same number written otherwise ("-9999.0", "-9.999E3"), as
// pandas matches numeric codes in numeric columns.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calculators/reading.h"

namespace tarnwick {

class MissingValues {
 public:
  // The empty cell and pandas' default tokens.
  MissingValues() = default;

  // Leaves the empty cell and the codes added (pandas' keep_default_na=False).
  void drop_default_tokens() { default_tokens_ = false; }
  // A code of the user's own, blanks around it trimmed; false for one that
  // is empty, which needs no code.
  bool add_code(std::string_view code);

  // The cell by its text: empty, a default token, or a code as written.
  // Read for every cell, so the common cases are settled here.
  bool matches_text(std::string_view cell) const {
    if (default_tokens_ ? is_missing(cell) : is_blank_cell(cell)) return true;
    if (codes_.empty() || cell.empty() || !first_bytes_[static_cast<unsigned char>(cell[0])]) {
      return false;
    }
    return matches_code(cell);
  }
  // The cell, which read_value read as `reading`, by its number: the same
  // number as a numeric code. Only a cell that is a number alone can be.
  bool matches_number(std::string_view cell, const Reading& reading) const {
    if (reading.status == ProblemKind::NONE || reading.status == ProblemKind::NO_UNIT) {
      // The same decimal number rounds to the same Real: a cell of another
      // Real is none of the codes, without a look at its digits.
      bool candidate = false;
      for (const float value : values_) candidate = candidate || value == reading.written.value();
      if (!candidate) return false;
    } else if (reading.status != ProblemKind::OUT_OF_RANGE) {
      return false;
    }
    return matches_numeric_code(cell);
  }
  bool has_numeric_codes() const { return !numbers_.empty(); }
  // Both, for a face without a reading of the cell at hand.
  bool matches(std::string_view cell) const;

  bool default_tokens() const { return default_tokens_; }
  std::span<const std::string> codes() const { return codes_; }

 private:
  // A decimal number exactly: 0.digits x 10^exponent; no digits for zero.
  struct Decimal {
    bool negative = false;
    std::string digits;
    std::int64_t exponent = 0;
    bool operator==(const Decimal&) const = default;
  };
  static std::optional<Decimal> decimal_of(std::string_view text);
  static bool is_blank_cell(std::string_view cell) {
    for (const char c : cell) {
      if (c != ' ' && c != '\t') return false;
    }
    return true;
  }
  bool matches_code(std::string_view cell) const;
  bool matches_numeric_code(std::string_view cell) const;

  struct NumericCode {
    Decimal decimal;
    bool fits = false;  // a Real holds it: `value` is its reading
    float value = 0.0F;
  };

  bool default_tokens_ = true;
  std::vector<std::string> codes_;
  std::vector<NumericCode> numbers_;
  std::vector<float> values_;  // the Reals of the numeric codes that fit one
  // The first bytes of the codes (and the blanks): a cell starting with any
  // other cannot be one.
  std::array<bool, 256> first_bytes_{};
};

}  // namespace tarnwick
