#include "cli/calculation_face.h"

namespace tarnwick {

std::string Outcome::fault_text() const {
  if (fault_message == nullptr) return "";
  return std::string(fault_message) + " in " + (fault_site != nullptr ? fault_site : "calculation");
}

}  // namespace tarnwick
