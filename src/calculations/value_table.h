// A calculation's report lines, declared once: each template with the step
// after which it is written and the results its fields show, each under its
// result column. From that one table, at compile time, come the values every
// face takes (in the report's order, with their shapes and columns) and the
// layout of the report made from them, so the two cannot drift apart.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

#include "calculations/values.h"
#include "text/report_template.h"

namespace tarnwick {

// One field of a line: the stored result it shows, and its column.
template <typename Results>
struct ReportField {
  Real Results::*result = nullptr;
  std::string_view column;  // "temperature_f"
};

inline constexpr bool ONLY_SUPERSATURATED = true;

template <typename CalculationResults>
struct ReportLineSpec {
  using Results = CalculationResults;
  using Step = decltype(Results::reached);

  ReportTemplate line;
  Step after{};  // written once this step is done
  ReportField<Results> fields[ReportTemplate::MAX_FIELDS]{};
  bool only_supersaturated = false;  // the notice of supersaturated air
};

namespace detail {

// The fields of a report's lines, once the lines are found sound.
template <typename Line, std::size_t N>
consteval std::size_t count_fields(const Line (&lines)[N]) {
  std::size_t count = 0;
  for (const Line& line : lines) {
    std::size_t given = 0;
    while (given < std::size(line.fields) && line.fields[given].result != nullptr) ++given;
    for (std::size_t f = given; f < std::size(line.fields); ++f) {
      if (line.fields[f].result != nullptr) throw "a line's results come first";
    }
    if (given != line.line.field_count()) throw "a line shows one result for each field";
    for (std::size_t f = 0; f < given; ++f) {
      if (line.fields[f].column.empty()) throw "each field names its column";
    }
    if (line.only_supersaturated && given != 0) throw "the notice has no fields";
    count += given;
  }
  for (std::size_t k = 1; k < N; ++k) {
    if (lines[k].after < lines[k - 1].after) throw "the lines follow their steps";
  }
  if (count > CalculationValues::CAPACITY) throw "more fields than the values hold";
  for (const Line& a : lines) {
    for (std::size_t f = 0; f < a.line.field_count(); ++f) {
      std::size_t named = 0;
      for (const Line& b : lines) {
        for (std::size_t g = 0; g < b.line.field_count(); ++g) {
          if (b.fields[g].column == a.fields[f].column) ++named;
        }
      }
      if (named > 1) throw "each column is named once";
    }
  }
  return count;
}

}  // namespace detail

// The values and layout of the report `LINES` declares (an array of
// ReportLineSpec, in the report's order).
template <const auto& LINES>
class ValueTable {
  using Line = std::remove_cvref_t<decltype(LINES[0])>;
  using Results = typename Line::Results;
  using Step = typename Line::Step;
  static constexpr std::size_t LINE_COUNT = std::size(LINES);
  static constexpr std::size_t STEPS = static_cast<std::size_t>(Step::DONE) + 1;

 public:
  static constexpr std::size_t FIELD_COUNT = detail::count_fields(LINES);

  // The stored result of each field, its shape and its column, in order.
  static constexpr std::array<Real Results::*, FIELD_COUNT> RESULTS = [] {
    std::array<Real Results::*, FIELD_COUNT> results{};
    std::size_t next = 0;
    for (const Line& line : LINES) {
      for (std::size_t f = 0; f < line.line.field_count(); ++f) {
        results[next++] = line.fields[f].result;
      }
    }
    return results;
  }();
  static constexpr std::array<FieldShape, FIELD_COUNT> SHAPES = [] {
    std::array<FieldShape, FIELD_COUNT> shapes{};
    std::size_t next = 0;
    for (const Line& line : LINES) {
      for (std::size_t f = 0; f < line.line.field_count(); ++f) shapes[next++] = line.line.shape(f);
    }
    return shapes;
  }();
  static constexpr std::array<std::string_view, FIELD_COUNT> COLUMNS = [] {
    std::array<std::string_view, FIELD_COUNT> columns{};
    std::size_t next = 0;
    for (const Line& line : LINES) {
      for (std::size_t f = 0; f < line.line.field_count(); ++f) {
        columns[next++] = line.fields[f].column;
      }
    }
    return columns;
  }();
  static constexpr std::array<LayoutLine, LINE_COUNT> LAYOUT = [] {
    std::array<LayoutLine, LINE_COUNT> layout{};
    for (std::size_t k = 0; k < LINE_COUNT; ++k) {
      layout[k] = {LINES[k].line, static_cast<std::uint8_t>(LINES[k].after),
                   LINES[k].only_supersaturated};
    }
    return layout;
  }();
  // For each step reached, the fields of the lines written before it.
  static constexpr std::array<std::uint8_t, STEPS> FIELDS_BEFORE = [] {
    std::array<std::uint8_t, STEPS> fields{};
    for (std::size_t step = 0; step < STEPS; ++step) {
      for (const Line& line : LINES) {
        if (static_cast<std::size_t>(line.after) < step) {
          fields[step] = static_cast<std::uint8_t>(fields[step] + line.line.field_count());
        }
      }
    }
    return fields;
  }();
  // Whether the report has the notice of supersaturated air, and after which step.
  static constexpr bool HAS_NOTICE =
      std::any_of(std::begin(LINES), std::end(LINES),
                  [](const Line& line) { return line.only_supersaturated; });
  static constexpr Step NOTICE_AFTER = [] {
    for (const Line& line : LINES) {
      if (line.only_supersaturated) return line.after;
    }
    return Step::DONE;
  }();

  // The values of `results`, as far as the calculation got.
  static void give(const Results& results, CalculationValues& values) noexcept {
    copy_results(results, values, std::make_index_sequence<FIELD_COUNT>());
    std::copy(SHAPES.begin(), SHAPES.end(), values.shapes.begin());
    values.reached = static_cast<std::uint8_t>(results.reached);
    values.count =
        results.rejected == Rejection::NONE ? FIELDS_BEFORE[values.reached] : std::size_t{0};
    values.layout = LAYOUT;
    values.fault = results.fault;
    values.rejection = results.rejected;
    if constexpr (HAS_NOTICE) {
      values.supersaturated = results.reached > NOTICE_AFTER && results.supersaturated();
    } else {
      values.supersaturated = false;
    }
  }
  static CalculationValues of(const Results& results) noexcept {
    CalculationValues values;
    give(results, values);
    return values;
  }

 private:
  template <std::size_t... I>
  static void copy_results(const Results& results, CalculationValues& values,
                           std::index_sequence<I...>) noexcept {
    ((values.values[I] = results.*RESULTS[I]), ...);
  }
};

}  // namespace tarnwick
