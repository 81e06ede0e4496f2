// A block's rows one at a time through a calculator's calculation, each
// row's problem found as every face finds it: the one-row engine's way,
// and the way of every row that an engine over lanes cannot settle.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "calculations/references.h"
#include "catalog/calculators.h"
#include "catalog/engine.h"
#include "catalog/row_problem.h"

namespace tarnwick {

// Every input once: those of `order` first, then the others in their own
// order.
inline std::array<std::size_t, MAX_INPUTS> problem_order(std::span<const std::size_t> order,
                                                         std::size_t inputs) {
  std::array<std::size_t, MAX_INPUTS> all{};
  std::array<bool, MAX_INPUTS> placed{};
  std::size_t n = 0;
  for (const std::size_t k : order) {
    if (k >= inputs || placed[k]) continue;
    placed[k] = true;
    all[n++] = k;
  }
  for (std::size_t k = 0; k < inputs; ++k) {
    if (!placed[k]) all[n++] = k;
  }
  return all;
}

// Writes rows of a block as the one-row calculation gives them, through
// `TheCalculation` (a Calculation, or one of its own final kinds, whose
// calls then go straight to it). start() takes each block's readings first.
template <typename TheCalculation>
class OneRow {
 public:
  OneRow(const CalculatorSpec& calculator, TheCalculation& calculation)
      : calculator_(calculator), calculation_(calculation), collector_(calculator) {}

  void start(const BlockReadings& in) {
    order_ = problem_order(in.order, calculator_.inputs.size());
    outcome_.want_references = in.references;
  }

  // Whether row i's readings read, its problem found if not.
  bool read(const BlockReadings& in, std::size_t i) {
    collector_.start();
    const std::size_t inputs = calculator_.inputs.size();
    bool read = true;
    for (std::size_t n = 0; n < inputs && read; ++n) {
      read = collector_.reading(order_[n], in.inputs[order_[n]].status[i]);
    }
    return read && collector_.readings_end();
  }

  // Row i after read() found a problem of its readings: that problem, and
  // no results nor references.
  void write_unread(const BlockReadings& in, const BlockResults& out, std::size_t i) {
    out.problems[i] = collector_.problem();
    write_ends(in, out, i, false, 0);
  }

  // Row i, whatever its readings; whether they read.
  bool write(const BlockReadings& in, const BlockResults& out, std::size_t i) {
    if (!read(in, i)) {
      write_unread(in, out, i);
      return false;
    }
    const std::size_t inputs = calculator_.inputs.size();
    for (std::size_t k = 0; k < inputs; ++k) {
      const ReadingColumn& column = in.inputs[k];
      readings_[k] = {column.status[i], column.value[i], column.unit[i], column.value[i]};
    }
    calculation_.calculate(std::span(readings_).first(inputs), outcome_);
    collector_.calculation_end(outcome_);
    out.problems[i] = collector_.problem();
    write_ends(in, out, i, true, outcome_.count);
    return true;
  }

 private:
  // Row i's values (those of `outcome_` where it was `read`), count, step,
  // notice and references.
  void write_ends(const BlockReadings& in, const BlockResults& out, std::size_t i, bool read,
                  std::size_t count) {
    const std::size_t rows = in.rows;
    const std::size_t fields = calculator_.results.size();
    const std::size_t references = in.references ? calculator_.references.size() : 0;
    for (std::size_t r = 0; r < fields; ++r) {
      out.values[r * rows + i] = r < count ? outcome_.values[r] : Real{};
    }
    if (!out.counts.empty()) out.counts[i] = static_cast<std::uint8_t>(count);
    if (!out.reached.empty()) out.reached[i] = read ? outcome_.reached : std::uint8_t{0};
    if (!out.supersaturated.empty()) {
      out.supersaturated[i] = read && outcome_.supersaturated ? 1 : 0;
    }
    for (std::size_t c = 0; c < references; ++c) {
      const ReferenceValue value = read ? outcome_.references[c] : ReferenceValue{};
      if (!out.reference_decimals.empty()) {
        out.reference_decimals[c * rows + i] = reference_decimal(value);
      } else {
        out.reference_values[c * rows + i] = value;
      }
    }
  }

  const CalculatorSpec& calculator_;
  TheCalculation& calculation_;
  ProblemCollector collector_;
  std::array<std::size_t, MAX_INPUTS> order_{};
  std::array<Reading, MAX_INPUTS> readings_{};
  Outcome outcome_;
};

}  // namespace tarnwick
