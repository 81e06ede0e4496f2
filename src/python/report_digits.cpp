/*
 * Gets a result's reported number by printing it into its field's text and parsing that text back.
 */
#include "python/report_digits.h"

#include <cstdlib>

#include "python/text.h"

namespace tarnwick::python {

double report_digits_from_text(Real value, int integer_positions, int decimals) {
  char text[FIELD_TEXT_CAPACITY + 1];
  const std::size_t length = write_field_text(value, integer_positions, decimals, text);
  // The buffer's extra byte holds this terminator, which strtod needs.
  text[length] = '\0';
  return std::strtod(text, nullptr);
}

}  // namespace tarnwick::python
