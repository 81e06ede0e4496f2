/*
 * Works out which column a name means, reads the unit written at the end of a name, and ranks near
 * misses. One split of a name into base and unit serves both the unit lookup and the ranking. The
 * search gives a single column or a list of equal matches, while the ranking reduces both names to
 * bare letters and digits, with and without a unit, and compares these forms pair by pair. The
 * split returns views into the caller's text, which must outlive them.
 */
#include "catalog/column_names.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <tuple>

#include "catalog/calculators.h"
#include "text/edit_distance.h"

namespace tarnwick {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Letters and digits only, in lower case: "Dew-Point (F)" is "dewpointf".
std::string compact(std::string_view name) {
  std::string letters;
  for (const char c : name) {
    const char l = lower(c);
    if ((l >= 'a' && l <= 'z') || (l >= '0' && l <= '9')) letters += l;
  }
  return letters;
}

// Longer names are cut for the comparison: the start tells enough.
constexpr std::size_t COMPARED_LETTERS = 48;

// Whether every letter of `part` comes in `whole`, in order.
bool holds_in_order(std::string_view whole, std::string_view part) {
  // Counts the letters of `part` met so far: "tmp" is found in "temperature" at its t, m and p. An
  // empty `part` counts as held, so closest_columns skips empty forms first.
  std::size_t at = 0;
  for (const char c : whole) {
    if (at < part.size() && part[at] == c) ++at;
  }
  return at == part.size();
}

// The forms of a name to compare: all its letters, and without a unit of
// the quantity at its end, whether set apart ("temp_f") or not ("tmpf").
std::vector<std::string> forms_of(std::string_view name, Quantity quantity) {
  std::vector<std::string> forms{compact(name)};
  const NameParts parts = split_unit(name);
  if (!parts.unit.empty() && unit_in_name(name, quantity)) forms.push_back(compact(parts.base));
  // A copy, since a push_back below may reallocate the vector and leave a reference to its front
  // dangling.
  const std::string all = forms.front();
  for (const UnitSpec& unit : quantity_spec(quantity).units) {
    for (const std::string_view suffix : unit.suffixes) {
      const std::string end = compact(suffix);
      // At least two letters must remain: "tmpf" less "f" gives "tmp", but a two-letter name is
      // never cut to one.
      if (all.size() >= end.size() + 2 &&
          all.compare(all.size() - end.size(), end.size(), end) == 0)
        forms.push_back(all.substr(0, all.size() - end.size()));
    }
  }
  return forms;
}

}  // namespace

NameParts split_unit(std::string_view name) {
  const std::string_view text = trimmed(name);
  // A closing parenthesis settles the matter: where it yields no base or no unit, as in "(F)", the
  // whole text is the base and separators are not tried.
  if (!text.empty() && text.back() == ')') {
    const std::size_t open = text.rfind('(');
    if (open != std::string_view::npos && open > 0) {
      const std::string_view base = trimmed(text.substr(0, open));
      // In "temperature (F)" `open` is 12 and the size 15, so one character is taken, from 13.
      const std::string_view unit = trimmed(text.substr(open + 1, text.size() - open - 2));
      if (!base.empty() && !unit.empty()) return {base, unit, true};
    }
    return {text, {}, false};
  }
  const std::size_t separator = text.find_last_of("_-");
  // "_f" would leave no base and "f_" no unit, so both stay whole.
  if (separator == std::string_view::npos || separator == 0 || separator + 1 == text.size()) {
    return {text, {}, false};
  }
  return {text.substr(0, separator), text.substr(separator + 1), false};
}

std::optional<Unit> unit_in_name(std::string_view name, Quantity quantity) {
  const NameParts parts = split_unit(name);
  if (parts.unit.empty()) return std::nullopt;
  if (parts.parenthesised) {
    if (const std::optional<Unit> unit = unit_named(parts.unit, quantity)) return unit;
  }
  return unit_suffix(parts.unit, quantity);
}

ColumnMatch find_column(std::span<const std::string> names, std::string_view wanted) {
  ColumnMatch match;
  for (std::size_t c = 0; c < names.size(); ++c) {
    if (names[c] == wanted) match.ties.push_back(c);
  }
  // The looser comparison runs only when nothing matches exactly, so a "Temp" beside "temp" does
  // not make "temp" ambiguous.
  if (match.ties.empty()) {
    const std::string normal = normal_name(trimmed(wanted));
    for (std::size_t c = 0; c < names.size(); ++c) {
      if (normal_name(trimmed(names[c])) == normal) match.ties.push_back(c);
    }
  }
  if (match.ties.size() == 1) {
    match.column = static_cast<int>(match.ties.front());
    match.ties.clear();
  }
  return match;
}

std::vector<std::size_t> closest_columns(std::span<const std::string> names,
                                         std::string_view wanted, Quantity quantity) {
  const std::vector<std::string> wanted_forms = forms_of(wanted, quantity);
  struct Candidate {
    bool other_first_letter;
    std::size_t distance;
    std::size_t column;
  };
  std::vector<Candidate> candidates;
  for (std::size_t c = 0; c < names.size(); ++c) {
    bool near = false;
    Candidate best{true, SIZE_MAX, c};
    for (const std::string& form : forms_of(names[c], quantity)) {
      for (const std::string& target : wanted_forms) {
        if (form.empty() || target.empty()) continue;
        const bool same_first = form.front() == target.front();
        const std::size_t length_gap =
            form.size() > target.size() ? form.size() - target.size() : target.size() - form.size();
        // The allowance grows with the wanted form: 2 up to eight letters, 3 for the 11 of
        // "temperature".
        const std::size_t allowed = std::max<std::size_t>(2, target.size() / 3);
        // No edit distance is below the length gap, so a gap over the allowance already rules out
        // a near match. Such a pair can pass only by holding its letters in order, and then the
        // gap is the distance itself: "tmp" needs 8 letters added to become "temperature".
        const std::size_t distance =
            length_gap <= allowed
                ? edit_distance(std::string_view(form).substr(0, COMPARED_LETTERS),
                                std::string_view(target).substr(0, COMPARED_LETTERS))
                : length_gap;
        const std::size_t shorter = std::min(form.size(), target.size());
        // Short forms fit inside many names by chance, so two letters suffice only when the first
        // letters agree; otherwise three are needed.
        const bool in_order = shorter >= (same_first ? 2U : 3U) &&
                              (holds_in_order(target, form) || holds_in_order(form, target));
        if (distance > allowed && !in_order) continue;
        near = true;
        const Candidate here{!same_first, distance, c};
        // A shared first letter outranks any distance, here and in the sort below.
        if (std::tie(here.other_first_letter, here.distance) <
            std::tie(best.other_first_letter, best.distance)) {
          best = here;
        }
      }
    }
    if (near) candidates.push_back(best);
  }
  // Stable, so that columns of equal rank keep their order in the table.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) {
                     return std::tie(a.other_first_letter, a.distance) <
                            std::tie(b.other_first_letter, b.distance);
                   });
  std::vector<std::size_t> columns;
  for (const Candidate& candidate : candidates) columns.push_back(candidate.column);
  return columns;
}

}  // namespace tarnwick
