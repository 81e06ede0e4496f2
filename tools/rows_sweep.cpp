// Checks the many-rows Relative Humidity calculation against the one-row
// one: every float of both signs with a magnitude from SMALLEST to LARGEST
// (0 to 1000 unless given), on both scales, as the temperature with a random dew point and as the
// dew point with a random temperature, must give the same Real and the same fault.
//   rows_sweep [SMALLEST LARGEST [THREADS]]
// Prints the rows checked, the rows the many-rows form left to the extended
// arithmetic, and the mismatches. Takes minutes on every core, so it is run
// on demand, not in CI.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "calculations/relative_humidity.h"
#include "calculations/relative_humidity_rows.h"

int main(int argc, char** argv) {
  using namespace tarnwick;
  const float smallest = argc > 2 ? std::strtof(argv[1], nullptr) : 0.0F;
  const float largest = argc > 2 ? std::strtof(argv[2], nullptr) : 1000.0F;
  const unsigned threads = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3]))
                                    : std::max(1U, std::thread::hardware_concurrency());
  const std::uint32_t last = std::bit_cast<std::uint32_t>(largest);
  constexpr std::uint32_t CHUNK = 1U << 16;
  std::atomic<std::uint32_t> next{std::bit_cast<std::uint32_t>(smallest)};
  std::atomic<std::uint64_t> checked{0};
  std::atomic<std::uint64_t> extended{0};
  std::atomic<std::uint64_t> mismatches{0};
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < threads; ++w) {
    workers.emplace_back([&] {
      std::vector<RelativeHumidityInputs> rows;
      std::vector<Real> humidity;
      std::vector<Fault> faults;
      for (;;) {
        const std::uint32_t begin = next.fetch_add(CHUNK);
        if (begin > last) return;
        const auto end = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(std::uint64_t{begin} + CHUNK, std::uint64_t{last} + 1));
        std::mt19937 random(begin);
        std::uniform_real_distribution<float> other(-60.0F, 130.0F);
        rows.clear();
        for (std::uint32_t bits = begin; bits < end; ++bits) {
          for (const std::uint32_t sign : {0U, 0x80000000U}) {
            const Real value{std::bit_cast<float>(bits | sign)};
            for (const auto scale : {TemperatureScale::FAHRENHEIT, TemperatureScale::CELSIUS}) {
              rows.push_back({{value, scale}, {Real{other(random)}, scale}});
              rows.push_back({{Real{other(random)}, scale}, {value, scale}});
            }
          }
        }
        humidity.resize(rows.size());
        faults.resize(rows.size());
        std::size_t extended_here = 0;
        calculate_relative_humidity_rows(rows, humidity, faults, &extended_here);
        for (std::size_t i = 0; i < rows.size(); ++i) {
          const RelativeHumidityResults one = calculate_relative_humidity(rows[i]);
          const bool same =
              one.fault
                  ? faults[i].text() == one.fault.text()
                  : !faults[i] && std::bit_cast<std::uint32_t>(humidity[i].value()) ==
                                      std::bit_cast<std::uint32_t>(one.relative_humidity.value());
          if (!same && mismatches.fetch_add(1) < 20) {
            std::printf("mismatch: %a %s, %a %s\n",
                        static_cast<double>(rows[i].temperature.value.value()),
                        rows[i].temperature.scale == TemperatureScale::FAHRENHEIT ? "F" : "C",
                        static_cast<double>(rows[i].dew_point.value.value()),
                        rows[i].dew_point.scale == TemperatureScale::FAHRENHEIT ? "F" : "C");
          }
        }
        checked += rows.size();
        extended += extended_here;
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  std::printf(
      "%llu rows checked (every float of magnitude %g to %g, both signs and scales, as the "
      "temperature and as the dew point), %llu of them left to the extended arithmetic, "
      "%llu mismatches\n",
      static_cast<unsigned long long>(checked.load()), static_cast<double>(smallest),
      static_cast<double>(largest), static_cast<unsigned long long>(extended.load()),
      static_cast<unsigned long long>(mismatches.load()));
  return mismatches.load() == 0 ? 0 : 1;
}
