#include "arith/fault.h"

namespace tarnwick {

thread_local const char* FaultSite::current_ = nullptr;

void raise_fault(const char* message) { throw ArithmeticFault(message, FaultSite::current()); }

std::string Fault::text() const {
  if (message == nullptr) return {};
  std::string line(message);
  line += " in ";
  line += site != nullptr ? site : "calculation";
  return line;
}

void raise_fault(const Fault& fault) { throw ArithmeticFault(fault.message, fault.site); }

}  // namespace tarnwick
