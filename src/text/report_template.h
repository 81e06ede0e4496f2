// A report line's template: literal text with numeric fields such as
// "###.##", "#" for each integer position and each decimal. The fields are
// found here once, where a report is built (at compile time for the
// calculations' own templates), so no face reads a template again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarnwick {

// A field's positions: integer "#" before the point, decimal "#" after it.
// Kept small, since a report holds one for each value and the Python face
// one for each row's result: a report's template has at most
// MAX_FIELD_POSITIONS on either side of a point.
struct FieldShape {
  std::uint8_t integers = 0;
  std::uint8_t decimals = 0;
};
inline constexpr std::size_t MAX_FIELD_POSITIONS = 254;

// A field as a template writes it, however wide: "###.##" and its counts.
struct TemplateField {
  std::size_t integers = 0;
  std::size_t decimals = 0;
  std::string_view text;
};

// Walks `report_template` in order: `literal(text)` for each run of literal
// text (a "#" run without a point and decimals is literal too), and
// `field(TemplateField)` for each field.
template <typename Literal, typename Field>
constexpr void scan_template(std::string_view report_template, Literal&& literal, Field&& field) {
  std::size_t literal_begin = 0;
  std::size_t i = 0;
  const std::size_t n = report_template.size();
  while (i < n) {
    if (report_template[i] != '#') {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < n && report_template[j] == '#') ++j;
    if (j + 1 < n && report_template[j] == '.' && report_template[j + 1] == '#') {
      std::size_t k = j + 1;
      while (k < n && report_template[k] == '#') ++k;
      if (i > literal_begin) literal(report_template.substr(literal_begin, i - literal_begin));
      field(TemplateField{j - i, k - j - 1, report_template.substr(i, k - i)});
      literal_begin = k;
      i = k;
      continue;
    }
    i = j;
  }
  if (n > literal_begin) literal(report_template.substr(literal_begin));
}

// A template with its fields' shapes, as a report line holds it. Made from a
// string literal at compile time; a template with more fields than a report
// line has values does not compile.
class ReportTemplate {
 public:
  static constexpr std::size_t MAX_FIELDS = 2;

  constexpr ReportTemplate() = default;
  template <std::size_t N>
  consteval ReportTemplate(const char (&text)[N])  // NOLINT(google-explicit-constructor)
      : text_(text, N - 1) {
    scan_template(
        text_, [](std::string_view) {},
        [this](const TemplateField& field) {
          if (count_ == MAX_FIELDS) throw "a report line has at most two fields";
          if (field.integers > MAX_FIELD_POSITIONS || field.decimals > MAX_FIELD_POSITIONS) {
            throw "a field has at most 254 positions on either side of its point";
          }
          shapes_[count_++] = FieldShape{static_cast<std::uint8_t>(field.integers),
                                         static_cast<std::uint8_t>(field.decimals)};
        });
  }

  constexpr std::string_view text() const { return text_; }
  constexpr std::size_t field_count() const { return count_; }
  constexpr FieldShape shape(std::size_t field) const { return shapes_[field]; }

 private:
  std::string_view text_;
  std::array<FieldShape, MAX_FIELDS> shapes_{};
  std::size_t count_ = 0;
};

}  // namespace tarnwick
