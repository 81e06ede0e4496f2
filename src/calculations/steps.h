// How every calculation runs: as a row of steps in the dialogue's order. Each
// results struct records the step it has reached, the fault that stopped it
// and, for the one-call form, the reading a dialogue would have asked for
// again. A dialogue calls the steps between its questions; the other faces
// call them all at once.
#pragma once

#include <cstdint>
#include <type_traits>

#include "arith/fault.h"

namespace tarnwick {

// A reading that a dialogue does not take (it asks for it again), and that
// the other faces report as out of range.
enum class Rejection : std::uint8_t { NONE, WIND_SPEED, STATION_PRESSURE, RELATIVE_HUMIDITY };

namespace detail {

// Runs one step of `results`: on success it moves on to the next step and
// returns true; on a fault or a rejection it stays at `step`, records why and
// returns false. `body` returns the rejection it found, or Rejection::NONE.
template <typename Results, typename Step, typename Body>
bool run_step(Results& results, Step step, Body&& body) noexcept {
  if (step >= Step::DONE) return true;
  results.reached = step;
  results.rejected = Rejection::NONE;
  Rejection rejected = Rejection::NONE;
  results.fault = catch_fault([&] { rejected = body(); });
  if (results.fault) return false;
  if (rejected != Rejection::NONE) {
    results.rejected = rejected;
    return false;
  }
  using Number = std::underlying_type_t<Step>;
  results.reached = static_cast<Step>(static_cast<Number>(step) + 1);
  return true;
}

// Every step from where `results` stands to the end, stopping at the first
// that fails.
template <typename Inputs, typename Results, typename Step>
void run_remaining(const Inputs& inputs, Results& results,
                   bool (*one_step)(const Inputs&, Results&, Step)) noexcept {
  while (results.reached != Step::DONE) {
    if (!one_step(inputs, results, results.reached)) return;
  }
}

}  // namespace detail
}  // namespace tarnwick
