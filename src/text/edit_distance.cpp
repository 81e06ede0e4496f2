/*
 * Fills the table of distances between prefixes row by row, ignoring the case of ASCII letters,
 * with three rows in one buffer whose pointers rotate.
 */
#include "text/edit_distance.h"

#include <algorithm>
#include <vector>

namespace tarnwick {
namespace {

char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::size_t edit_distance(std::string_view a, std::string_view b) {
  // Three rows of the table: a swap looks two rows back.
  const std::size_t width = b.size() + 1;
  std::vector<std::size_t> rows(3 * width);
  std::size_t* before = rows.data();    // row i - 2
  std::size_t* above = before + width;  // row i - 1
  std::size_t* row = above + width;     // row i
  for (std::size_t j = 0; j <= b.size(); ++j) above[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const bool same = folded(a[i - 1]) == folded(b[j - 1]);
      row[j] = std::min({above[j] + 1, row[j - 1] + 1, above[j - 1] + (same ? 0 : 1)});
      // For "hr" and "rh" at i = j = 2 this gives before[0] + 1 = 1.
      if (i > 1 && j > 1 && folded(a[i - 1]) == folded(b[j - 2]) &&
          folded(a[i - 2]) == folded(b[j - 1])) {
        row[j] = std::min(row[j], before[j - 2] + 1);
      }
    }
    // The row just filled becomes `above`, and the oldest is reused.
    std::swap(before, above);
    std::swap(above, row);
  }
  // With `a` empty this is still the first row, giving b.size().
  return above[b.size()];
}

}  // namespace tarnwick
