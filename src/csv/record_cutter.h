// Finds where CSV records end without reading their fields, by the CSV
// reader's own rules: a quote opens a quoted field only at the start of a
// field, a doubled quote inside one is a quote, what follows a closing quote
// up to the delimiter is text, and a line end outside quotes (LF, CR LF,
// or a CR alone) ends the record. The batch filter's reader thread cuts the input into blocks of
// whole records with it, so that each block can be read on its own.
#pragma once

#include <cstddef>

namespace tarnwick {

class RecordCutter {
 public:
  explicit RecordCutter(char delimiter) : delimiter_(delimiter) {}

  // The input starts here: a UTF-8 byte-order mark may come before the
  // first record.
  void at_input_start() { input_start_ = true; }

  // Scans data[0, size) from where the last scan stopped; the bytes before
  // that are the ones scanned before, unchanged. With `at_end`, no more
  // bytes follow (only the byte-order mark waits for more).
  void scan(const char* data, std::size_t size, bool at_end);
  // One past the line end of the last whole record scanned, or 0.
  std::size_t last_record_end() const { return last_end_; }
  // The bytes before `at` (a record end) have gone: what follows them is
  // now at offset 0.
  void cut(std::size_t at);
  // A CR outside quotes that ended the data scanned waits for what follows
  // it; with no more to come for now, it ends its record as a CR alone
  // (true), and a line feed that comes next must be passed over.
  bool take_held_line_end();

 private:
  enum class State { FIELD_START, UNQUOTED, QUOTED, QUOTE_IN_QUOTED };

  char delimiter_;
  bool input_start_ = false;
  State state_ = State::FIELD_START;
  std::size_t scanned_ = 0;
  std::size_t last_end_ = 0;
  bool held_ = false;  // the CR at scanned_ waits
};

}  // namespace tarnwick
