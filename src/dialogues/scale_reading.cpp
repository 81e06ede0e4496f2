/*
 * Repeats the whole question until the choice lies from 1 to 2, fractions such as 1.5 included,
 * and keeps the last pair of answers.
 */
#include "dialogues/scale_reading.h"

namespace tarnwick {

ScaleReading read_scale_and_value(Console& console, const ScaleQuestion& question) {
  ScaleReading reading;
  do {
    console.write_line(question.first_line);
    console.write_line(question.second_line);
    reading.choice = console.prompt_number(question.choice_prompt);
    reading.value = console.prompt_number(question.value_prompt);
  } while (reading.choice < 1 || reading.choice > 2);
  return reading;
}

}  // namespace tarnwick
