#include "calculations/report.h"

namespace tarnwick {

// The lines follow their steps, so the first line not reached ends the
// report; the notice's lines have no fields, so leaving them out moves no value.
Report report_of(const CalculationValues& values) {
  Report report;
  if (values.rejection != Rejection::NONE) return report;
  std::size_t next = 0;
  for (const LayoutLine& line : values.layout) {
    if (values.reached <= line.after) break;
    if (line.only_supersaturated && !values.supersaturated) continue;
    const std::size_t fields = line.line.field_count();
    report.add(line.line, std::span(values.values).subspan(next, fields));
    next += fields;
  }
  return report;
}

}  // namespace tarnwick
