// What the process may use of the machine, for the faces that share their
// work between threads: `--jobs 0` and the Python module's `threads=0`.
#pragma once

#include <cstddef>

namespace tarnwick {

// The CPUs this process may run on (as taskset sets them); the machine's
// where the system cannot say; at least 1.
std::size_t usable_cpus();

}  // namespace tarnwick
