// Holds the Air Properties and Air Stability calculations, whose stored
// values go through the double shadow where it settles them (arith/bounded.h),
// to the same calculations on the extended arithmetic alone: for random
// readings of ordinary weather, of wide ranges, of arbitrary float bit
// patterns and of the readings that fault, every stored value, fault, step
// reached and solver trace must be the same.
//   shadow_sweep [ROWS [THREADS [SEED]]]   (default: 10,000,000 rows of each)
// Prints the rows compared, the faults among them and the mismatches. Takes
// a minute or more on several cores, so it is run on demand, not in CI.
//   shadow_sweep every [THREADS]
// Does the same for every float, of every bit pattern, as the one reading
// of the standard atmosphere (an elevation) and of the dew point (a vapor
// pressure): some minutes on several cores.
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "arith/bounded.h"
#include "calculations/air_properties.h"
#include "calculations/air_stability.h"
#include "formulas/moisture.h"
#include "formulas/standard_atmosphere.h"

namespace {

using namespace tarnwick;

bool same(Real a, Real b) {
  return std::bit_cast<std::uint32_t>(a.value()) == std::bit_cast<std::uint32_t>(b.value());
}

bool same(const Fault& a, const Fault& b) {
  return (a.message == nullptr) == (b.message == nullptr) &&
         (a.message == nullptr ||
          (std::strcmp(a.message, b.message) == 0 && std::strcmp(a.site, b.site) == 0));
}

bool same(const SolverTrace& a, const SolverTrace& b) {
  return a.passes == b.passes && a.bracketed == b.bracketed;
}

using AP = AirPropertiesResults;
constexpr Real AP::*AIR_PROPERTIES_VALUES[] = {
    &AP::elevation,
    &AP::outdoor_k,
    &AP::indoor_k,
    &AP::saturation_vapor_pressure,
    &AP::saturation_mixing_ratio,
    &AP::wind_speed,
    &AP::station_pressure,
    &AP::wet_bulb_k,
    &AP::vapor_pressure,
    &AP::mixing_ratio,
    &AP::relative_humidity,
    &AP::dew_point_k,
    &AP::condensation_level,
    &AP::virtual_temperature,
    &AP::air_density,
    &AP::vapor_density,
    &AP::outdoor_f,
    &AP::outdoor_c,
    &AP::windchill,
    &AP::indoor_f,
    &AP::indoor_c,
    &AP::indoor_reduction_k,
    &AP::dew_point_f,
    &AP::dew_point_c,
    &AP::wet_bulb_f,
    &AP::wet_bulb_c,
    &AP::windchill_c,
    &AP::wind_speed_kmh,
    &AP::elevation_feet,
    &AP::log_station_pressure,
    &AP::sea_level_pressure,
    &AP::station_pressure_in,
    &AP::sea_level_pressure_in,
    &AP::humiture,
    &AP::index,
    &AP::condensation_level_m,
};

bool same(const AP& a, const AP& b) {
  for (const auto value : AIR_PROPERTIES_VALUES) {
    if (!same(a.*value, b.*value)) return false;
  }
  return same(a.standard.temperature, b.standard.temperature) &&
         same(a.standard.pressure, b.standard.pressure) && a.reached == b.reached &&
         a.rejected == b.rejected && same(a.fault, b.fault);
}

using AS = AirStabilityResults;
constexpr Real AS::*AIR_STABILITY_VALUES[] = {
    &AS::surface_k,
    &AS::dew_point_k,
    &AS::vapor_pressure,
    &AS::lcl_constant,
    &AS::potential_temperature,
    &AS::temperature_500_k,
    &AS::lambda,
    &AS::b,
    &AS::c,
    &AS::theta_e,
    &AS::surface_temperature_c,
    &AS::surface_temperature_f,
    &AS::surface_dew_point_c,
    &AS::surface_dew_point_f,
    &AS::sea_level_pressure_mb,
    &AS::sea_level_pressure_in,
    &AS::station_pressure_mb,
    &AS::station_pressure_in,
    &AS::mixing_ratio,
    &AS::lcl_temperature_c,
    &AS::lcl_temperature_f,
    &AS::lcl_pressure_mb,
    &AS::lcl_pressure_in,
    &AS::parcel_temperature_c,
    &AS::parcel_temperature_f,
    &AS::lifted_index,
    &AS::k_index,
};
constexpr Real StabilityResults::*STABILITY_VALUES[] = {
    &StabilityResults::surface_temperature,
    &StabilityResults::surface_dew_point,
    &StabilityResults::station_pressure,
    &StabilityResults::mixing_ratio,
    &StabilityResults::lcl_temperature,
    &StabilityResults::lcl_pressure,
    &StabilityResults::parcel_temperature,
    &StabilityResults::lifted_index,
    &StabilityResults::k_index,
};

bool same(const AS& a, const AS& b) {
  for (const auto value : AIR_STABILITY_VALUES) {
    if (!same(a.*value, b.*value)) return false;
  }
  for (const auto value : STABILITY_VALUES) {
    if (!same(a.stability.*value, b.stability.*value)) return false;
  }
  return a.reached == b.reached && a.rejected == b.rejected && same(a.fault, b.fault) &&
         same(a.lcl_solver, b.lcl_solver) && same(a.parcel_solver, b.parcel_solver);
}

// Readings as the differential test draws them: mostly ordinary, then wide
// ranges, arbitrary bit patterns and the values at which the formulas fault.
class Readings {
 public:
  explicit Readings(std::uint64_t seed) : random_(seed) {}

  float ordinary(float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random_);
  }
  float wide(float low_exponent = -3.0F, float high_exponent = 12.0F) {
    const float value = std::pow(10.0F, ordinary(low_exponent, high_exponent));
    return coin(0.5) ? -value : value;
  }
  float any() {
    for (;;) {
      const auto value = std::bit_cast<float>(static_cast<std::uint32_t>(random_()));
      if (std::isfinite(value)) return value;
    }
  }
  float extreme() {
    constexpr std::array<float, 17> EXTREMES{0.0F,   -0.0F,    1e30F,   -1e30F,   3e38F,    -3e38F,
                                             1e-30F, -459.67F, -500.0F, -273.16F, -273.15F, 6.1078F,
                                             1e10F,  -1e10F,   32.0F,   1e5F,     -1e5F};
    return EXTREMES[random_() % EXTREMES.size()];
  }
  // Each row's readings are odd with its own chance: none in half the rows
  // (ordinary weather to a tenth, or to a float), one in twenty in a
  // quarter, one in three in the rest.
  void next_row() {
    const double kind = unit();
    odd_ = kind < 0.5 ? 0.0 : kind < 0.75 ? 0.05 : 0.35;
    tenths_ = coin(0.5);
  }
  // A reading of ordinary weather from [low, high), or an odd one.
  float reading(float low, float high) {
    if (!coin(odd_)) {
      const float value = ordinary(low, high);
      return tenths_ ? std::round(value * 10) / 10 : value;
    }
    const double kind = unit();
    if (kind < 0.4) return wide();
    if (kind < 0.7) return extreme();
    return any();
  }
  bool coin(double chance) { return unit() < chance; }
  double unit() { return std::uniform_real_distribution<double>(0, 1)(random_); }

 private:
  std::mt19937_64 random_;
  double odd_ = 0;
  bool tenths_ = true;
};

TemperatureScale temperature_scale(Readings& r) {
  return r.coin(0.5) ? TemperatureScale::CELSIUS : TemperatureScale::FAHRENHEIT;
}

AirPropertiesInputs air_properties_inputs(Readings& r) {
  AirPropertiesInputs in;
  const bool impossible = r.coin(0.1);  // far below sea level, where the wet bulb creeps
  in.elevation = {Real{impossible ? -r.wide(4.5F, 10.0F) : r.reading(-400.0F, 10000.0F)},
                  r.coin(0.5) ? ElevationScale::METRES : ElevationScale::FEET};
  in.outdoor_temperature = {Real{r.reading(-60.0F, 60.0F)}, temperature_scale(r)};
  in.indoor_temperature = {Real{r.coin(0.8) ? r.ordinary(-10.0F, 35.0F) : r.reading(-10.0F, 35.0F)},
                           temperature_scale(r)};
  in.wind_speed = {Real{std::fabs(r.reading(0.0F, 100.0F))},
                   r.coin(0.5) ? SpeedScale::MPH : SpeedScale::KMH};
  in.station_pressure = {
      Real{r.coin(0.8) ? r.ordinary(700.0F, 1050.0F) : std::fabs(r.reading(0.0F, 1100.0F))},
      r.coin(0.8) ? PressureScale::MB : PressureScale::INHG};
  if (impossible) {
    in.humidity = {Real{r.coin(0.6) ? r.wide(-3.0F, 38.0F) : r.ordinary(-200.0F, 200.0F)},
                   HumidityScale::PERCENT};
  } else if (r.coin(0.5)) {
    in.humidity = {Real{r.reading(0.0F, 100.0F)}, HumidityScale::PERCENT};
  } else {
    // A wet bulb a little below the air, less so in the cold, where a
    // depression of a few degrees leaves no vapor at all; or anywhere.
    const bool celsius = in.outdoor_temperature.scale == TemperatureScale::CELSIUS;
    const float outdoor = in.outdoor_temperature.value.value();
    const float outdoor_c = celsius ? outdoor : (outdoor - 32) * 5 / 9;
    const float most = std::max(0.2F, std::min(8.0F, (outdoor_c + 20) / 5));
    const float depression = r.ordinary(0.0F, most) * (celsius ? 1.0F : 1.8F);
    const float wet = r.coin(0.8) ? outdoor - depression : r.reading(-60.0F, 60.0F);
    in.humidity = {Real{wet}, celsius ? HumidityScale::WET_BULB_C : HumidityScale::WET_BULB_F};
  }
  return in;
}

AirStabilityInputs air_stability_inputs(Readings& r) {
  AirStabilityInputs in;
  const TemperatureScale scale = temperature_scale(r);
  const bool celsius = scale == TemperatureScale::CELSIUS;
  const auto surface = [&] {
    return TemperatureReading{Real{celsius ? r.reading(-60.0F, 60.0F) : r.reading(-80.0F, 140.0F)},
                              scale};
  };
  const auto upper = [&] {
    return TemperatureReading{Real{celsius ? r.reading(-70.0F, 40.0F) : r.reading(-95.0F, 105.0F)},
                              scale};
  };
  const bool feet = r.coin(0.4);
  in.elevation = {Real{r.reading(0.0F, feet ? 15000.0F : 5000.0F)},
                  feet ? ElevationScale::FEET : ElevationScale::METRES};
  in.surface_temperature = surface();
  in.surface_dew_point = surface();
  if (r.coin(0.5)) {
    // A sounding in the shape of real air: the dew point below the air.
    in.surface_dew_point.value =
        Real{in.surface_temperature.value.value() - r.ordinary(0.0F, celsius ? 15.0F : 27.0F)};
  }
  in.temperature_850 = upper();
  in.dew_point_850 = upper();
  in.temperature_700 = upper();
  in.dew_point_700 = upper();
  in.temperature_500 = upper();
  const bool inches = r.coin(0.3);
  in.sea_level_pressure = {Real{inches ? r.reading(25.0F, 32.0F) : r.reading(250.0F, 1100.0F)},
                           inches ? PressureScale::INHG : PressureScale::MB};
  return in;
}

struct Tally {
  std::atomic<std::uint64_t> rows{0};
  std::atomic<std::uint64_t> faults{0};
  std::atomic<std::uint64_t> mismatches{0};
};

template <typename Inputs, typename Draw, typename Calculate>
void sweep(const char* name, std::uint64_t rows, unsigned threads, std::uint64_t seed, Draw draw,
           Calculate calculate) {
  constexpr std::uint64_t CHUNK = 1 << 14;
  std::atomic<std::uint64_t> next{0};
  Tally tally;
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < threads; ++w) {
    workers.emplace_back([&] {
      for (;;) {
        const std::uint64_t begin = next.fetch_add(CHUNK);
        if (begin >= rows) return;
        Readings readings(seed * 0x9e3779b97f4a7c15ULL + begin);
        const std::uint64_t end = std::min(rows, begin + CHUNK);
        std::uint64_t faults = 0;
        for (std::uint64_t n = begin; n < end; ++n) {
          readings.next_row();
          const Inputs inputs = draw(readings);
          const auto shadowed = calculate(inputs);
          const auto extended = [&] {
            ExtendedOnly only;
            return calculate(inputs);
          }();
          if (extended.fault) ++faults;
          if (!same(shadowed, extended) && tally.mismatches.fetch_add(1) < 20) {
            std::printf("%s mismatch: row %llu of seed %llu\n", name,
                        static_cast<unsigned long long>(n), static_cast<unsigned long long>(seed));
          }
        }
        tally.rows += end - begin;
        tally.faults += faults;
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  std::printf("%s: %llu rows compared (%llu of them faulting), %llu mismatches\n", name,
              static_cast<unsigned long long>(tally.rows.load()),
              static_cast<unsigned long long>(tally.faults.load()),
              static_cast<unsigned long long>(tally.mismatches.load()));
  if (tally.mismatches.load() != 0) std::exit(1);
}

// Every float as the one input of `formula`, with and without the shadow:
// the same stored values, or the same fault.
template <typename Formula>
void every_float(const char* name, unsigned threads, Formula formula) {
  constexpr std::uint64_t CHUNK = 1 << 20;
  constexpr std::uint64_t FLOATS = std::uint64_t{1} << 32;
  std::atomic<std::uint64_t> next{0};
  std::atomic<std::uint64_t> faults{0};
  std::atomic<std::uint64_t> mismatches{0};
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < threads; ++w) {
    workers.emplace_back([&] {
      for (;;) {
        const std::uint64_t begin = next.fetch_add(CHUNK);
        if (begin >= FLOATS) return;
        std::uint64_t faults_here = 0;
        for (std::uint64_t bits = begin; bits < begin + CHUNK; ++bits) {
          const Real input{std::bit_cast<float>(static_cast<std::uint32_t>(bits))};
          const auto outcome = [&] {
            std::array<Real, 2> values{};
            const Fault fault = catch_fault([&] { values = formula(input); });
            return std::pair{values, fault};
          };
          const auto [shadowed, shadowed_fault] = outcome();
          const auto [extended, extended_fault] = [&] {
            ExtendedOnly only;
            return outcome();
          }();
          if (extended_fault) ++faults_here;
          if ((!same(shadowed[0], extended[0]) || !same(shadowed[1], extended[1]) ||
               !same(shadowed_fault, extended_fault)) &&
              mismatches.fetch_add(1) < 20) {
            std::printf("%s mismatch: %a\n", name, static_cast<double>(input.value()));
          }
        }
        faults += faults_here;
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  std::printf("%s: every float (%llu) compared (%llu of them faulting), %llu mismatches\n", name,
              static_cast<unsigned long long>(FLOATS),
              static_cast<unsigned long long>(faults.load()),
              static_cast<unsigned long long>(mismatches.load()));
  if (mismatches.load() != 0) std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "every") == 0) {
    const unsigned threads = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2]))
                                      : std::max(1U, std::thread::hardware_concurrency());
    every_float("dew point", threads, [](Real e) {
      return std::array<Real, 2>{dew_point_kelvin(e), Real{}};
    });
    every_float("standard atmosphere", threads, [](Real elevation) {
      const StandardAtmosphere standard = standard_atmosphere(elevation);
      return std::array<Real, 2>{standard.temperature, standard.pressure};
    });
    return 0;
  }
  const std::uint64_t rows = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10000000;
  const unsigned threads = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2]))
                                    : std::max(1U, std::thread::hardware_concurrency());
  const std::uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
  sweep<AirPropertiesInputs>("air properties", rows, threads, seed, air_properties_inputs,
                             calculate_air_properties);
  sweep<AirStabilityInputs>("air stability", rows, threads, seed, air_stability_inputs,
                            calculate_air_stability);
  return 0;
}
