#include "cli/csv_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace tarnwick {
namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

}  // namespace

CsvReader::CsvReader(int fd, char delimiter, std::size_t buffer_bytes,
                     InputSource::Compression compression, std::size_t max_record_bytes)
    : source_(fd, compression),
      delimiter_(delimiter),
      max_record_bytes_(max_record_bytes),
      capacity_(std::max<std::size_t>(buffer_bytes, 16)) {
  buffer_.reset(static_cast<char*>(std::malloc(capacity_)));
  if (!buffer_) throw std::bad_alloc();
  fields_.reserve(64);
}

void CsvReader::read_block(Buffer& bytes, std::size_t& capacity, std::size_t size,
                           bool input_start) {
  buffer_.swap(bytes);
  std::swap(capacity_, capacity);
  start_block(size, input_start);
}

void CsvReader::read_block(std::string_view bytes, bool input_start) {
  const std::size_t wanted = std::max(bytes.size(), std::size_t{16});
  if (capacity_ < wanted) {
    char* const grown = static_cast<char*>(std::realloc(buffer_.get(), wanted));
    if (grown == nullptr) throw std::bad_alloc();
    (void)buffer_.release();
    buffer_.reset(grown);
    capacity_ = wanted;
  }
  std::memcpy(buffer_.get(), bytes.data(), bytes.size());
  start_block(bytes.size(), input_start);
}

void CsvReader::start_block(std::size_t size, bool input_start) {
  begin_ = 0;
  end_ = size;
  eof_ = true;
  error_ = 0;
  fill_result_ = Result::END;
  first_ = input_start;
  line_ = 1;
  record_line_ = 1;
  consumed_ = 0;
  in_record_ = false;
  lf_pending_ = false;
  state_ = State::FIELD_START;
  scan_ = 0;
  newlines_ = 0;
  unclosed_quote_ = false;
  field_count_ = 0;
  record_ = nullptr;
  record_length_ = 0;
  forget_carriage_returns();
  // What a long quoted field left behind goes back to the system.
  if (unquoted_.capacity() > (std::size_t{1} << 20)) std::string().swap(unquoted_);
}

std::string CsvReader::error_text(int error, const std::string& problem, std::uint64_t line) {
  if (problem.empty()) return std::strerror(error);
  if (line == 1) return problem;
  return problem + "; stopped at line " + std::to_string(line);
}

std::string_view CsvReader::field(std::size_t i) const {
  const Field& f = fields_[i];
  const char* base = f.copied ? unquoted_.data() : record_;
  return {base + f.value_begin, f.value_end - f.value_begin};
}

// Moves the unread bytes to the front, grows the buffer when they fill it,
// and reads more.
CsvReader::Fill CsvReader::fill() {
  if (eof_) return Fill::END;
  if (error_ != 0) return Fill::ERROR;
  forget_carriage_returns();
  if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == capacity_) {
    // In place where the allocator can (large blocks are remapped, not copied).
    char* const grown = static_cast<char*>(std::realloc(buffer_.get(), capacity_ * 2));
    if (grown == nullptr) throw std::bad_alloc();
    (void)buffer_.release();
    buffer_.reset(grown);
    capacity_ *= 2;
  }
  const std::ptrdiff_t n = source_.read(buffer_.get() + end_, capacity_ - end_);
  if (n > 0) {
    end_ += static_cast<std::size_t>(n);
    return Fill::READ;
  }
  if (n == 0) {
    eof_ = true;
    return Fill::END;
  }
  if (n == InputSource::IDLE) return Fill::IDLE;
  // A fault in gzip data has no errno of its own.
  error_ = source_.error() != 0 ? source_.error() : EBADMSG;
  return Fill::ERROR;
}

// The first line end at or after `from`: a line feed or a carriage return,
// or the end of the data. Where the data has no CR, one search over it says
// so for all its lines.
const char* CsvReader::find_line_end(const char* from) {
  const char* const data = buffer_.get();
  const char* const limit = data + end_;
  const char* found = static_cast<const char*>(std::memchr(from, '\n', limit - from));
  const char* line_feed = found != nullptr ? found : limit;
  const auto at = static_cast<std::size_t>(from - data);
  if (at < cr_from_ || at > cr_next_) {
    const char* cr = static_cast<const char*>(std::memchr(from, '\r', limit - from));
    cr_from_ = at;
    cr_next_ = cr != nullptr ? static_cast<std::size_t>(cr - data) : end_;
  }
  const char* cr = data + cr_next_;
  return cr < line_feed ? cr : line_feed;
}

inline void CsvReader::start_record() {
  in_record_ = true;
  state_ = State::FIELD_START;
  scan_ = 0;
  fields_.clear();
  unquoted_.clear();
  field_count_ = 0;
  record_length_ = 0;
  unclosed_quote_ = false;
  newlines_ = 0;
  record_line_ = line_;
  if (first_ && end_ - begin_ >= BYTE_ORDER_MARK.size() &&
      std::string_view(buffer_.get() + begin_, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK) {
    scan_ = BYTE_ORDER_MARK.size();
    byte_order_mark_ = true;
  }
}

CsvReader::Result CsvReader::next() {
  for (;;) {
    if (lf_pending_ && begin_ != end_) {
      lf_pending_ = false;
      if (buffer_.get()[begin_] == '\n') {
        ++begin_;
        ++consumed_;
      }
    }
    // The common case first: past the start, with bytes buffered.
    if (!first_ && begin_ != end_) {
      if (!in_record_) start_record();
      if (parse_record(eof_) == Parse::DONE) return Result::RECORD;
      if (end_ - begin_ >= max_record_bytes_) return Result::TOO_LONG;
      if (!read_more()) return stopped_reading();
      continue;
    }
    // The mark is read whole before the first record is parsed.
    const bool mark_unread = first_ && !in_record_ && end_ - begin_ < BYTE_ORDER_MARK.size();
    if (!mark_unread || eof_) {
      const std::string_view data(buffer_.get() + begin_, end_ - begin_);
      if (first_ && eof_ && data == BYTE_ORDER_MARK) {
        // A mark alone is an empty input.
        in_record_ = false;
        byte_order_mark_ = true;
        first_ = false;
        begin_ = end_;
        consumed_ += data.size();
        return Result::END;
      }
      if (!in_record_) {
        if (data.empty() && eof_) return Result::END;
        if (!data.empty()) start_record();
      }
      if (in_record_) {
        if (parse_record(eof_) == Parse::DONE) return Result::RECORD;
        if (end_ - begin_ >= max_record_bytes_) return Result::TOO_LONG;
      }
    }
    if (!read_more()) return stopped_reading();
  }
}

// Fills the buffer; false, with the result to give, when the reading stops
// here for now. At the end of the input the caller's loop ends the record
// or the input.
// The result where the reading stops for now. Idle after a CR that ends
// the data, the record is whole whatever comes next: it is given at once,
// and an LF that follows is the second half of its line end.
CsvReader::Result CsvReader::stopped_reading() {
  if (fill_result_ == Result::IDLE && in_record_ && state_ == State::LINE_END) {
    parse_record(true);
    lf_pending_ = true;
    return Result::RECORD;
  }
  return fill_result_;
}

bool CsvReader::read_more() {
  switch (fill()) {
    case Fill::READ:
    case Fill::END:
      return true;
    case Fill::ERROR:
      fill_result_ = Result::READ_ERROR;
      return false;
    case Fill::IDLE:
      fill_result_ = Result::IDLE;
      return false;
  }
  return true;
}

// Reads on in the record that starts at begin_, from where the last call
// left it. With `at_end`, the end of the data ends it; otherwise a record
// that runs to the end of the data needs more, and the reading stops where
// more is needed.
CsvReader::Parse CsvReader::parse_record(bool at_end) {
  const char* const start = buffer_.get() + begin_;
  const char* const limit = buffer_.get() + end_;
  const char delimiter = delimiter_;
  const char* p = start + scan_;
  // Kept in members only where the reading stops for more.
  State state = state_;
  std::size_t field_begin = field_begin_;
  const auto at = [start](const char* q) { return static_cast<std::size_t>(q - start); };
  const auto need_more = [&](const char* resume_at) {
    scan_ = at(resume_at);
    state_ = state;
    field_begin_ = field_begin;
    return Parse::NEED_MORE;
  };
  // The line ends within a quoted value, for the line numbers: LF, CR LF
  // and a CR alone (one last in the data only at its end).
  const auto count_line_ends = [limit](const char* from, const char* to) {
    std::uint64_t n = 0;
    for (const char* q = static_cast<const char*>(std::memchr(from, '\r', to - from)); q != nullptr;
         q = static_cast<const char*>(std::memchr(q + 1, '\r', to - q - 1))) {
      n += q + 1 == limit || q[1] != '\n';
    }
    return n + static_cast<std::uint64_t>(std::count(from, to, '\n'));
  };
  // Each pass reads one field and what ends it; unquoted fields end at the
  // next line end at the latest.
  const char* line_end = state == State::LINE_END ? limit : find_line_end(p);
  while (state != State::LINE_END) {
    if (state == State::FIELD_START) {
      if (p == limit && !at_end) return need_more(p);
      field_begin = at(p);
      if (p < limit && *p == '"') {
        state = State::QUOTED;
        copying_ = false;
        ++p;
      } else {
        state = State::UNQUOTED;
      }
    }
    // Past MAX_FIELDS a field is read but not kept.
    const bool keep = field_count_ < MAX_FIELDS;
    const char* stop;  // the delimiter or line end after the field, or the end of the data
    Field f;
    if (state == State::UNQUOTED) {
      if (line_end < p) line_end = find_line_end(p);
      stop = static_cast<const char*>(std::memchr(p, delimiter, line_end - p));
      if (stop == nullptr) stop = line_end;
      if (stop == limit && !at_end) return need_more(stop);
      f = {static_cast<std::uint32_t>(at(stop)), static_cast<std::uint32_t>(field_begin),
           static_cast<std::uint32_t>(at(stop)), false};
    } else {
      // The value is a view of the bytes between the quotes until a doubled
      // quote or text after the closing quote makes it a copy.
      const auto copy_to = [&](const char* to) {
        if (!keep) return;
        if (!copying_) {
          copying_ = true;
          copy_begin_ = static_cast<std::uint32_t>(unquoted_.size());
          copy_from_ = field_begin + 1;
        }
        unquoted_.append(start + copy_from_, to);
        copy_from_ = at(to);
      };
      while (state == State::QUOTED) {
        const char* const quote = static_cast<const char*>(std::memchr(p, '"', limit - p));
        const char* counted_to = quote != nullptr ? quote : limit;
        // A CR last in the data may be the first half of a CR LF: it is
        // counted once what follows it is in.
        if (quote == nullptr && !at_end && counted_to > p && counted_to[-1] == '\r') --counted_to;
        newlines_ += count_line_ends(p, counted_to);
        if (quote == nullptr) {
          if (!at_end) return need_more(counted_to);
          unclosed_quote_ = true;
          p = limit;
          break;
        }
        if (quote + 1 == limit && !at_end) return need_more(quote);
        if (quote + 1 < limit && quote[1] == '"') {
          copy_to(quote + 1);  // one quote for the two
          copy_from_ = at(quote + 2);
          p = quote + 2;
          continue;
        }
        close_ = at(quote);
        p = quote + 1;
        state = State::AFTER_QUOTE;
      }
      if (unclosed_quote_) {
        // Open to the end of the input: the value runs to it.
        stop = limit;
        if (copying_) copy_to(limit);
        if (copying_) {
          f = {static_cast<std::uint32_t>(at(limit)), copy_begin_,
               static_cast<std::uint32_t>(unquoted_.size()), true};
        } else {
          f = {static_cast<std::uint32_t>(at(limit)), static_cast<std::uint32_t>(field_begin + 1),
               static_cast<std::uint32_t>(at(limit)), false};
        }
      } else {
        // Anything between the closing quote and the delimiter belongs to
        // the value, as lenient readers take it.
        stop = p;
        while (stop < limit && *stop != delimiter && *stop != '\n' && *stop != '\r') ++stop;
        if (stop == limit && !at_end) return need_more(stop);
        const char* const after_quote = start + close_ + 1;
        if (copying_ || stop > after_quote) {
          copy_to(start + close_);
          copy_from_ = close_ + 1;
          copy_to(stop);
        }
        if (copying_) {
          f = {static_cast<std::uint32_t>(at(stop)), copy_begin_,
               static_cast<std::uint32_t>(unquoted_.size()), true};
        } else {
          f = {static_cast<std::uint32_t>(at(stop)), static_cast<std::uint32_t>(field_begin + 1),
               static_cast<std::uint32_t>(close_), false};
        }
      }
    }
    record_length_ = f.raw_end;
    if (keep) fields_.push_back(f);
    ++field_count_;
    p = stop;
    if (p < limit && *p == delimiter) {
      ++p;
      state = State::FIELD_START;
      continue;
    }
    state = State::LINE_END;
  }
  // p is at the line end (LF, CR LF or a CR alone) or at the end of the
  // data; a CR last in the data waits for what follows it.
  std::size_t line_end_bytes = 0;
  if (p < limit) {
    line_end_bytes = 1;
    if (*p == '\r') {
      if (p + 1 == limit && !at_end) return need_more(p);
      if (p + 1 < limit && p[1] == '\n') line_end_bytes = 2;
    }
  }
  record_ = start;
  first_ = false;
  in_record_ = false;
  line_ += newlines_;
  if (line_end_bytes > 0) {
    p += line_end_bytes;
    ++line_;
  }
  const std::size_t used = at(p);
  consumed_ += used;
  begin_ += used;
  return Parse::DONE;
}

}  // namespace tarnwick
