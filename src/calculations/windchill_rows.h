// Windchill for many rows at once, for the faces that take arrays of
// readings: for every row the same Reals, the same fault and the same
// rejected reading as calculate_windchill gives it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "arith/fault.h"
#include "arith/real.h"
#include "calculations/readings.h"
#include "calculations/steps.h"

namespace tarnwick {

// The rows reading by reading: each row's temperature and wind speed, and
// the scale of each. The spans are of one length.
struct WindchillColumns {
  std::span<const Real> temperature;
  std::span<const TemperatureScale> temperature_scale;
  std::span<const Real> wind_speed;
  std::span<const SpeedScale> wind_speed_scale;
};

// Each row's windchill in F and in C (the report's fields), its fault, and
// the reading its dialogue would ask for again (Rejection::WIND_SPEED for a
// wind below 0 mph); a row with a fault or a rejected reading has fields of
// 0. The spans are of the rows' length.
struct WindchillRowResults {
  std::span<Real> windchill;
  std::span<Real> windchill_c;
  std::span<Fault> faults;
  std::span<Rejection> rejected;
};

// Most rows are worked out in double precision, several at a time, and
// each stored value is kept only where its error bound leaves its float
// rounding certain and no fault possible; every other row (and the last
// few, past the last whole lane) is calculated as calculate_windchill does
// it. `extended_rows`, where given, counts those.
void calculate_windchill_rows(const WindchillColumns& rows, const WindchillRowResults& results,
                              std::size_t* extended_rows = nullptr);

// The lanes alone, for a face that goes over the rows itself: for rows of a
// whole number of lanes (detail::LANE_ROWS), every row's fields and
// rejection written, and the indices of those not certain in `uncertain`
// (room for one a row), their number returned. A row the lanes keep has no
// fault: `results.faults` may be empty, and is written where it is not.
std::size_t windchill_in_lanes(const WindchillColumns& rows, const WindchillRowResults& results,
                               std::uint32_t* uncertain);

namespace detail {
// windchill_in_lanes with the baseline's instructions, and with AVX2's
// where the processor has them.
std::size_t windchill_lanes(const WindchillColumns& rows, const WindchillRowResults& results,
                            std::uint32_t* uncertain);
std::size_t windchill_lanes_avx2(const WindchillColumns& rows, const WindchillRowResults& results,
                                 std::uint32_t* uncertain);
}  // namespace detail

}  // namespace tarnwick
