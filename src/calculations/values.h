// A calculation's stored results as plain data, as every face takes them:
// the fields its report prints, in the report's order, each with its field's
// shape; the step it stopped at, with its fault or the reading it refused;
// and today's references, where a face asked for them. A face that prints
// the report makes it from these values (report_of, in report.h), and only
// that face: no value is ever read back out of a report.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "arith/fault.h"
#include "arith/real.h"
#include "calculations/steps.h"
#include "text/report_template.h"

namespace tarnwick {

// A report line as its layout holds it: the template, the step after which
// it is written, and whether it is written only for supersaturated air.
struct LayoutLine {
  ReportTemplate line;
  std::uint8_t after = 0;  // the step's number
  bool only_supersaturated = false;
};

using ReferenceValue = std::optional<Extended>;
// The most reference columns any calculator has.
inline constexpr std::size_t MAX_REFERENCES = 6;
using ReferenceValues = std::array<ReferenceValue, MAX_REFERENCES>;

struct CalculationValues {
  // The most fields any report has.
  static constexpr std::size_t CAPACITY = 28;

  // The fields worked out, in the report's order: all of them, or those of
  // the lines before a fault.
  std::array<Real, CAPACITY> values{};
  std::array<FieldShape, CAPACITY> shapes{};
  std::size_t count = 0;
  // The report's lines, from which report_of writes those reached.
  std::span<const LayoutLine> layout;
  std::uint8_t reached = 0;  // the step it stopped at (DONE once all ran), as its number
  Fault fault;
  Rejection rejection = Rejection::NONE;
  bool supersaturated = false;  // the report's notice: more vapor than the air can hold
  // Today's values, one for each of the calculator's reference columns.
  // They come from the readings alone: a calculation that faults or rejects
  // a reading leaves them as they are.
  bool references_taken = false;  // `references` are this calculation's
  ReferenceValues references{};
};

}  // namespace tarnwick
