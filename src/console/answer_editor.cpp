/*
 * Applies one key at a time to the answer's text, point and mode. Extended keys go to
 * press_extended, editing characters are handled in press, and the rest go to type, the one place
 * where text is added. Every path keeps the point between 0 and the text's length, and the length
 * within MAX_LENGTH.
 */
#include "console/answer_editor.h"

#include <algorithm>

namespace tarnwick {

AnswerEditor::Outcome AnswerEditor::press(Key key) {
  if (key.is_extended()) return press_extended(key.scan);
  switch (key.ch) {
    case CHAR_ENTER:
      point_ = text_.size();
      return Outcome::ENTERED;
    case CHAR_CTRL_C:
      return Outcome::BREAK;
    case CHAR_BACKSPACE:
      // The point steps back first and then marks the character to erase: "1x2" with the point at
      // 2 becomes "12" with the point at 1.
      if (point_ > 0) text_.erase(--point_, 1);
      return Outcome::EDITED;
    case CHAR_ESCAPE:
      text_.clear();
      point_ = 0;
      return Outcome::EDITED;
    case CHAR_TAB:
      return type(' ');  // a blank either way; keeps the echo one cell wide
    default:
      return type(key.ch);
  }
}

AnswerEditor::Outcome AnswerEditor::press_extended(std::uint8_t scan) {
  switch (scan) {
    case SCAN_LEFT:
      point_ = point_ > 0 ? point_ - 1 : 0;
      return Outcome::EDITED;
    case SCAN_RIGHT:
      point_ = std::min(point_ + 1, text_.size());
      return Outcome::EDITED;
    case SCAN_HOME:
      point_ = 0;
      return Outcome::EDITED;
    case SCAN_END:
      point_ = text_.size();
      return Outcome::EDITED;
    case SCAN_DELETE:
      if (point_ < text_.size()) text_.erase(point_, 1);
      return Outcome::EDITED;
    case SCAN_INSERT:
      overwrite_ = !overwrite_;
      return Outcome::EDITED;
    default:
      return Outcome::IGNORED;  // other keys without a character mean nothing here
  }
}

AnswerEditor::Outcome AnswerEditor::type(std::uint8_t ch) {
  if (ch < ' ' || ch == 0x7F) return Outcome::IGNORED;
  // Replacing adds no length, so it is tried before the limit and works in a full answer.
  if (overwrite_ && point_ < text_.size()) {
    text_[point_++] = static_cast<char>(ch);
  } else if (text_.size() < MAX_LENGTH) {
    text_.insert(point_++, 1, static_cast<char>(ch));
  } else {
    return Outcome::IGNORED;  // the answer is full
  }
  return Outcome::EDITED;
}

}  // namespace tarnwick
