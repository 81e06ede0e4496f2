/*
 * Turns recorded faults into raised ones, either right after a step or at the end of a report.
 */
#include "dialogues/report_writer.h"

namespace tarnwick {

bool step_taken(bool ran, const Fault& fault) {
  if (!ran && fault) raise_fault(fault);
  return ran;
}

void write_report(Console& console, const Report& report, const Fault& fault) {
  for (const ReportLine& line : report.lines()) {
    if (line.is_literal()) {
      console.write_line(line.text);
    } else {
      console.write_formatted(line.text, line.fields());
    }
  }
  // Raised last, so the lines worked out before the fault are shown first.
  if (fault) raise_fault(fault);
}

}  // namespace tarnwick
