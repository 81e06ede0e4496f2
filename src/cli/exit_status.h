// The exit statuses of the command line and the batch filter.
#pragma once

namespace tarnwick {

inline constexpr int STATUS_OK = 0;
inline constexpr int STATUS_NO_RESULT = 1;  // a fault, or in batch a row without results
inline constexpr int STATUS_USAGE = 2;      // also input that cannot be read
inline constexpr int STATUS_WRITE_FAILED = 4;

}  // namespace tarnwick
