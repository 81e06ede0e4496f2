// Checks the batch filter's result cells against the report fields they cut
// down, for every float of both signs up to the fast path's limit and a
// binade past it: a cell must be format_field's text without its padding and
// overflow mark, for fields of 2 to 5 integer positions.
//   cell_sweep [THREADS]
// Prints the floats checked and the mismatches. Takes minutes on
// every core, so it is run on demand, not in CI.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "text/format.h"

int main(int argc, char** argv) {
  const unsigned threads = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1]))
                                    : std::max(1U, std::thread::hardware_concurrency());
  const std::uint32_t last = std::bit_cast<std::uint32_t>(2.0e12F);
  constexpr std::uint32_t CHUNK = 1U << 20;
  std::atomic<std::uint32_t> next{0};
  std::atomic<std::uint64_t> checked{0};
  std::atomic<std::uint64_t> mismatches{0};
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < threads; ++w) {
    workers.emplace_back([&] {
      char cell[tarnwick::FIELD_TEXT_CAPACITY];
      for (;;) {
        const std::uint32_t begin = next.fetch_add(CHUNK);
        if (begin > last) return;
        const auto end = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(std::uint64_t{begin} + CHUNK, std::uint64_t{last} + 1));
        std::uint64_t done = 0;
        for (std::uint32_t bits = begin; bits < end; ++bits) {
          for (const std::uint32_t sign : {0U, 0x80000000U}) {
            const tarnwick::Real value{std::bit_cast<float>(bits | sign)};
            for (int positions = 2; positions <= 5; ++positions) {
              const std::size_t length = tarnwick::write_field_text(value, positions, 2, cell);
              if (std::string(cell, length) != tarnwick::unpadded_field(value, positions, 2)) {
                if (mismatches.fetch_add(1) < 20) {
                  std::printf("mismatch: %a in %d positions\n", static_cast<double>(value.value()),
                              positions);
                }
              }
              ++done;
            }
          }
        }
        checked += done;
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  std::printf(
      "%llu cells checked (every float of magnitude up to 2e12, both signs, 2 to 5 positions), "
      "%llu mismatches\n",
      static_cast<unsigned long long>(checked.load()),
      static_cast<unsigned long long>(mismatches.load()));
  return mismatches.load() == 0 ? 0 : 1;
}
