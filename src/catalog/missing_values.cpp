#include "catalog/missing_values.h"

#include <cstring>
#include <utility>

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

namespace {

std::uint64_t load(const char* p, std::size_t n) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, n);
  return word;
}

// The smallest table at most three quarters full with `entries`: its slots,
// a power of two from 64, and the shift that takes a hash's high bits as a
// slot.
std::pair<std::size_t, int> table_size(std::size_t entries) {
  std::size_t slots = 64;
  int bits = 6;
  while (4 * entries > 3 * slots) {
    slots *= 2;
    ++bits;
  }
  return {slots, 64 - bits};
}

}  // namespace

// Asked of every cell that starts like a text code, so a short text is read
// in one or two loads.
std::uint64_t MissingValues::text_hash(std::string_view text) {
  const char* p = text.data();
  const std::size_t n = text.size();
  std::uint64_t hash = n * 0x9E3779B97F4A7C15ULL;
  if (n >= 4 && n <= 8) {
    hash ^= (load(p, 4) << 32) | load(p + n - 4, 4);
  } else if (n < 4) {
    if (n > 0) {
      hash ^= (std::uint64_t{static_cast<unsigned char>(p[0])} << 16) |
              (std::uint64_t{static_cast<unsigned char>(p[n / 2])} << 8) |
              static_cast<unsigned char>(p[n - 1]);
    }
  } else {
    std::size_t i = 0;
    for (; i + 8 < n; i += 8) hash = mixed(hash ^ load(p + i, 8));
    hash ^= load(p + n - 8, 8);
  }
  return mixed(hash);
}

void MissingValues::HashIndex::place(std::uint64_t hash, std::uint32_t key) {
  filter_[hash >> filter_shift_] |= filter_bits(hash);
  std::size_t i = hash >> shift_;
  while (slots_[i] != EMPTY) i = (i + 1) & (slots_.size() - 1);
  slots_[i] = key;
}

template <class Same, class HashOf>
bool MissingValues::HashIndex::insert(std::uint64_t hash, std::uint32_t key, Same same,
                                      HashOf hash_of) {
  if (4 * (size_ + 1) > 3 * slots_.size()) {
    const auto [slots, shift] = table_size(size_ + 1);
    const std::vector<std::uint32_t> old =
        std::exchange(slots_, std::vector<std::uint32_t>(slots, EMPTY));
    shift_ = shift;
    filter_.assign(slots / 8, 0);
    filter_shift_ = shift + 3;
    for (const std::uint32_t in : old) {
      if (in != EMPTY) place(hash_of(in), in);
    }
  }
  for (std::size_t i = hash >> shift_;; i = (i + 1) & (slots_.size() - 1)) {
    const std::uint32_t in = slots_[i];
    if (in == EMPTY) {
      slots_[i] = key;
      filter_[hash >> filter_shift_] |= filter_bits(hash);
      ++size_;
      return true;
    }
    if (same(in)) return false;
  }
}

std::uint64_t MissingValues::decimal_hash(const Decimal& d) {
  return mixed(text_hash(d.digits) ^ static_cast<std::uint64_t>(d.exponent) ^
               (static_cast<std::uint64_t>(d.negative) << 63));
}

bool MissingValues::is_empty_code(std::string_view code) { return trimmed(code).empty(); }

bool MissingValues::add_code(std::string_view code) {
  code = trimmed(code);
  if (code.empty()) return false;
  const auto place = static_cast<std::uint32_t>(codes_.size());
  codes_.emplace_back(code);
  text_hashes_.push_back(0);
  decimal_hashes_.push_back(0);
  const std::optional<Decimal> decimal = decimal_of(code);
  const ParsedAnswer parsed = decimal ? parse_answer(code) : ParsedAnswer{};
  // read_value reads the code's own text as a number that matches_number
  // finds (its Real, or out of range) unless its grammar reads it otherwise:
  // only then is the code looked for by its text as well.
  const bool by_number =
      decimal && number_extent(code) == code.size() && parsed.status != AnswerStatus::NOT_A_NUMBER;
  if (!by_number) {
    const std::uint64_t hash = text_hash(code);
    text_hashes_[place] = static_cast<std::uint32_t>(hash >> 32);
    const bool added = text_index_.insert(
        hash, place, [&](std::uint32_t in) { return is_text_code(in, hash, code); },
        [this](std::uint32_t in) { return std::uint64_t{text_hashes_[in]} << 32; });
    if (!added) return true;  // the same code again
    first_bytes_[static_cast<unsigned char>(code.front())] = true;
    first_bytes_[' '] = first_bytes_['\t'] = true;
  }
  if (!decimal) return true;
  // A code's number is read again only where a cell's is the same.
  const std::uint64_t number_hash = decimal_hash(*decimal);
  decimal_hashes_[place] = static_cast<std::uint32_t>(number_hash >> 32);
  decimal_index_.insert(
      number_hash, place,
      [&](std::uint32_t in) {
        return decimal_hashes_[in] == number_hash >> 32 && decimal_of(codes_[in]) == decimal;
      },
      [this](std::uint32_t in) { return std::uint64_t{decimal_hashes_[in]} << 32; });
  if (parsed.status == AnswerStatus::NUMBER) {
    const std::uint32_t key = real_key(parsed.value.value());
    values_.insert(
        real_hash(key), key, [key](std::uint32_t in) { return in == key; }, real_hash);
  }
  return true;
}

bool MissingValues::matches_code(std::string_view cell) const {
  const std::string_view text = trimmed(cell);
  const std::uint64_t hash = text_hash(text);
  return text_index_.contains(hash, [&](std::uint32_t in) { return is_text_code(in, hash, text); });
}

bool MissingValues::matches_numeric_code(std::string_view cell) const {
  const std::optional<Decimal> decimal = decimal_of(trimmed(cell));
  if (!decimal) return false;
  const std::uint64_t hash = decimal_hash(*decimal);
  return decimal_index_.contains(hash, [&](std::uint32_t in) {
    return decimal_hashes_[in] == hash >> 32 && decimal_of(codes_[in]) == decimal;
  });
}

bool MissingValues::matches(std::string_view cell) const {
  return matches_text(cell) || (has_numeric_codes() && matches_numeric_code(cell));
}

}  // namespace tarnwick
