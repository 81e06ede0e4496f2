/*
 * Words a fault by handing the outcome's two strings to Fault.
 */
#include "cli/calculation_face.h"

#include "arith/fault.h"

namespace tarnwick {

std::string Outcome::fault_text() const { return Fault{fault_message, fault_site}.text(); }

}  // namespace tarnwick
