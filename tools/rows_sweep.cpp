// Checks the many-rows calculations against the one-row ones: each row must
// give the same Reals (to the bit), the same fault and the same rejected
// reading, or for the references the same value as the one-row fill.
//
//   rows_sweep [SMALLEST LARGEST [THREADS]]
//   rows_sweep CALCULATION [SMALLEST LARGEST [THREADS]]
//   rows_sweep CALCULATION --random ROWS [THREADS]
//
// CALCULATION is relative-humidity (the first form's), windchill,
// temperature-humidity, relative-humidity-reference, windchill-reference,
// heat-index-reference or dew-point-reference (Air Properties'). With a range, every float of both
// signs with a magnitude from SMALLEST to LARGEST (0 to 1000 unless given), on both scales: for
// Relative Humidity as the temperature with a random dew point and as the dew point with a random
// temperature; for the others as the temperature at each of a set of fixed second readings (on both
// scales), and as the second reading at each of a set of fixed temperatures (on both). With
// --random, ROWS rows of readings drawn from observations to a tenth, ordinary and wide ranges, and
// any float's bits. Prints the rows checked, the rows left to the extended arithmetic, and the
// mismatches (the first 20 of them, each). Takes minutes on every core, so it is run on demand, not
// in CI.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "calculations/reference_rows.h"
#include "calculations/references.h"
#include "calculations/relative_humidity.h"
#include "calculations/relative_humidity_rows.h"
#include "calculations/temperature_humidity.h"
#include "calculations/temperature_humidity_rows.h"
#include "calculations/windchill.h"
#include "calculations/windchill_rows.h"

namespace tarnwick {
namespace {

constexpr auto F = TemperatureScale::FAHRENHEIT;
constexpr auto C = TemperatureScale::CELSIUS;
constexpr TemperatureScale TEMPERATURE_SCALES[] = {F, C};
constexpr SpeedScale SPEED_SCALES[] = {SpeedScale::MPH, SpeedScale::KMH};

std::atomic<std::uint64_t> mismatches{0};

// A mismatch, printed for the first few.
template <typename... Values>
void mismatch(const char* format, Values... values) {
  if (mismatches.fetch_add(1) < 20) std::printf(format, values...);
}

bool same_bits(Real a, Real b) {
  return std::bit_cast<std::uint32_t>(a.value()) == std::bit_cast<std::uint32_t>(b.value());
}
bool same_decimal(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) ||
         (std::isnan(a) && std::isnan(b));
}
const char* name(TemperatureScale scale) { return scale == F ? "F" : "C"; }
double wide(float v) { return static_cast<double>(v); }

// Readings for the random rows: to a tenth in `low` to `high`, anywhere in
// a wide range, of any size, of any bits, and now and then the edges.
float random_reading(std::mt19937_64& random, int low, int high) {
  static constexpr float EDGES[] = {0.0F,
                                    -0.0F,
                                    std::numeric_limits<float>::max(),
                                    -std::numeric_limits<float>::max(),
                                    std::numeric_limits<float>::denorm_min(),
                                    std::numeric_limits<float>::infinity(),
                                    std::numeric_limits<float>::quiet_NaN(),
                                    3e38F,
                                    1e-30F};
  switch (random() % 16) {
    case 0:
      return std::uniform_real_distribution<float>(-1000.0F, 1000.0F)(random);
    case 1:
      return static_cast<float>(
          std::exp2(std::uniform_real_distribution<double>(-150, 128)(random)) *
          (random() % 2 ? 1 : -1));
    case 2: {
      float v;
      do {
        v = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
      } while (!std::isfinite(v));
      return v;
    }
    case 3:
      return EDGES[random() % std::size(EDGES)];
    case 4:
      // A float next to a tenth, where the tenths' rounding meets another's.
      return std::bit_cast<float>(
          std::bit_cast<std::uint32_t>(static_cast<float>(
              std::uniform_int_distribution<int>(low * 10, high * 10)(random) / 10.0)) +
          static_cast<std::uint32_t>(random() % 5) - 2U);
    default:
      return static_cast<float>(std::uniform_int_distribution<int>(low * 10, high * 10)(random) /
                                10.0);
  }
}

// Every float from `begin` to `end` (bit patterns of magnitudes), with both
// signs: `visit(value)` for each.
template <typename Visit>
void every_float(std::uint32_t begin, std::uint32_t end, Visit&& visit) {
  for (std::uint32_t bits = begin; bits < end; ++bits) {
    for (const std::uint32_t sign : {0U, 0x80000000U})
      visit(Real{std::bit_cast<float>(bits | sign)});
  }
}

struct RelativeHumiditySweep {
  std::vector<RelativeHumidityInputs> rows;

  void add(Real t, TemperatureScale t_scale, Real d, TemperatureScale d_scale) {
    rows.push_back({{t, t_scale}, {d, d_scale}});
  }
  void exhaustive(std::uint32_t begin, std::uint32_t end, std::mt19937& random) {
    std::uniform_real_distribution<float> other(-60.0F, 130.0F);
    every_float(begin, end, [&](Real value) {
      for (const auto scale : TEMPERATURE_SCALES) {
        add(value, scale, Real{other(random)}, scale);
        add(Real{other(random)}, scale, value, scale);
      }
    });
  }
  void random_rows(std::size_t count, std::mt19937_64& random) {
    for (std::size_t i = 0; i < count; ++i) {
      add(Real{random_reading(random, -60, 130)}, TEMPERATURE_SCALES[random() % 2],
          Real{random_reading(random, -80, 130)}, TEMPERATURE_SCALES[random() % 2]);
    }
  }
  std::size_t size() const { return rows.size(); }
  std::size_t check() const {
    std::vector<Real> humidity(rows.size());
    std::vector<Fault> faults(rows.size());
    std::size_t extended = 0;
    calculate_relative_humidity_rows(rows, humidity, faults, &extended);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const RelativeHumidityResults one = calculate_relative_humidity(rows[i]);
      const bool same = one.fault ? faults[i].text() == one.fault.text()
                                  : !faults[i] && same_bits(humidity[i], one.relative_humidity);
      if (!same) describe(i);
    }
    return extended;
  }
  void describe(std::size_t i) const {
    mismatch("mismatch: %a %s, %a %s\n", wide(rows[i].temperature.value.value()),
             name(rows[i].temperature.scale), wide(rows[i].dew_point.value.value()),
             name(rows[i].dew_point.scale));
  }
};

// Rows of a temperature and a second reading, each on its own scale, as
// columns; the fixed readings that the exhaustive sweeps hold the other at.
template <typename SecondScale>
struct ColumnsSweep {
  std::vector<Real> temperature;
  std::vector<TemperatureScale> temperature_scale;
  std::vector<Real> second;
  std::vector<SecondScale> second_scale;

  void add(Real t, TemperatureScale t_scale, Real s, SecondScale s_scale) {
    temperature.push_back(t);
    temperature_scale.push_back(t_scale);
    second.push_back(s);
    second_scale.push_back(s_scale);
  }
  std::size_t size() const { return temperature.size(); }
  void describe(std::size_t i) const {
    mismatch("mismatch: %a %s, %a %d\n", wide(temperature[i].value()), name(temperature_scale[i]),
             wide(second[i].value()), static_cast<int>(second_scale[i]));
  }
  // Every float as the temperature at each fixed second reading, and as the
  // second reading at each fixed temperature, on every scale.
  template <std::size_t SECONDS, std::size_t TEMPERATURES, std::size_t SCALES>
  void exhaustive(std::uint32_t begin, std::uint32_t end, const float (&seconds)[SECONDS],
                  const float (&temperatures)[TEMPERATURES], const SecondScale (&scales)[SCALES]) {
    every_float(begin, end, [&](Real value) {
      for (const auto t_scale : TEMPERATURE_SCALES) {
        for (const auto s_scale : scales) {
          for (const float s : seconds) add(value, t_scale, Real{s}, s_scale);
          for (const float t : temperatures) add(Real{t}, t_scale, value, s_scale);
        }
      }
    });
  }
};

// Winds of calm, the 2001 index's least, ordinary and strong; temperatures
// of the index's range, its edge (50 F, 10 C), and where the windchill is
// the temperature.
constexpr float WINDS[] = {0.0F, 3.0F, 10.5F, 40.0F};
constexpr float WINDCHILL_TEMPERATURES[] = {-40.0F, 10.0F, 50.0F, 100.0F};
constexpr float REFERENCE_WINDS[] = {3.0F, 20.0F};
constexpr float REFERENCE_WINDCHILL_TEMPERATURES[] = {-10.0F, 50.0F};

struct WindchillSweep : ColumnsSweep<SpeedScale> {
  void exhaustive(std::uint32_t begin, std::uint32_t end, std::mt19937&) {
    ColumnsSweep::exhaustive(begin, end, WINDS, WINDCHILL_TEMPERATURES, SPEED_SCALES);
  }
  void random_rows(std::size_t count, std::mt19937_64& random) {
    for (std::size_t i = 0; i < count; ++i) {
      add(Real{random_reading(random, -60, 110)}, TEMPERATURE_SCALES[random() % 2],
          Real{random_reading(random, -5, 120)}, SPEED_SCALES[random() % 2]);
    }
  }
  std::size_t check() const {
    const std::size_t n = size();
    std::vector<Real> f(n), c(n);
    std::vector<Fault> faults(n);
    std::vector<Rejection> rejected(n);
    std::size_t extended = 0;
    calculate_windchill_rows({temperature, temperature_scale, second, second_scale},
                             {f, c, faults, rejected}, &extended);
    for (std::size_t i = 0; i < n; ++i) {
      const WindchillResults one = calculate_windchill(
          {{temperature[i], temperature_scale[i]}, {second[i], second_scale[i]}});
      const bool calculated = !one.fault && one.rejected == Rejection::NONE;
      const bool same = faults[i].text() == one.fault.text() && rejected[i] == one.rejected &&
                        same_bits(f[i], calculated ? one.windchill : Real{}) &&
                        same_bits(c[i], calculated ? one.windchill_c : Real{});
      if (!same) describe(i);
    }
    return extended;
  }
};

// Humidities at and inside the ends of the range taken, at the heat
// index's edges, and one out of range; temperatures of the index's
// regimes, its edges and 58 F.
constexpr float HUMIDITIES[] = {0.0F, 12.9F, 37.5F, 85.0F, 100.0F, 150.0F};
constexpr float HUMID_TEMPERATURES[] = {-40.0F, 58.0F, 80.0F, 87.0F, 97.3F, 112.0F};
constexpr float REFERENCE_HUMIDITIES[] = {5.0F, 50.0F, 90.0F};
constexpr float REFERENCE_HUMID_TEMPERATURES[] = {70.0F, 85.0F, 100.0F};
constexpr TemperatureScale PERCENT_ONLY[] = {F};  // the humidity has no scale

struct TemperatureHumiditySweep : ColumnsSweep<TemperatureScale> {
  void exhaustive(std::uint32_t begin, std::uint32_t end, std::mt19937&) {
    ColumnsSweep::exhaustive(begin, end, HUMIDITIES, HUMID_TEMPERATURES, PERCENT_ONLY);
  }
  void random_rows(std::size_t count, std::mt19937_64& random) {
    for (std::size_t i = 0; i < count; ++i) {
      add(Real{random_reading(random, -20, 130)}, TEMPERATURE_SCALES[random() % 2],
          Real{random_reading(random, -5, 105)}, F);
    }
  }
  std::size_t check() const {
    const std::size_t n = size();
    std::vector<Real> index(n);
    std::vector<Fault> faults(n);
    std::vector<Rejection> rejected(n);
    std::size_t extended = 0;
    calculate_temperature_humidity_rows({temperature, temperature_scale, second},
                                        {index, faults, rejected}, &extended);
    for (std::size_t i = 0; i < n; ++i) {
      const TemperatureHumidityResults one =
          calculate_temperature_humidity({{temperature[i], temperature_scale[i]}, second[i]});
      const bool calculated = !one.fault && one.rejected == Rejection::NONE;
      const bool same = faults[i].text() == one.fault.text() && rejected[i] == one.rejected &&
                        same_bits(index[i], calculated ? one.index : Real{});
      if (!same) describe(i);
    }
    return extended;
  }
};

// A reference sweep: the rows' values against the one-row fill's.
template <typename Inputs, typename Rows>
void check_references(const Rows& rows, const CalculatorReferences<Inputs>& references,
                      const std::vector<double>& values, const std::vector<Inputs>& inputs) {
  const std::size_t n = rows.size();
  for (std::size_t i = 0; i < n; ++i) {
    ReferenceValues filled;
    filled.fill(std::nullopt);
    references.fill(inputs[i], filled);
    for (std::size_t c = 0; c < references.columns.size(); ++c) {
      if (!same_decimal(values[c * n + i], reference_decimal(filled[c]))) {
        rows.describe(i);
        break;
      }
    }
  }
}

struct RelativeHumidityReferenceSweep : ColumnsSweep<TemperatureScale> {
  void exhaustive(std::uint32_t begin, std::uint32_t end, std::mt19937&) {
    constexpr float DEW_POINTS[] = {-20.0F, 10.0F, 50.0F};
    ColumnsSweep::exhaustive(begin, end, DEW_POINTS, DEW_POINTS, TEMPERATURE_SCALES);
  }
  void random_rows(std::size_t count, std::mt19937_64& random) {
    for (std::size_t i = 0; i < count; ++i) {
      add(Real{random_reading(random, -60, 130)}, TEMPERATURE_SCALES[random() % 2],
          Real{random_reading(random, -80, 130)}, TEMPERATURE_SCALES[random() % 2]);
    }
  }
  std::size_t check() const {
    std::vector<double> values(size());
    std::size_t extended = 0;
    fill_relative_humidity_reference_rows({temperature, temperature_scale, second, second_scale},
                                          values, &extended);
    std::vector<RelativeHumidityInputs> inputs;
    for (std::size_t i = 0; i < size(); ++i) {
      inputs.push_back({{temperature[i], temperature_scale[i]}, {second[i], second_scale[i]}});
    }
    check_references(*this, RELATIVE_HUMIDITY_REFERENCES, values, inputs);
    return extended;
  }
};

struct WindchillReferenceSweep : WindchillSweep {
  void exhaustive(std::uint32_t begin, std::uint32_t end, std::mt19937&) {
    ColumnsSweep::exhaustive(begin, end, REFERENCE_WINDS, REFERENCE_WINDCHILL_TEMPERATURES,
                             SPEED_SCALES);
  }
  std::size_t check() const {
    std::vector<double> values(2 * size());
    std::size_t extended = 0;
    fill_windchill_reference_rows({temperature, temperature_scale, second, second_scale}, values,
                                  &extended);
    std::vector<WindchillInputs> inputs;
    for (std::size_t i = 0; i < size(); ++i) {
      inputs.push_back({{temperature[i], temperature_scale[i]}, {second[i], second_scale[i]}});
    }
    check_references(*this, WINDCHILL_REFERENCES, values, inputs);
    return extended;
  }
};

struct HeatIndexReferenceSweep : TemperatureHumiditySweep {
  void exhaustive(std::uint32_t begin, std::uint32_t end, std::mt19937&) {
    ColumnsSweep::exhaustive(begin, end, REFERENCE_HUMIDITIES, REFERENCE_HUMID_TEMPERATURES,
                             PERCENT_ONLY);
  }
  std::size_t check() const {
    std::vector<double> values(size());
    std::size_t extended = 0;
    fill_temperature_humidity_reference_rows({temperature, temperature_scale, second}, values,
                                             &extended);
    std::vector<TemperatureHumidityInputs> inputs;
    for (std::size_t i = 0; i < size(); ++i) {
      inputs.push_back({{temperature[i], temperature_scale[i]}, second[i]});
    }
    check_references(*this, TEMPERATURE_HUMIDITY_REFERENCES, values, inputs);
    return extended;
  }
};

// Air Properties' dew point: a temperature, a humidity reading (a
// relative humidity or a wet bulb, each scale) and a station pressure.
struct DewPointReferenceSweep {
  std::vector<Real> temperature, humidity, pressure;
  std::vector<TemperatureScale> temperature_scale;
  std::vector<HumidityScale> humidity_scale;
  std::vector<PressureScale> pressure_scale;

  void add(Real t, TemperatureScale t_scale, Real h, HumidityScale h_scale, Real p,
           PressureScale p_scale) {
    temperature.push_back(t);
    temperature_scale.push_back(t_scale);
    humidity.push_back(h);
    humidity_scale.push_back(h_scale);
    pressure.push_back(p);
    pressure_scale.push_back(p_scale);
  }
  // A humidity reading for temperature t on its scale: a relative
  // humidity, or a wet bulb below (or now and then above) it.
  void add_random(Real t, TemperatureScale t_scale, std::mt19937_64& random) {
    const auto scale = static_cast<HumidityScale>(random() % 3);
    const float depression = random_reading(random, -2, 30);
    const Real h{scale == HumidityScale::PERCENT ? random_reading(random, -5, 105)
                 : random() % 4 == 0             ? random_reading(random, -60, 130)
                                                 : t.value() - depression};
    const bool mb = random() % 5 != 0;
    add(t, t_scale, h, scale,
        Real{mb ? random_reading(random, 850, 1080) : random_reading(random, 25, 32)},
        mb ? PressureScale::MB : PressureScale::INHG);
  }
  // Every float as the temperature with a random humidity reading, and as
  // the humidity reading (each kind) at a random temperature.
  void exhaustive(std::uint32_t begin, std::uint32_t end, std::mt19937& seed) {
    std::mt19937_64 random(seed());
    every_float(begin, end, [&](Real value) {
      for (const auto t_scale : TEMPERATURE_SCALES) {
        add_random(value, t_scale, random);
        for (const auto h_scale :
             {HumidityScale::PERCENT, HumidityScale::WET_BULB_F, HumidityScale::WET_BULB_C}) {
          add(Real{random_reading(random, -40, 110)}, t_scale, value, h_scale, Real{1013.25F},
              PressureScale::MB);
        }
      }
    });
  }
  void random_rows(std::size_t count, std::mt19937_64& random) {
    for (std::size_t i = 0; i < count; ++i) {
      const auto t_scale = TEMPERATURE_SCALES[random() % 2];
      add_random(
          Real{t_scale == F ? random_reading(random, -60, 130) : random_reading(random, -50, 55)},
          t_scale, random);
    }
  }
  std::size_t size() const { return temperature.size(); }
  void describe(std::size_t i) const {
    mismatch("mismatch: %a %s, %a %d, %a %d\n", wide(temperature[i].value()),
             name(temperature_scale[i]), wide(humidity[i].value()),
             static_cast<int>(humidity_scale[i]), wide(pressure[i].value()),
             static_cast<int>(pressure_scale[i]));
  }
  std::size_t check() const {
    std::vector<double> values(size());
    std::size_t extended = 0;
    fill_dew_point_reference_rows(
        {temperature, temperature_scale, humidity, humidity_scale, pressure, pressure_scale},
        values, &extended);
    for (std::size_t i = 0; i < size(); ++i) {
      AirPropertiesInputs inputs{};
      inputs.outdoor_temperature = {temperature[i], temperature_scale[i]};
      inputs.humidity = {humidity[i], humidity_scale[i]};
      inputs.station_pressure = {pressure[i], pressure_scale[i]};
      ReferenceValues filled;
      filled.fill(std::nullopt);
      fill_air_properties_references(inputs, filled);
      if (!same_decimal(values[i], reference_decimal(filled[0]))) describe(i);
    }
    return extended;
  }
};

struct Totals {
  std::atomic<std::uint64_t> checked{0};
  std::atomic<std::uint64_t> extended{0};
};

// Chunks of float bit patterns (or of random rows), handed to the threads.
template <typename Sweep>
void run_exhaustive(float smallest, float largest, unsigned threads, Totals& totals) {
  const std::uint32_t last = std::bit_cast<std::uint32_t>(largest);
  constexpr std::uint32_t CHUNK = 1U << 14;
  std::atomic<std::uint32_t> next{std::bit_cast<std::uint32_t>(smallest)};
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < threads; ++w) {
    workers.emplace_back([&] {
      for (;;) {
        const std::uint32_t begin = next.fetch_add(CHUNK);
        if (begin > last) return;
        const auto end = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(std::uint64_t{begin} + CHUNK, std::uint64_t{last} + 1));
        std::mt19937 random(begin);
        Sweep sweep;
        sweep.exhaustive(begin, end, random);
        totals.extended += sweep.check();
        totals.checked += sweep.size();
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
}

template <typename Sweep>
void run_random(std::uint64_t rows, unsigned threads, Totals& totals) {
  constexpr std::uint64_t CHUNK = 1U << 16;
  std::atomic<std::uint64_t> next{0};
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < threads; ++w) {
    workers.emplace_back([&] {
      for (;;) {
        const std::uint64_t begin = next.fetch_add(CHUNK);
        if (begin >= rows) return;
        std::mt19937_64 random(begin + 1);
        Sweep sweep;
        sweep.random_rows(static_cast<std::size_t>(std::min(CHUNK, rows - begin)), random);
        totals.extended += sweep.check();
        totals.checked += sweep.size();
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
}

struct Calculation {
  const char* name;
  void (*exhaustive)(float, float, unsigned, Totals&);
  void (*random)(std::uint64_t, unsigned, Totals&);
  const char* exhaustive_rows;  // what the exhaustive rows are, for the summary
};

template <typename Sweep>
constexpr Calculation calculation(const char* name, const char* exhaustive_rows) {
  return {name, run_exhaustive<Sweep>, run_random<Sweep>, exhaustive_rows};
}

constexpr Calculation CALCULATIONS[] = {
    calculation<RelativeHumiditySweep>(
        "relative-humidity", "as the temperature and as the dew point, the other at random"),
    calculation<WindchillSweep>("windchill",
                                "as the temperature at 4 winds and as the wind at 4 temperatures"),
    calculation<TemperatureHumiditySweep>(
        "temperature-humidity",
        "as the temperature at 6 humidities and as the humidity at 6 temperatures"),
    calculation<RelativeHumidityReferenceSweep>(
        "relative-humidity-reference",
        "as the temperature at 3 dew points and as the dew point at 3 temperatures"),
    calculation<WindchillReferenceSweep>(
        "windchill-reference", "as the temperature at 2 winds and as the wind at 2 temperatures"),
    calculation<HeatIndexReferenceSweep>(
        "heat-index-reference",
        "as the temperature at 3 humidities and as the humidity at 3 temperatures"),
    calculation<DewPointReferenceSweep>(
        "dew-point-reference",
        "as the temperature with a random humidity and as each kind of humidity reading at a "
        "random temperature"),
};

int usage() {
  std::fprintf(stderr,
               "usage: rows_sweep [CALCULATION] [SMALLEST LARGEST [THREADS]]\n"
               "       rows_sweep CALCULATION --random ROWS [THREADS]\n"
               "CALCULATION:");
  for (const Calculation& c : CALCULATIONS) std::fprintf(stderr, " %s", c.name);
  std::fprintf(stderr, "\n");
  return 2;
}

}  // namespace
}  // namespace tarnwick

int main(int argc, char** argv) {
  using namespace tarnwick;
  std::vector<std::string> args(argv + 1, argv + argc);
  const Calculation* chosen = &CALCULATIONS[0];
  if (!args.empty() && !args[0].empty() && (std::isalpha(static_cast<unsigned char>(args[0][0])))) {
    chosen = nullptr;
    for (const Calculation& c : CALCULATIONS) {
      if (args[0] == c.name) chosen = &c;
    }
    if (chosen == nullptr) return usage();
    args.erase(args.begin());
  }
  const bool random = !args.empty() && args[0] == "--random";
  if (random && args.size() < 2) return usage();
  // THREADS is third either way: after SMALLEST LARGEST, or after --random ROWS.
  const unsigned threads = args.size() > 2 ? static_cast<unsigned>(std::atoi(args[2].c_str()))
                                           : std::max(1U, std::thread::hardware_concurrency());
  Totals totals;
  if (random) {
    const auto rows = std::strtoull(args[1].c_str(), nullptr, 10);
    chosen->random(rows, threads, totals);
    std::printf(
        "%s: %llu random rows checked, %llu of them left to the extended arithmetic, "
        "%llu mismatches\n",
        chosen->name, static_cast<unsigned long long>(totals.checked.load()),
        static_cast<unsigned long long>(totals.extended.load()),
        static_cast<unsigned long long>(mismatches.load()));
  } else {
    const float smallest = args.size() > 1 ? std::strtof(args[0].c_str(), nullptr) : 0.0F;
    const float largest = args.size() > 1 ? std::strtof(args[1].c_str(), nullptr) : 1000.0F;
    chosen->exhaustive(smallest, largest, threads, totals);
    std::printf(
        "%s: %llu rows checked (every float of magnitude %g to %g, both signs and scales, %s), "
        "%llu of them left to the extended arithmetic, %llu mismatches\n",
        chosen->name, static_cast<unsigned long long>(totals.checked.load()),
        static_cast<double>(smallest), static_cast<double>(largest), chosen->exhaustive_rows,
        static_cast<unsigned long long>(totals.extended.load()),
        static_cast<unsigned long long>(mismatches.load()));
  }
  return mismatches.load() == 0 ? 0 : 1;
}
