/*
 * Suggests names for a mistyped one. did_you_mean() turns the list from closest_names() into a
 * phrase, and closest_names() keeps the nearest candidates by running edit_distance() on them in
 * turn. That function fills a table of distances between prefixes, comparing letters through
 * folded(), whereas the test for an exact match respects case.
 */
#include "cli/closest_names.h"

#include <algorithm>
#include <cstddef>

namespace tarnwick {
namespace {

char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Edits from a to b, a swap of two neighbours counting as one.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  const std::size_t columns = b.size() + 1;
  std::vector<std::size_t> d((a.size() + 1) * columns);
  const auto at = [&](std::size_t i, std::size_t j) -> std::size_t& { return d[i * columns + j]; };
  for (std::size_t i = 0; i <= a.size(); ++i) at(i, 0) = i;
  for (std::size_t j = 0; j <= b.size(); ++j) at(0, j) = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const bool same = folded(a[i - 1]) == folded(b[j - 1]);
      at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + (same ? 0 : 1)});
      // For "hr" and "rh", replacing both letters costs 2, but this step takes at(0, 0) + 1 = 1.
      if (i > 1 && j > 1 && folded(a[i - 1]) == folded(b[j - 2]) &&
          folded(a[i - 2]) == folded(b[j - 1])) {
        at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
      }
    }
  }
  return at(a.size(), b.size());
}

}  // namespace

std::vector<std::string_view> closest_names(std::string_view typed,
                                            std::span<const std::string_view> names) {
  std::vector<std::string_view> closest;
  std::size_t best = 0;
  for (const std::string_view name : names) {
    // Case counts here, so "RH" passes on and finds "rh" at distance 0.
    if (name == typed) return {};
    const std::size_t distance = edit_distance(typed, name);
    // A nine-letter name allows 3 edits; for "rh", 2 / 3 is 0 and max() lifts it to 1.
    if (distance > std::max<std::size_t>(1, name.size() / 3)) continue;
    // best means nothing until closest holds a name, hence the empty() test.
    if (closest.empty() || distance < best) {
      closest.assign(1, name);
      best = distance;
    } else if (distance == best) {
      closest.push_back(name);
    }
  }
  return closest;
}

std::string did_you_mean(std::string_view typed, std::span<const std::string_view> names) {
  const std::vector<std::string_view> closest = closest_names(typed, names);
  if (closest.empty()) return {};
  std::string text = "; did you mean ";
  for (std::size_t i = 0; i < closest.size(); ++i) {
    // Three names read "a, b or c".
    if (i > 0) text += i + 1 == closest.size() ? " or " : ", ";
    text += closest[i];
  }
  return text + "?";
}

}  // namespace tarnwick
