// A result as the report shows it, for a face that hands out numbers: the
// double nearest the decimal the report's field prints.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>

#include "arith/real.h"

namespace tarnwick::python {

// The double nearest the decimal that a report field of `integer_positions`
// "#" and `decimals` decimals prints for `value`, from the field's text.
double report_digits_from_text(Real value, int integer_positions, int decimals);

// The same number: the batch cell's ("51.90" gives 51.9, "-0.00" gives
// -0.0, "%2898.45" gives 2898.45, the exponential overflow form its own
// value), for fields of up to 6 positions and 6 decimals.
//
// The common case without the text: a float scaled by at most 10^6 is exact
// in double (24 + 20 bits), and below 2^52 so is rounding it half away from
// zero, as the field rounds. While the rounded value has few enough integer
// digits for the field's plain forms (within its positions, or widened
// behind "%"), its text is those digits, and the double nearest them is the
// correctly rounded quotient by the power of ten.
inline constexpr double POWERS_OF_TEN[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
inline double report_digits(Real value, int integer_positions, int decimals) {
  const float v = value.value();
  if (decimals >= 0 && decimals <= 6 && integer_positions >= 0 && integer_positions <= 6) {
    const double unit = POWERS_OF_TEN[decimals];
    const double scaled = std::fabs(static_cast<double>(v)) * unit;
    // Also false for an infinity or a NaN. Truncating is the floor here.
    if (scaled < POWERS_OF_TEN[integer_positions + 3 + decimals]) {
      // NOLINTNEXTLINE(bugprone-incorrect-roundings): scaled is not negative
      const auto units = static_cast<double>(static_cast<std::int64_t>(scaled + 0.5));
      if (units < POWERS_OF_TEN[integer_positions + 3 + decimals]) {
        const double digits = units / unit;
        return v < 0.0F ? -digits : digits;
      }
    }
  }
  return report_digits_from_text(value, integer_positions, decimals);
}

// report_digits of each value, of one field: `out` has room for them all.
// The common case two values at a time, as above, in SSE2's lanes.
void report_digits_rows(std::span<const Real> values, int integer_positions, int decimals,
                        double* out);

}  // namespace tarnwick::python
