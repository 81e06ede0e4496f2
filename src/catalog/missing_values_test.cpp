#include "catalog/missing_values.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/answer.h"

namespace tarnwick {
namespace {

// Cells through the path the batch filter takes: the text, then the number.
bool missing(const MissingValues& codes, const char* cell) {
  if (codes.matches_text(cell)) return true;
  const Reading reading = read_value(cell, Quantity::TEMPERATURE, Unit::KELVIN);
  const bool by_number = codes.has_numeric_codes() && codes.matches_number(cell, reading);
  EXPECT_EQ(by_number, codes.matches(cell)) << cell;
  return by_number;
}

TEST(MissingValues, CodesByTextAndNumericCodesByNumber) {
  MissingValues codes;
  ASSERT_TRUE(codes.add_code("-9999"));
  ASSERT_TRUE(codes.add_code(" M "));
  ASSERT_TRUE(codes.add_code("1e39"));
  ASSERT_TRUE(codes.add_code("0.1"));
  for (const char* cell :
       {"", " ", "NA", "-9999", " -9999 ", "-9999.0", "-9999.000", "-9.999E3", "-9.999d3",
        "-099990e-1", "M", "\tM", "1e39", "10E38", "0.1", ".10", "1e-1"}) {
    EXPECT_TRUE(missing(codes, cell)) << '"' << cell << '"';
  }
  // -9999.0001 is the Real of -9999 too: the digits decide.
  for (const char* cell : {"-9999.0001", "-9998.9999", "9999", "-9999F", "-9999 K", "m", "MM",
                           "1.00000001e39", "0.10000001", "0", "-1e-45"}) {
    EXPECT_FALSE(missing(codes, cell)) << '"' << cell << '"';
  }
  EXPECT_FALSE(codes.add_code("  "));
}

TEST(MissingValues, WithoutTheDefaultTokensOnlyTheEmptyCellAndTheCodes) {
  MissingValues codes;
  codes.drop_default_tokens();
  EXPECT_TRUE(codes.matches(""));
  EXPECT_TRUE(codes.matches(" \t"));
  EXPECT_FALSE(codes.matches("NA"));
  EXPECT_FALSE(codes.matches("NaN"));
  codes.add_code("NA");
  EXPECT_TRUE(codes.matches("NA"));
  EXPECT_FALSE(codes.matches("null"));
  EXPECT_FALSE(MissingValues().matches("M"));
  EXPECT_TRUE(MissingValues().matches("N/A"));
}

// The codes compared with a cell one after another, as they were before they
// were looked up, beside the empty cell and pandas' tokens: the cell's text,
// blanks trimmed, is a code's; or the cell
// reads as a number whose Real is that of a code a Real holds, and is the
// same decimal number as a numeric code (out of range, the number alone).
class OneByOne {
 public:
  explicit OneByOne(const std::vector<std::string>& codes) {
    for (const std::string& code : codes) codes_.emplace_back(trimmed(code));
  }

  bool by_reading(std::string_view cell, const Reading& reading) const {
    if (by_text(cell)) return true;
    if (reading.status == ProblemKind::NONE || reading.status == ProblemKind::NO_UNIT) {
      bool same_real = false;
      for (const std::string& code : codes_) {
        const ParsedAnswer parsed = parse_answer(code);
        same_real = same_real || (exact_number(code) && parsed.status == AnswerStatus::NUMBER &&
                                  parsed.value.value() == reading.written.value());
      }
      return same_real && by_number(cell);
    }
    return reading.status == ProblemKind::OUT_OF_RANGE && by_number(cell);
  }
  bool alone(std::string_view cell) const { return by_text(cell) || by_number(cell); }

 private:
  static std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
  }
  // A number of the prompts' grammar as sign, significant digits and the
  // power of ten of the last one ("-9999e0", "5e-1"); zero is "0".
  static std::optional<std::string> exact_number(std::string_view text) {
    std::size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    std::string digits;
    std::int64_t exponent = 0;
    bool point = false;
    for (; i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.'); ++i) {
      if (text[i] == '.') {
        if (point) return std::nullopt;
        point = true;
      } else {
        digits += text[i];
        if (point) --exponent;
      }
    }
    if (digits.empty()) return std::nullopt;
    if (i < text.size() && std::string_view("EeDd").find(text[i]) != std::string_view::npos) {
      ++i;
      const bool down = i < text.size() && text[i] == '-';
      if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
      if (i == text.size()) return std::nullopt;
      std::int64_t power = 0;
      for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        power = power * 10 + (text[i] - '0');
      }
      exponent += down ? -power : power;
    }
    if (i != text.size()) return std::nullopt;
    digits.erase(0, digits.find_first_not_of('0'));
    if (digits.empty()) return "0";
    while (digits.back() == '0') {
      digits.pop_back();
      ++exponent;
    }
    return (negative ? "-" : "") + digits + "e" + std::to_string(exponent);
  }
  bool by_text(std::string_view cell) const {
    if (is_missing(cell)) return true;
    for (const std::string& code : codes_) {
      if (trimmed(cell) == code) return true;
    }
    return false;
  }
  bool by_number(std::string_view cell) const {
    const std::optional<std::string> number = exact_number(trimmed(cell));
    if (!number) return false;
    for (const std::string& code : codes_) {
      if (exact_number(code) == number) return true;
    }
    return false;
  }

  std::vector<std::string> codes_;
};

// Codes of one number written otherwise, of no number, and of the edges of
// a Real; the cells hold each of them and more.
const std::vector<std::string> EDGE_CODES = {
    "-9999", "-9999.0", "-9.999e3", "+5", "05",  ".5",   "0.50", "-0",
    "1e39",  "1e-50",   "3.4e38",   "5.", "1d2", " 7 ",  "M",    "n/a",
    "2D",    "1.2.3",   "12abc",    "-",  ".",   "1e5x", "1e",   "NaN"};
const std::vector<std::string> EDGE_CELLS = {
    "-9999",   "-9999.0",    "-9999.00",   "-9.999E3", "-9.999d3", "-99990e-1", " -9999 ",
    "\t-9999", "-9999.0001", "-9998.9999", "9999",     "-9999K",   "-9999 F",   "+5",
    "5",       "5.0",        "05",         "005",      "5e0",      "50e-1",     ".5",
    "0.5",     "0.50",       "+.5",        "-.5",      "5e-1",     "-0",        "0",
    "+0",      "0.0",        "-0.0",       "0e5",      "00",       "1e39",      "10e38",
    "1.0E39",  "1e40",       "1e-50",      "1E-50",    "0.1e-49",  "1e-51",     "3.4e38",
    "34e37",   "3.4e38 kt",  "5.",         "5.00",     "1d2",      "100",       "1e2",
    "100.0",   "7",          " 7 ",        "7.0",      "M",        "m",         " M",
    "MM",      "n/a",        "N/A",        "2D",       "2d",       "2",         "1.2.3",
    "12abc",   "12",         "-",          "+",        ".",        "1e5x",      "1e5",
    "1e",      "NaN",        "nan",        "",         " ",        "NA"};

// A cell through the batch filter's path: its text, then its reading.
bool missing_by_reading(const MissingValues& codes, std::string_view cell, Quantity quantity,
                        Unit unit) {
  return codes.matches_text(cell) || (codes.has_numeric_codes() &&
                                      codes.matches_number(cell, read_value(cell, quantity, unit)));
}

void expect_one_by_one(const std::vector<std::string>& list, const std::string& label) {
  MissingValues codes;
  for (const std::string& code : list) codes.add_code(code);
  const OneByOne old(list);
  // As the columns read them: plain, with a conversion (that overflows near
  // the largest Real), with none where one is needed, and a percentage.
  const std::pair<Quantity, Unit> columns[] = {{Quantity::TEMPERATURE, Unit::FAHRENHEIT},
                                               {Quantity::TEMPERATURE, Unit::KELVIN},
                                               {Quantity::WIND_SPEED, Unit::KNOTS},
                                               {Quantity::TEMPERATURE, Unit::NONE},
                                               {Quantity::HUMIDITY, Unit::NONE}};
  for (const std::string& cell : EDGE_CELLS) {
    for (const auto& [quantity, unit] : columns) {
      EXPECT_EQ(missing_by_reading(codes, cell, quantity, unit),
                old.by_reading(cell, read_value(cell, quantity, unit)))
          << label << ": \"" << cell << "\" in unit " << static_cast<int>(unit);
    }
    EXPECT_EQ(codes.matches(cell), old.alone(cell)) << label << ": \"" << cell << '"';
  }
}

TEST(MissingValues, LookedUpAsTheCodesOneByOne) {
  for (const std::string& code : EDGE_CODES) expect_one_by_one({code}, "the code " + code);
  expect_one_by_one(EDGE_CODES, "the edge codes");
  // Each twice, then thousands more: the tables grow, moving them, and
  // their slots collide.
  std::vector<std::string> many = EDGE_CODES;
  many.insert(many.end(), EDGE_CODES.begin(), EDGE_CODES.end());
  for (int i = 0; i < 6000; ++i) {
    many.push_back(std::to_string(-20000 - i) + (i % 3 == 0 ? ".5" : ""));
    if (i % 4 == 0) many.push_back("code" + std::to_string(i));
  }
  expect_one_by_one(many, "many codes");
}

TEST(MissingValues, OneNumberWrittenOtherwise) {
  struct Case {
    const char* code;
    std::vector<const char*> same;
    std::vector<const char*> other;
  };
  const Case cases[] = {
      {"-9999", {"-9999.0", "-9.999e3", "-099990E-1"}, {"9999", "-9999.0001", "-9999K"}},
      {"+5", {"5", "05", "5.", "5.000", "0.5e1"}, {"-5", "+5F", "55"}},
      {"0.50", {".5", "+.5", "5e-1", "0.5"}, {"-0.5", "0.51", ".05"}},
      // Negative zero is zero.
      {"-0", {"0", "+0", "0.0", "-0.000", "0e9"}, {"0.1", "1e-50"}},
      // No Real holds these: their digits alone decide.
      {"1e39", {"10e38", "1.0E39"}, {"1e40", "1.00000001e39"}},
      {"1e-50", {"1E-50", "0.1e-49"}, {"0", "1e-51"}},
      // Not numbers: the text alone.
      {"5.5.5", {" 5.5.5"}, {"5.5", "5.50.5"}},
      {"2D", {"2D"}, {"2d", "2", "2 D"}},
  };
  for (const Case& c : cases) {
    MissingValues codes;
    for (int n = 0; n < 2000; ++n) codes.add_code(std::to_string(n + 20000));
    codes.add_code(c.code);
    for (const char* cell : c.same) EXPECT_TRUE(missing(codes, cell)) << c.code << " " << cell;
    for (const char* cell : c.other) EXPECT_FALSE(missing(codes, cell)) << c.code << " " << cell;
  }
}

}  // namespace
}  // namespace tarnwick
