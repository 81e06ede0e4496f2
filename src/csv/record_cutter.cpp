#include "csv/record_cutter.h"

#include <cstring>
#include <string_view>

namespace tarnwick {
namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

const char* find(const char* from, const char* limit, char c) {
  return static_cast<const char*>(std::memchr(from, c, static_cast<std::size_t>(limit - from)));
}

}  // namespace

void RecordCutter::cut(std::size_t at) {
  scanned_ -= at;
  last_end_ = last_end_ > at ? last_end_ - at : 0;
}

bool RecordCutter::take_held_line_end() {
  if (!held_) return false;
  held_ = false;
  ++scanned_;
  last_end_ = scanned_;
  state_ = State::FIELD_START;
  return true;
}

void RecordCutter::scan(const char* data, std::size_t size, bool at_end) {
  held_ = false;
  if (input_start_) {
    if (size < BYTE_ORDER_MARK.size() && !at_end) return;
    input_start_ = false;
    if (size >= BYTE_ORDER_MARK.size() &&
        std::string_view(data, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK) {
      scanned_ = BYTE_ORDER_MARK.size();
    }
  }
  const char* p = data + scanned_;
  const char* const limit = data + size;
  // Outside quotes only a quote can change the state, so the text up to the
  // next quote is searched for line feeds at once.
  while (p < limit) {
    if (state_ == State::QUOTED) {
      const char* quote = find(p, limit, '"');
      if (quote == nullptr) {
        p = limit;
        break;
      }
      p = quote + 1;
      state_ = State::QUOTE_IN_QUOTED;
      continue;
    }
    if (state_ == State::QUOTE_IN_QUOTED) {
      if (*p == '"') {  // a doubled quote: still inside
        ++p;
        state_ = State::QUOTED;
        continue;
      }
      // Closed: what follows up to the delimiter is text, quotes and all.
      state_ = State::UNQUOTED;
    }
    const char* quote = find(p, limit, '"');
    const char* stop = quote != nullptr ? quote : limit;
    // A carriage return last in the data ends a line by itself or with the
    // line feed after it: what follows it decides, so it waits.
    const char* held = nullptr;
    if (quote == nullptr && !at_end && stop > p && stop[-1] == '\r') held = --stop;
    for (const char* q = stop; q > p;) {
      const char c = *--q;
      if (c == '\n' || c == '\r') {  // LF, CR LF (ended at its LF), or a CR alone
        last_end_ = static_cast<std::size_t>(q + 1 - data);
        break;
      }
    }
    if (stop > p) {
      const char last = stop[-1];
      state_ =
          last == '\n' || last == '\r' || last == delimiter_ ? State::FIELD_START : State::UNQUOTED;
    }
    if (held != nullptr) {
      p = held;
      held_ = true;
      break;
    }
    if (quote == nullptr) {
      p = limit;
      break;
    }
    if (state_ == State::FIELD_START) state_ = State::QUOTED;
    p = quote + 1;
  }
  scanned_ = static_cast<std::size_t>(p - data);
}

}  // namespace tarnwick
