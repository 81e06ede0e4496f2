// The names a mistyped one most likely meant, for "did you mean ...?".
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// The names nearest to `typed` by edits (a letter added, dropped or changed,
// or two neighbours swapped; letter case aside), in their order: those at the
// smallest distance, when it is at most a third of the name's length (one
// edit for names shorter than six letters). None when no name is that close,
// or `typed` is one of them.
std::vector<std::string_view> closest_names(std::string_view typed,
                                            std::span<const std::string_view> names);

// "; did you mean rh?", "; did you mean ap or as?", or "" when nothing is close.
std::string did_you_mean(std::string_view typed, std::span<const std::string_view> names);

}  // namespace tarnwick
