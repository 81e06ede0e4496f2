// The cells that stand for a missing value: the empty cell always, pandas'
// default tokens ("NA", "NaN", "NULL", ...) unless they are turned off, and
// codes of the user's own ("-9999", "M"). A code matches a cell whose text,
// blanks trimmed, is the code's; a code that is a number also matches a cell
// that is the same number written otherwise ("-9999.0", "-9.999E3"), as
// pandas matches numeric codes in numeric columns. The codes are looked up,
// not compared one by one: a list of thousands costs a cell what a few do.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/reading.h"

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
  // Whether add_code would refuse `code`: it is blanks alone.
  static bool is_empty_code(std::string_view code);

  // The cell by its text: empty, a default token, or a code as written. A
  // numeric code whose own text read_value reads as a number is left to
  // matches_number, which finds that text as it finds the number written
  // any other way: a cell is missing when either says so. Read for every
  // cell, so the common cases are settled here.
  bool matches_text(std::string_view cell) const {
    if (default_tokens_ ? is_missing(cell) : is_blank_cell(cell)) return true;
    if (text_index_.empty() || cell.empty() || !first_bytes_[static_cast<unsigned char>(cell[0])]) {
      return false;
    }
    return matches_code(cell);
  }
  // The cell, which read_value read as `reading`, by its number: the same
  // decimal number as a numeric code. Only a cell that is a number alone can
  // be.
  bool matches_number(std::string_view cell, const Reading& reading) const {
    if (reading.status == ProblemKind::NONE || reading.status == ProblemKind::NO_UNIT) {
      // The same decimal number rounds to the same Real: a cell of another
      // Real is none of the codes, without a look at its digits.
      const std::uint32_t key = real_key(reading.written.value());
      if (!values_.contains(real_hash(key), [key](std::uint32_t in) { return in == key; })) {
        return false;
      }
    } else if (reading.status != ProblemKind::OUT_OF_RANGE) {
      return false;
    }
    return matches_numeric_code(cell);
  }
  bool has_numeric_codes() const { return !decimal_index_.empty(); }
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

  // 32-bit keys by their hashes, by open addressing over a table at most
  // three quarters full, with a filter in front small enough to stay in the
  // first-level cache: a text or number that is no code (nearly every cell)
  // is turned away at the filter, however many codes there are. Only the
  // high half of a hash places a key, so that it can be kept in 32 bits.
  class HashIndex {
   public:
    // Whether a key that `same` accepts is among those whose hash is `hash`.
    template <class Same>
    bool contains(std::uint64_t hash, Same same) const {
      if (filter_.empty()) return false;
      const std::uint64_t bits = filter_bits(hash);
      if ((filter_[hash >> filter_shift_] & bits) != bits) return false;
      for (std::size_t i = hash >> shift_;; i = (i + 1) & (slots_.size() - 1)) {
        const std::uint32_t key = slots_[i];
        if (key == EMPTY) return false;
        if (same(key)) return true;
      }
    }
    // Adds `key`, whose hash is `hash`, unless a key `same` accepts is in
    // already; whether it did. `hash_of` gives the hash of a key that is in.
    // No key is 0xFFFFFFFF.
    template <class Same, class HashOf>
    bool insert(std::uint64_t hash, std::uint32_t key, Same same, HashOf hash_of);
    bool empty() const { return filter_.empty(); }

   private:
    static constexpr std::uint32_t EMPTY = 0xFFFFFFFFU;
    // Two bits of a filter word, by the low bits of the hash's high half.
    static std::uint64_t filter_bits(std::uint64_t hash) {
      return (std::uint64_t{1} << ((hash >> 32) & 63)) | (std::uint64_t{1} << ((hash >> 38) & 63));
    }
    void place(std::uint64_t hash, std::uint32_t key);
    std::vector<std::uint32_t> slots_;
    std::vector<std::uint64_t> filter_;  // eight bits a slot
    std::size_t size_ = 0;
    int shift_ = 64;
    int filter_shift_ = 64;
  };
  // A Real as a key: its bits, with -0 as 0, since floats that compare equal
  // are the same Real here. A code's Real is finite: no NaN's bits.
  static std::uint32_t real_key(float value) {
    return value == 0.0F ? 0U : std::bit_cast<std::uint32_t>(value);
  }
  static std::uint64_t mixed(std::uint64_t x) {
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
  }
  static std::uint64_t real_hash(std::uint32_t key) { return mixed(key); }
  static std::uint64_t text_hash(std::string_view text);
  static std::uint64_t decimal_hash(const Decimal& decimal);
  bool is_text_code(std::uint32_t place, std::uint64_t hash, std::string_view text) const {
    return text_hashes_[place] == hash >> 32 && codes_[place] == text;
  }

  bool default_tokens_ = true;
  std::vector<std::string> codes_;
  // The high halves of the codes' hashes, by their places in codes_: of the
  // texts of those in text_index_, and of the numbers of those that are.
  std::vector<std::uint32_t> text_hashes_;
  std::vector<std::uint32_t> decimal_hashes_;
  // The distinct codes matched by their texts, and the numeric codes by
  // their distinct numbers: the keys are places in codes_.
  HashIndex text_index_;
  HashIndex decimal_index_;
  // The distinct Reals of the numeric codes that fit one.
  HashIndex values_;
  // The first bytes of the codes in text_index_ (and the blanks): a cell
  // starting with any other cannot be one.
  std::array<bool, 256> first_bytes_{};
};

}  // namespace tarnwick
