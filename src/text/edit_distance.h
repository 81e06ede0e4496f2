// How far apart two names are, for "did you mean ...?": the fewest edits
// that make one the other, an edit being a letter added, dropped or
// changed, or two neighbouring letters swapped; letter case aside. One
// measure for commands, options and columns alike, so that a slip of the
// same kind is forgiven the same way wherever it is made.
#pragma once

#include <cstddef>
#include <string_view>

namespace tarnwick {

std::size_t edit_distance(std::string_view a, std::string_view b);

}  // namespace tarnwick
