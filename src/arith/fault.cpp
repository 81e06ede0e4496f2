/*
 * Words and throws arithmetic faults, naming the step from a per-thread pointer that nested
 * FaultSite objects set and restore.
 */
#include "arith/fault.h"

namespace tarnwick {

thread_local const char* FaultSite::current_ = nullptr;

void raise_fault(const char* message) { throw ArithmeticFault(message, FaultSite::current()); }

std::string fault_text(std::string_view message, std::string_view site) {
  std::string line(message);
  line += " in ";
  line += site;
  return line;
}

std::string Fault::text() const {
  // Leaves before fault_text, whose string_view parameter must not be built from a null pointer.
  if (message == nullptr) return {};
  return fault_text(message, site != nullptr ? site : UNNAMED_SITE);
}

void raise_fault(const Fault& fault) { throw ArithmeticFault(fault.message, fault.site); }

}  // namespace tarnwick
