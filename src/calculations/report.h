// A report as data: its lines in order, each a literal line or a template
// whose "###.##" fields take the line's values, with each field's shape, up
// to the fault that stopped the calculation. Every face that prints a report
// makes it from the calculation's values and writes these same lines (the
// dialogue on the console, the command line as text), so a report's text
// exists once. Fixed capacity: building a report allocates nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "arith/real.h"
#include "calculations/values.h"
#include "text/report_template.h"

namespace tarnwick {

struct ReportLine {
  static constexpr std::size_t MAX_VALUES = ReportTemplate::MAX_FIELDS;

  std::string_view text;  // a literal line, or a template with fields
  std::array<Real, MAX_VALUES> values{};
  std::array<FieldShape, MAX_VALUES> shapes{};  // each value's field
  std::uint8_t value_count = 0;

  std::span<const Real> fields() const { return {values.data(), value_count}; }
  bool is_literal() const { return value_count == 0; }
};

class Report {
 public:
  static constexpr std::size_t CAPACITY = 24;

  // A template and the values of its fields, in order (none for a literal
  // line, "" for a blank one).
  void add(const ReportTemplate& report_template, std::span<const Real> values) {
    if (count_ == CAPACITY) return;  // no report has as many lines
    ReportLine& line = lines_[count_++];
    line = ReportLine{report_template.text()};
    for (const Real value : values) {
      if (line.value_count == report_template.field_count()) break;
      line.shapes[line.value_count] = report_template.shape(line.value_count);
      line.values[line.value_count++] = value;
    }
  }

  std::span<const ReportLine> lines() const { return {lines_.data(), count_}; }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

 private:
  std::array<ReportLine, CAPACITY> lines_{};
  std::size_t count_ = 0;
};

// The report of a calculation's values: the lines of their layout up to the
// step it stopped at, none for a reading it refused.
Report report_of(const CalculationValues& values);

}  // namespace tarnwick
