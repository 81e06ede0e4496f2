#include "arith/fault.h"

namespace tarnwick {

thread_local const char* FaultSite::current_ = nullptr;

void raise_fault(const char* message) { throw ArithmeticFault(message, FaultSite::current()); }

}  // namespace tarnwick
