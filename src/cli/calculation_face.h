// What the command line and the batch filter need of a calculation: the
// readings in, and out the report's field values in order, the fault that
// stopped it, or the reading its dialogue would have asked for again.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "arith/real.h"
#include "cli/commands.h"
#include "cli/reading.h"

namespace tarnwick {

struct Outcome {
  // The fields of the report, in its order, with their "#" positions.
  std::array<Real, MAX_RESULTS> values{};
  std::array<std::int8_t, MAX_RESULTS> positions{};
  std::size_t count = 0;
  bool supersaturated = false;
  const char* fault_message = nullptr;  // "Overflow"
  const char* fault_site = nullptr;     // "saturation vapour pressure"
  int rejected = -1;                    // the input out of the dialogue's range

  bool faulted() const { return fault_message != nullptr; }
  bool has_results() const { return !faulted() && rejected < 0; }
  // As the program words a fault: "Overflow in saturation vapour pressure".
  std::string fault_text() const;
};

class CalculationFace {
 public:
  virtual ~CalculationFace() = default;
  // `readings` follow the command's inputs; an alternative not given is EMPTY.
  virtual void calculate(std::span<const Reading> readings, Outcome& outcome) = 0;
  // The report's text, its lines up to a fault, each ended by a line feed.
  virtual std::string report_text(std::span<const Reading> readings) = 0;
};

// The calculation behind a command.
std::unique_ptr<CalculationFace> make_calculation(const CommandSpec& command);

}  // namespace tarnwick
