// The answer line as it is typed after a prompt: the keys edit the text and
// move the point where the next character goes. Nothing here knows the
// screen; the console draws the answer from the text and the point.
#pragma once

#include <cstddef>
#include <string>

#include "platform/key.h"

namespace tarnwick {

class AnswerEditor {
 public:
  static constexpr std::size_t MAX_LENGTH = 255;

  enum class Outcome {
    IGNORED,  // the key means nothing here: nothing changed
    EDITED,   // the text, the point or the mode may have changed
    ENTERED,  // Enter: the answer is complete, the point after its end
    BREAK,    // Ctrl-C: the program is to end by a break
  };

  // Backspace, Delete, Left, Right, Home, End, Insert (insert or
  // overwrite), Escape (erase), Enter and Ctrl-C; every other printable
  // character is typed at the point, a Tab as a blank.
  Outcome press(Key key);

  const std::string& text() const { return text_; }
  // Where the next character goes: 0 before the first, text().size() after
  // the last.
  std::size_t point() const { return point_; }
  // Whether a character typed replaces the one at the point (Insert
  // toggles it) rather than pushing it on.
  bool overwrite() const { return overwrite_; }

 private:
  Outcome press_extended(std::uint8_t scan);
  Outcome type(std::uint8_t ch);

  std::string text_;
  std::size_t point_ = 0;
  bool overwrite_ = false;
};

}  // namespace tarnwick
