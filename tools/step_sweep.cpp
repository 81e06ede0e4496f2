// Every float through a step with one varying input, for holding two builds
// to each other (the x87's arithmetic and the software one, or two
// machines): each run prints a digest of every stored result and fault,
// chunk by chunk, and the two outputs must be the same.
//
//   step_sweep STEP [THREADS [FIRST LAST]]   a digest line for each chunk
//                                          (all, or FIRST to LAST)
//   step_sweep STEP --dump CHUNK       every input of one chunk and its outcome
//
// STEP is saturation-vapor-pressure, dew-point, standard-atmosphere,
// poly-vapor-pressure or poly-vapor-pressure-slope. Each runs as the program
// does it and, alongside, on the extended arithmetic alone (no double-
// precision shadow or fast exponential), so that every input exercises the
// extended type. The inputs are all 2^32 bit patterns, in 256 chunks.
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "arith/bounded.h"
#include "arith/fault.h"
#include "formulas/moisture.h"
#include "formulas/stability_thermodynamics.h"
#include "formulas/standard_atmosphere.h"

namespace tarnwick {
namespace {

constexpr int CHUNKS = 256;
constexpr std::uint64_t CHUNK_SIZE = (std::uint64_t{1} << 32) / CHUNKS;

// The outcome of one input: the stored results (up to two) and the fault.
struct Outcome {
  std::uint32_t first = 0;
  std::uint32_t second = 0;
  std::uint32_t fault = 0;  // 0, or which message
};

std::uint32_t fault_code(const Fault& f) {
  if (!f) return 0;
  if (std::strcmp(f.message, OVERFLOW_MESSAGE) == 0) return 1;
  if (std::strcmp(f.message, DIVISION_BY_ZERO_MESSAGE) == 0) return 2;
  return 3;
}
std::uint32_t bits(Real r) { return std::bit_cast<std::uint32_t>(r.value()); }

using Step = Outcome (*)(Real);

Outcome saturation_vapor_pressure_step(Real t) {
  Outcome o;
  o.fault = fault_code(catch_fault([&] { o.first = bits(saturation_vapor_pressure(t)); }));
  o.fault |= fault_code(catch_fault([&] {
               o.second = bits(
                   exp(SATURATION_VAPOR_PRESSURE_OFFSET - SATURATION_VAPOR_PRESSURE_SCALE / t));
             }))
             << 4;
  return o;
}

Outcome dew_point_step(Real e) {
  Outcome o;
  o.fault = fault_code(catch_fault([&] { o.first = bits(dew_point_kelvin(e)); }));
  ExtendedOnly only;
  o.fault |= fault_code(catch_fault([&] { o.second = bits(dew_point_kelvin(e)); })) << 4;
  return o;
}

// Both results of the step in one word.
std::uint32_t both(const StandardAtmosphere& s) {
  return bits(s.pressure) ^ (bits(s.temperature) * 0x9e3779b9U);
}

Outcome standard_atmosphere_step(Real z) {
  Outcome o;
  o.fault = fault_code(catch_fault([&] { o.first = both(standard_atmosphere(z)); }));
  ExtendedOnly only;
  o.fault |= fault_code(catch_fault([&] { o.second = both(standard_atmosphere(z)); })) << 4;
  return o;
}

Outcome poly_vapor_pressure_step(Real t) {
  Outcome o;
  o.fault = fault_code(catch_fault([&] { o.first = bits(poly_vapor_pressure(t)); }));
  return o;
}

Outcome poly_vapor_pressure_slope_step(Real t) {
  Outcome o;
  o.fault = fault_code(catch_fault([&] { o.first = bits(poly_vapor_pressure_slope(t)); }));
  return o;
}

struct Named {
  const char* name;
  Step step;
};
constexpr Named STEPS[] = {
    {"saturation-vapor-pressure", saturation_vapor_pressure_step},
    {"dew-point", dew_point_step},
    {"standard-atmosphere", standard_atmosphere_step},
    {"poly-vapor-pressure", poly_vapor_pressure_step},
    {"poly-vapor-pressure-slope", poly_vapor_pressure_slope_step},
};

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  h *= 0xff51afd7ed558ccdULL;
  return h ^ (h >> 33);
}

Outcome run(Step step, std::uint32_t pattern) { return step(Real{std::bit_cast<float>(pattern)}); }

std::uint64_t digest(Step step, int chunk) {
  std::uint64_t h = 0;
  const std::uint64_t from = static_cast<std::uint64_t>(chunk) * CHUNK_SIZE;
  for (std::uint64_t i = from; i < from + CHUNK_SIZE; ++i) {
    const Outcome o = run(step, static_cast<std::uint32_t>(i));
    h = mix(h, (std::uint64_t{o.first} << 32) | o.second);
    h = mix(h, o.fault);
  }
  return h;
}

int usage() {
  std::fprintf(stderr, "usage: step_sweep STEP [THREADS] | STEP --dump CHUNK\n");
  return 2;
}

}  // namespace
}  // namespace tarnwick

int main(int argc, char** argv) {
  using namespace tarnwick;
  if (argc < 2) return usage();
  Step step = nullptr;
  for (const Named& n : STEPS) {
    if (std::string(argv[1]) == n.name) step = n.step;
  }
  if (step == nullptr) return usage();
  if (argc == 4 && std::string(argv[2]) == "--dump") {
    const int chunk = std::atoi(argv[3]);
    const std::uint64_t from = static_cast<std::uint64_t>(chunk) * CHUNK_SIZE;
    for (std::uint64_t i = from; i < from + CHUNK_SIZE; ++i) {
      const Outcome o = run(step, static_cast<std::uint32_t>(i));
      std::printf("%08llx %08x %08x %x\n", static_cast<unsigned long long>(i), o.first, o.second,
                  o.fault);
    }
    return 0;
  }
  const int threads = argc > 2 ? std::atoi(argv[2]) : 1;
  const int first = argc > 4 ? std::atoi(argv[3]) : 0;
  const int last = argc > 4 ? std::atoi(argv[4]) : CHUNKS - 1;
  std::vector<std::uint64_t> digests(CHUNKS);
  std::atomic<int> next{first};
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      for (int c = next++; c <= last; c = next++)
        digests[static_cast<std::size_t>(c)] = digest(step, c);
    });
  }
  for (std::thread& w : workers) w.join();
  for (int c = first; c <= last; ++c) {
    std::printf("%3d %016llx\n", c,
                static_cast<unsigned long long>(digests[static_cast<std::size_t>(c)]));
  }
  return 0;
}
