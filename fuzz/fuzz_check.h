// What every fuzz target shares: a check that stops the run with a message
// the fuzzer keeps beside the input that broke it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tarnwick::fuzz {

[[noreturn]] inline void fail(const std::string& what) {
  std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
  std::abort();
}

inline void require(bool holds, const std::string& what) {
  if (!holds) fail(what);
}

// Printable form of arbitrary bytes for a failure message.
inline std::string quoted(const std::string& bytes) {
  std::string out = "\"";
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F && c != '"' && c != '\\') {
      out += c;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", u);
      out += escape;
    }
  }
  return out + "\"";
}

// The same check naming the bytes that broke it, quoted only then: a check
// made for every record of a large input costs nothing while it holds.
inline void require(bool holds, const char* what, const std::string& bytes) {
  if (!holds) fail(std::string(what) + ": " + quoted(bytes));
}

}  // namespace tarnwick::fuzz
