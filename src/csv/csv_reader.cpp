#include "csv/csv_reader.h"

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
      // Positions in a record take 31 bits.
      max_record_bytes_(std::min(max_record_bytes, std::size_t{1} << 30)),
      capacity_(std::max<std::size_t>(buffer_bytes, 16)),
      block_bytes_(capacity_) {
  allocate();
}

// The blocks bring their own buffers: its own is a stand-in between them.
CsvReader::CsvReader(char delimiter)
    : source_(-1, InputSource::Compression::DETECT, 16),
      delimiter_(delimiter),
      max_record_bytes_(MAX_RECORD_BYTES),
      capacity_(16),
      block_bytes_(capacity_) {
  allocate();
}

void CsvReader::allocate() {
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
  unquoted_.clear();
  forget_carriage_returns();
}

std::string CsvReader::error_text(int error, const std::string& problem, std::uint64_t line) {
  if (problem.empty()) return std::strerror(error);
  if (line == 1) return problem;
  return problem + "; stopped at line " + std::to_string(line);
}

// The value of field i in its own bytes: the quotes taken away, each
// doubled quote made one, and what followed the closing quote after it.
void CsvReader::unquote(std::size_t i) {
  Field& f = fields_[i];
  char* w = record_ + f.value_begin;
  const char* r = w;
  // Every quote before the closing one is half of a doubled quote.
  const char* const close = record_ + f.close;
  for (;;) {
    const char* quote = static_cast<const char*>(std::memchr(r, '"', close - r));
    const char* const run_end = quote != nullptr ? quote : close;
    if (w != r) std::memmove(w, r, run_end - r);
    w += run_end - r;
    if (quote == nullptr) break;
    *w++ = '"';
    r = quote + 2;
  }
  if (f.close < f.raw_end) {
    const std::size_t after = f.raw_end - f.close - 1;
    std::memmove(w, close + 1, after);
  }
  f.close |= UNQUOTED;
  unquoted_.push_back(static_cast<std::uint32_t>(i));
}

// The bytes as read again, from the values made in them: from the end, each
// quote doubled and the closing quote put back before what followed it.
void CsvReader::requote() {
  for (const std::uint32_t i : unquoted_) {
    Field& f = fields_[i];
    f.close &= ~UNQUOTED;
    const std::size_t after = f.close < f.raw_end ? f.raw_end - f.close - 1 : 0;
    std::memmove(record_ + f.raw_end - after, record_ + f.value_end - after, after);
    if (f.close < f.raw_end) record_[f.close] = '"';
    char* w = record_ + f.close;
    const char* r = record_ + f.value_end - after;
    const char* const begin = record_ + f.value_begin;
    while (r > begin) {
      const char* quote = static_cast<const char*>(memrchr(begin, '"', r - begin));
      const char* const run = quote != nullptr ? quote + 1 : begin;
      w -= r - run;
      std::memmove(w, run, r - run);
      if (quote == nullptr) break;
      *--w = '"';
      *--w = '"';
      r = quote;
    }
  }
  unquoted_.clear();
}

void CsvReader::shrink_to_unread() {
  forget_carriage_returns();
  if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  // Room for twice what is there, and a block at least.
  std::size_t room = block_bytes_;
  while (room < 2 * end_) room *= 2;
  if (room < capacity_) {
    char* const shrunk = static_cast<char*>(std::realloc(buffer_.get(), room));
    if (shrunk != nullptr) {
      (void)buffer_.release();
      buffer_.reset(shrunk);
      capacity_ = room;
    }
  }
  if (!in_record_) {
    record_ = buffer_.get();
    record_length_ = 0;
    unquoted_.clear();
  }
}

// Moves the unread bytes to the front, grows the buffer when they fill it,
// and reads more: a block at most, so that a buffer grown for a long record
// is not filled with the records after it.
CsvReader::Fill CsvReader::fill() {
  if (eof_) return Fill::END;
  if (error_ != 0) return Fill::ERROR;
  shrink_to_unread();
  if (end_ == capacity_) {
    // In place where the allocator can (large blocks are remapped, not copied).
    char* const grown = static_cast<char*>(std::realloc(buffer_.get(), capacity_ * 2));
    if (grown == nullptr) throw std::bad_alloc();
    (void)buffer_.release();
    buffer_.reset(grown);
    capacity_ *= 2;
  }
  const std::ptrdiff_t n =
      source_.read(buffer_.get() + end_, std::min(capacity_ - end_, block_bytes_));
  if (n > 0) {
    end_ += static_cast<std::size_t>(n);
    peak_bytes_ = std::max(peak_bytes_, end_);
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
      if (parse_record(eof_) == Parse::DONE) {
        if (record_length_ != 0 || !skip_empty_lines_) return Result::RECORD;
        // An empty line: it and those after it are passed over at once.
        if (!pass_over_empty_lines() && !read_more()) return stopped_reading();
        continue;
      }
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

// Takes the line ends at begin_ as read, lines and all; false where more
// data is needed to go on: all of it was line ends, or a CR that ends it
// waits for what follows it.
bool CsvReader::pass_over_empty_lines() {
  const char* const data = buffer_.get();
  std::size_t p = begin_;
  std::uint64_t lines = 0;
  while (p < end_) {
    if (data[p] == '\n') {
      ++p;
      ++lines;
      continue;
    }
    if (data[p] != '\r' || (p + 1 == end_ && !eof_)) break;
    p += p + 1 < end_ && data[p + 1] == '\n' ? 2 : 1;
    ++lines;
  }
  consumed_ += p - begin_;
  begin_ = p;
  line_ += lines;
  return p < end_ && data[p] != '\r';
}

// Fills the buffer; false, with the result to give, when the reading stops
// here for now. At the end of the input the caller's loop ends the record
// or the input.
// The result where the reading stops for now. Idle after a CR that ends
// the data, the record is whole whatever comes next: it is given at once,
// and an LF that follows is the second half of its line end.
CsvReader::Result CsvReader::stopped_reading() {
  if (fill_result_ == Result::IDLE && in_record_ && state_ == State::LINE_END) {
    const bool first = first_;
    parse_record(true);
    lf_pending_ = true;
    // An empty line is passed over here too.
    if (skip_empty_lines_ && !first && record_length_ == 0) return Result::IDLE;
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

namespace {

// The line ends within a quoted value, for the line numbers: LF, CR LF and
// a CR alone (one last in the data only at its end, `limit`).
std::uint64_t count_line_ends(const char* from, const char* to, const char* limit) {
  std::uint64_t n = 0;
  for (const char* q = static_cast<const char*>(std::memchr(from, '\r', to - from)); q != nullptr;
       q = static_cast<const char*>(std::memchr(q + 1, '\r', to - q - 1))) {
    n += q + 1 == limit || q[1] != '\n';
  }
  return n + static_cast<std::uint64_t>(std::count(from, to, '\n'));
}

}  // namespace

inline CsvReader::Parse CsvReader::need_more(const Scan& s, const char* resume_at) {
  scan_ = s.at(resume_at);
  state_ = s.state;
  field_begin_ = s.field_begin;
  return Parse::NEED_MORE;
}

// An unquoted field runs to the next delimiter or line end.
inline CsvReader::Parse CsvReader::read_unquoted(Scan& s, Field& f) {
  if (s.line_end < s.p) s.line_end = find_line_end(s.p);
  const char* stop = static_cast<const char*>(std::memchr(s.p, delimiter_, s.line_end - s.p));
  if (stop == nullptr) stop = s.line_end;
  if (stop == s.limit && !s.at_end) return need_more(s, stop);
  const auto end = static_cast<std::uint32_t>(s.at(stop));
  f = {end, static_cast<std::uint32_t>(s.field_begin), end, VIEW};
  return Parse::DONE;
}

// Up to the closing quote, or to the end of the input where there is none.
CsvReader::Parse CsvReader::read_to_closing_quote(Scan& s) {
  while (s.state == State::QUOTED) {
    const char* const quote = static_cast<const char*>(std::memchr(s.p, '"', s.limit - s.p));
    const char* counted_to = quote != nullptr ? quote : s.limit;
    // A CR last in the data may be the first half of a CR LF: it is
    // counted once what follows it is in.
    if (quote == nullptr && !s.at_end && counted_to > s.p && counted_to[-1] == '\r') --counted_to;
    newlines_ += count_line_ends(s.p, counted_to, s.limit);
    if (quote == nullptr) {
      if (!s.at_end) return need_more(s, counted_to);
      unclosed_quote_ = true;
      s.p = s.limit;
      return Parse::DONE;
    }
    if (quote + 1 == s.limit && !s.at_end) return need_more(s, quote);
    if (quote + 1 < s.limit && quote[1] == '"') {
      ++doubled_;
      s.p = quote + 2;
      continue;
    }
    close_ = s.at(quote);
    s.p = quote + 1;
    s.state = State::AFTER_QUOTE;
  }
  return Parse::DONE;
}

// The value is a view of the bytes between the quotes, unless a doubled
// quote or text after the closing quote means that it is to be unquoted.
CsvReader::Parse CsvReader::read_quoted(Scan& s, Field& f) {
  if (read_to_closing_quote(s) == Parse::NEED_MORE) return Parse::NEED_MORE;
  const auto value_begin = static_cast<std::uint32_t>(s.field_begin + 1);
  const auto doubled = static_cast<std::uint32_t>(doubled_);
  if (unclosed_quote_) {
    // Open to the end of the input: the value runs to it.
    const auto end = static_cast<std::uint32_t>(s.at(s.limit));
    f = {end, value_begin, end - doubled, doubled == 0 ? VIEW : end};
    return Parse::DONE;
  }
  // Anything between the closing quote and the delimiter belongs to the
  // value, as lenient readers take it.
  const char* stop = s.p;
  while (stop < s.limit && *stop != delimiter_ && *stop != '\n' && *stop != '\r') ++stop;
  if (stop == s.limit && !s.at_end) return need_more(s, stop);
  const auto end = static_cast<std::uint32_t>(s.at(stop));
  const auto close = static_cast<std::uint32_t>(close_);
  if (doubled == 0 && end == close + 1) {
    f = {end, value_begin, close, VIEW};
  } else {
    // Less the quotes, one of each doubled quote and the closing one.
    f = {end, value_begin, end - 1 - doubled, close};
  }
  return Parse::DONE;
}

// s.p is at the line end (LF, CR LF or a CR alone) or at the end of the
// data; a CR last in the data waits for what follows it.
CsvReader::Parse CsvReader::end_record(Scan& s) {
  std::size_t line_end_bytes = 0;
  if (s.p < s.limit) {
    line_end_bytes = 1;
    if (*s.p == '\r') {
      if (s.p + 1 == s.limit && !s.at_end) return need_more(s, s.p);
      if (s.p + 1 < s.limit && s.p[1] == '\n') line_end_bytes = 2;
    }
  }
  record_ = s.start;
  first_ = false;
  in_record_ = false;
  line_ += newlines_;
  if (line_end_bytes > 0) {
    s.p += line_end_bytes;
    ++line_;
  }
  const std::size_t used = s.at(s.p);
  consumed_ += used;
  begin_ += used;
  return Parse::DONE;
}

// Reads on in the record that starts at begin_, from where the last call
// left it. With `at_end`, the end of the data ends it; otherwise a record
// that runs to the end of the data needs more, and the reading stops where
// more is needed.
CsvReader::Parse CsvReader::parse_record(bool at_end) {
  char* const start = buffer_.get() + begin_;
  // Kept in members only where the reading stops for more.
  Scan s{start, buffer_.get() + end_, start + scan_, nullptr, state_, field_begin_, at_end};
  // Each pass reads one field and what ends it; unquoted fields end at the
  // next line end at the latest.
  s.line_end = s.state == State::LINE_END ? s.limit : find_line_end(s.p);
  while (s.state != State::LINE_END) {
    if (s.state == State::FIELD_START) {
      if (s.p == s.limit && !at_end) return need_more(s, s.p);
      s.field_begin = s.at(s.p);
      if (s.p < s.limit && *s.p == '"') {
        s.state = State::QUOTED;
        doubled_ = 0;
        ++s.p;
      } else {
        s.state = State::UNQUOTED;
      }
    }
    // Past MAX_FIELDS a field is read but not kept.
    const bool keep = field_count_ < MAX_FIELDS;
    Field f;
    const Parse read = s.state == State::UNQUOTED ? read_unquoted(s, f) : read_quoted(s, f);
    if (read == Parse::NEED_MORE) return read;
    record_length_ = f.raw_end;
    if (keep) fields_.push_back(f);
    ++field_count_;
    // The delimiter or line end after the field, or the end of the data.
    s.p = start + f.raw_end;
    if (s.p < s.limit && *s.p == delimiter_) {
      ++s.p;
      s.state = State::FIELD_START;
      continue;
    }
    s.state = State::LINE_END;
  }
  return end_record(s);
}

}  // namespace tarnwick
