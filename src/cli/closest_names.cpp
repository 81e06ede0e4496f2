/*
 * Finds, in one pass over the names, those tied at the smallest edit distance, and words them as
 * the tail of a message.
 */
#include "cli/closest_names.h"

#include <algorithm>
#include <cstddef>

#include "text/edit_distance.h"

namespace tarnwick {
std::vector<std::string_view> closest_names(std::string_view typed,
                                            std::span<const std::string_view> names) {
  std::vector<std::string_view> closest;
  std::size_t best = 0;
  for (const std::string_view name : names) {
    // The match is exact, so "RH" goes on and finds rh. A true name also discards candidates
    // gathered before it.
    if (name == typed) return {};
    const std::size_t distance = edit_distance(typed, name);
    // The division rounds down: for ap, 2 / 3 is 0 and the limit becomes 1; for windchill it is 3.
    if (distance > std::max<std::size_t>(1, name.size() / 3)) continue;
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
    if (i > 0) text += i + 1 == closest.size() ? " or " : ", ";
    text += closest[i];
  }
  return text + "?";
}

}  // namespace tarnwick
