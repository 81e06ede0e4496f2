// Files in memory and what a descriptor holds, for the tests, the fuzzers
// and the benchmarks: the input a run reads, made from bytes, and its
// output and messages read back whatever the descriptor's offset.
#pragma once

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnwick::testing_support {

// Makes the file on `fd` hold `bytes` alone, to be read from its start;
// false when it cannot.
inline bool refill(int fd, std::string_view bytes) {
  if (::ftruncate(fd, 0) != 0) return false;
  for (std::size_t at = 0; at < bytes.size();) {
    const ssize_t n = ::pwrite(fd, bytes.data() + at, bytes.size() - at, static_cast<off_t>(at));
    if (n <= 0) return false;
    at += static_cast<std::size_t>(n);
  }
  return ::lseek(fd, 0, SEEK_SET) == 0;
}

// A new file in memory holding `bytes` (none, for an output), to be read
// from its start; -1 when it cannot be made.
inline int memory_file(std::string_view bytes = {}, const char* name = "test") {
  const int fd = ::memfd_create(name, 0);
  if (fd >= 0 && !refill(fd, bytes)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The size of the file on `fd`, 0 when it cannot be told.
inline std::size_t file_size(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 ? static_cast<std::size_t>(info.st_size) : 0;
}

// What the file on `fd` holds from `from` on; its offset stays where it is.
inline std::string file_contents(int fd, off_t from = 0) {
  std::string text;
  char buffer[65536];
  for (ssize_t n; (n = ::pread(fd, buffer, sizeof buffer, from)) > 0; from += n) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

}  // namespace tarnwick::testing_support
