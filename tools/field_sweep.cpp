// Checks report-field formatting against the slow exact model for every float
// of a range, both signs: for each field of 2 to 5 integer positions and two
// decimals, every float from 0 to twice the value where the field gives up
// digits for the exponential form, so both overflow edges lie inside.
//   field_sweep [INTEGER_POSITIONS...]   (default: 2 3 4 5)
// Prints, per field, the floats checked, the mismatches and the time taken.
// Runs on every core; takes minutes, so it is run on demand, not in CI.
#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "field_reference.h"
#include "text/format.h"

namespace {

constexpr int DECIMALS = 2;
constexpr std::uint32_t CHUNK = 1U << 20;
constexpr int MISMATCHES_SHOWN = 20;

struct Sweep {
  int integers;
  std::uint32_t last_bits;  // the largest float of the range, as its bit pattern
  std::atomic<std::uint64_t> checked{0};
  std::atomic<std::uint64_t> mismatches{0};
};

std::uint32_t range_end(int integers) {
  // Past the exponential edge, 10^(integers + 4), by a factor of two.
  const float end = static_cast<float>(2.0 * std::pow(10.0, integers + 4));
  return std::bit_cast<std::uint32_t>(end);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> widths;
  for (int i = 1; i < argc; ++i) {
    const int n = std::atoi(argv[i]);
    if (n < 1 || n > 9) {
      std::fprintf(stderr, "usage: %s [INTEGER_POSITIONS...] (1 to 9 each)\n", argv[0]);
      return 2;
    }
    widths.push_back(n);
  }
  if (widths.empty()) widths = {2, 3, 4, 5};

  std::vector<Sweep> sweeps(widths.size());
  std::uint32_t last = 0;
  for (std::size_t k = 0; k < widths.size(); ++k) {
    sweeps[k].integers = widths[k];
    sweeps[k].last_bits = range_end(widths[k]);
    last = std::max(last, sweeps[k].last_bits);
  }

  std::atomic<std::uint64_t> next_chunk{0};
  std::mutex report;
  int shown = 0;
  const auto work = [&] {
    // Counted apart and added up once: shared counters would cost more than
    // the checks.
    std::vector<std::uint64_t> checked(sweeps.size(), 0);
    std::vector<std::uint64_t> mismatches(sweeps.size(), 0);
    const auto publish = [&] {
      for (std::size_t k = 0; k < sweeps.size(); ++k) {
        sweeps[k].checked += checked[k];
        sweeps[k].mismatches += mismatches[k];
      }
    };
    for (;;) {
      const std::uint64_t begin = next_chunk.fetch_add(CHUNK);
      if (begin > last) return publish();
      if (begin / CHUNK % 128 == 0) {
        std::fprintf(stderr, "%.0f%% ",
                     100.0 * static_cast<double>(begin) / static_cast<double>(last));
      }
      const std::uint64_t end = std::min<std::uint64_t>(begin + CHUNK - 1, last);
      for (std::uint64_t b = begin; b <= end; ++b) {
        const auto bits = static_cast<std::uint32_t>(b);
        const float magnitude = std::bit_cast<float>(bits);
        // One exact expansion serves every field and both signs.
        const tarnwick::reference::ExactDecimal exact =
            tarnwick::reference::exact_decimal(magnitude);
        for (std::size_t k = 0; k < sweeps.size(); ++k) {
          const Sweep& sweep = sweeps[k];
          if (bits > sweep.last_bits) continue;
          for (const bool negative : {false, true}) {
            const float value = negative ? -magnitude : magnitude;
            const std::string got =
                tarnwick::format_field(tarnwick::Real{value}, sweep.integers, DECIMALS);
            const std::string want =
                tarnwick::reference::field(exact, value < 0.0F, sweep.integers, DECIMALS);
            if (got != want) {
              ++mismatches[k];
              const std::lock_guard lock(report);
              if (shown++ < MISMATCHES_SHOWN) {
                std::printf("mismatch: %.9g (%08X) in %d.%d: \"%s\", expected \"%s\"\n",
                            static_cast<double>(value), std::bit_cast<std::uint32_t>(value),
                            sweep.integers, DECIMALS, got.c_str(), want.c_str());
              }
            }
          }
          checked[k] += 2;
        }
      }
    }
  };

  const unsigned threads = std::max(1U, std::thread::hardware_concurrency());
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
  for (auto& thread : pool) thread.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stderr, "\n");

  std::printf("%-8s %-16s %15s %11s\n", "field", "floats up to", "values checked", "mismatches");
  std::uint64_t total = 0;
  std::uint64_t wrong = 0;
  for (const Sweep& sweep : sweeps) {
    const std::string field = std::string(static_cast<std::size_t>(sweep.integers), '#') + ".##";
    std::printf("%-8s %-16.9g %15llu %11llu\n", field.c_str(),
                static_cast<double>(std::bit_cast<float>(sweep.last_bits)),
                static_cast<unsigned long long>(sweep.checked.load()),
                static_cast<unsigned long long>(sweep.mismatches.load()));
    total += sweep.checked.load();
    wrong += sweep.mismatches.load();
  }
  std::printf("total: %llu values (both signs), %llu mismatches, %.1f s on %u threads\n",
              static_cast<unsigned long long>(total), static_cast<unsigned long long>(wrong),
              seconds, threads);
  return wrong == 0 ? 0 : 1;
}
