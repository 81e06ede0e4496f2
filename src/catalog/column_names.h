// Column names as observation files write them: the unit a name carries
// ("dew_point_f", "temperature (F)"), a column found by a name the user
// gives, and the columns whose names come nearest one that is not there, for
// a message that helps.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/quantities.h"

namespace tarnwick {

// A name taken apart at its unit: the text in trailing parentheses
// ("temperature (F)"), else the text after the last "_" ("dew_point_f"),
// blanks around each part trimmed. `unit` is empty where there is neither.
struct NameParts {
  std::string_view base;
  std::string_view unit;
  bool parenthesised = false;
};
NameParts split_unit(std::string_view name);

// The unit of `quantity` that a column's name gives, if its unit part is one
// ("temp_f", "wind (km/h)"); nothing for "tmpf" or "dew_point_850".
std::optional<Unit> unit_in_name(std::string_view name, Quantity quantity);

// The column that `wanted` names: the one written exactly so, else the ones
// that match with letter case, "-" and "_", and surrounding blanks free.
// `column` is -1 when none does, or when several do alike (`ties`).
struct ColumnMatch {
  int column = -1;
  std::vector<std::size_t> ties;
};
ColumnMatch find_column(std::span<const std::string> names, std::string_view wanted);

// The columns whose names come nearest `wanted` (a reading's name, or a
// column name mistyped), nearest first: names within a few letters of it,
// or whose letters it holds in order ("dwpf" for dew_point, "tmp_f" for
// temperature), a unit of `quantity` at the end set aside.
std::vector<std::size_t> closest_columns(std::span<const std::string> names,
                                         std::string_view wanted, Quantity quantity);

}  // namespace tarnwick
