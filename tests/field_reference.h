// A slow, plainly correct model of report-line formatting, to check the real
// one against: it works on a float's exact decimal expansion, found with
// integer arithmetic only (mantissa times a power of two, written as the
// mantissa times a power of five over a power of ten), and applies the layout
// rules one by one. Shared by the field tests, the fuzz targets and the
// exhaustive sweep tool.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::reference {

// The exact value of a float's magnitude: its integer digits without leading
// zeros ("0" when there are none) and all its fraction digits, without
// trailing zeros.
struct ExactDecimal {
  std::string integer;
  std::string fraction;
};

inline ExactDecimal exact_decimal(float value) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value) & 0x7FFFFFFFU;
  const std::uint32_t biased = bits >> 23;
  const std::uint64_t mantissa = biased != 0 ? (bits & 0x7FFFFFU) | 0x800000U : bits & 0x7FFFFFU;
  const int exponent = biased != 0 ? static_cast<int>(biased) - 150 : -149;  // value = m * 2^e

  // A big natural number in base 10^9 limbs, least significant first.
  constexpr std::uint64_t BASE = 1000000000;
  std::vector<std::uint64_t> limbs{mantissa % BASE, mantissa / BASE};
  const auto multiply = [&](std::uint64_t factor) {  // factor below 2^32
    std::uint64_t carry = 0;
    for (auto& limb : limbs) {
      const std::uint64_t product = limb * factor + carry;
      limb = product % BASE;
      carry = product / BASE;
    }
    while (carry != 0) {
      limbs.push_back(carry % BASE);
      carry /= BASE;
    }
  };
  // m * 2^e for e >= 0; m * 5^-e, to be read with -e decimals, for e < 0.
  int twos = exponent > 0 ? exponent : 0;
  int fives = exponent < 0 ? -exponent : 0;
  for (; twos >= 31; twos -= 31) multiply(std::uint64_t{1} << 31);
  if (twos > 0) multiply(std::uint64_t{1} << twos);
  for (; fives >= 13; fives -= 13) multiply(1220703125);  // 5^13
  std::uint64_t rest = 1;
  for (; fives > 0; --fives) rest *= 5;
  multiply(rest);

  std::string digits;
  for (auto it = limbs.rbegin(); it != limbs.rend(); ++it) {
    char chunk[16];
    std::snprintf(chunk, sizeof chunk, "%09llu", static_cast<unsigned long long>(*it));
    digits += chunk;
  }
  const std::size_t decimals = exponent < 0 ? static_cast<std::size_t>(-exponent) : 0;
  if (digits.size() <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
  ExactDecimal exact{digits.substr(0, digits.size() - decimals),
                     digits.substr(digits.size() - decimals)};
  exact.integer.erase(0, std::min(exact.integer.find_first_not_of('0'), exact.integer.size() - 1));
  while (!exact.fraction.empty() && exact.fraction.back() == '0') exact.fraction.pop_back();
  return exact;
}

// Adds one in the last place of a digit string, growing it on a carry out.
inline void add_one(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
}

// One field of `integers` "#", a point and `decimals` "#", holding a value of
// the given sign whose magnitude is `exact`.
inline std::string field(const ExactDecimal& exact, bool negative, int integers, int decimals) {
  const auto d = static_cast<std::size_t>(decimals);
  // Round the magnitude half away from zero: the first dropped digit decides.
  std::string fraction = exact.fraction;
  fraction.resize(d + 1, '0');
  std::string kept = exact.integer + fraction.substr(0, d);
  if (fraction[d] >= '5') add_one(kept);
  std::string integer = kept.substr(0, kept.size() - d);
  const std::string decimal_digits = kept.substr(kept.size() - d);
  integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size() - 1));

  const int integer_digits = integer == "0" ? 0 : static_cast<int>(integer.size());
  const int needed = integer_digits + (negative ? 1 : 0);
  const std::string sign = negative ? "-" : "";
  if (needed <= integers) {
    std::string body = sign +
                       (integer_digits > 0  ? integer
                        : needed < integers ? "0"
                                            : "") +
                       "." + decimal_digits;
    return std::string(static_cast<std::size_t>(integers + 1 + decimals) - body.size(), ' ') + body;
  }
  if (needed - integers <= 4) return "%" + sign + integer + "." + decimal_digits;

  // Exponential form: a sign position, integers - 1 mantissa digits and the
  // decimals, all taken from the exact (unrounded) significant digits.
  const int mantissa_integers = integers - 1;
  const auto wanted = static_cast<std::size_t>(mantissa_integers + decimals);
  std::string significant = exact.integer + exact.fraction;  // the integer part is not 0 here
  int power = static_cast<int>(exact.integer.size()) - mantissa_integers;
  significant.resize(wanted + 1, '0');
  std::string mantissa = significant.substr(0, wanted);
  if (significant[wanted] >= '5') add_one(mantissa);
  if (mantissa.size() > wanted) {  // 9.999 became 10.00: one more power of ten
    mantissa.pop_back();
    ++power;
  }
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "E%c%02d", power < 0 ? '-' : '+',
                power < 0 ? -power : power);
  return "%" + std::string(negative ? "-" : " ") +
         mantissa.substr(0, static_cast<std::size_t>(mantissa_integers)) + "." +
         mantissa.substr(static_cast<std::size_t>(mantissa_integers)) + exponent;
}

inline std::string field(float value, int integers, int decimals) {
  return field(exact_decimal(value), value < 0.0F, integers, decimals);
}

// A template split into its pieces: literal text, or a field.
struct Piece {
  std::string literal;  // when not a field
  int integers = 0;     // 0 for literal text
  int decimals = 0;
};

// A field is one or more "#", one ".", one or more "#"; everything else is
// literal text, including a "#" run without a point and a lone ".".
inline std::vector<Piece> split_template(std::string_view text) {
  std::vector<Piece> pieces;
  const auto literal = [&](char c) {
    if (pieces.empty() || pieces.back().integers != 0) pieces.emplace_back();
    pieces.back().literal += c;
  };
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t hashes = 0;
    while (i + hashes < text.size() && text[i + hashes] == '#') ++hashes;
    const std::size_t point = i + hashes;
    std::size_t decimals = 0;
    if (hashes > 0 && point < text.size() && text[point] == '.') {
      while (point + 1 + decimals < text.size() && text[point + 1 + decimals] == '#') ++decimals;
    }
    if (hashes > 0 && decimals > 0) {
      pieces.push_back(Piece{{}, static_cast<int>(hashes), static_cast<int>(decimals)});
      i = point + 1 + decimals;
    } else if (hashes > 0) {
      for (std::size_t k = 0; k < hashes; ++k) literal('#');
      i = point;
    } else {
      literal(text[i++]);
    }
  }
  return pieces;
}

// The whole report line; a field without a value is left as its template text.
inline std::string report_line(std::string_view text, const std::vector<float>& values) {
  std::string line;
  std::size_t next = 0;
  for (const Piece& piece : split_template(text)) {
    if (piece.integers == 0) {
      line += piece.literal;
    } else if (next < values.size()) {
      line += field(values[next++], piece.integers, piece.decimals);
    } else {
      line += std::string(static_cast<std::size_t>(piece.integers), '#') + "." +
              std::string(static_cast<std::size_t>(piece.decimals), '#');
    }
  }
  return line;
}

}  // namespace tarnwick::reference
