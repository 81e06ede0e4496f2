#include "cli/csv_reader.h"

#include <cerrno>
#include <cstring>

namespace tarnwick {
namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

}  // namespace

CsvReader::CsvReader(int fd, char delimiter, std::size_t buffer_bytes,
                     InputSource::Compression compression)
    : source_(fd, compression),
      delimiter_(delimiter),
      buffer_(buffer_bytes < 16 ? 16 : buffer_bytes) {
  fields_.reserve(64);
}

void CsvReader::read_block(std::vector<char>& bytes, std::size_t size, bool input_start) {
  buffer_.swap(bytes);
  begin_ = 0;
  end_ = size;
  eof_ = true;
  error_ = 0;
  first_ = input_start;
  line_ = 1;
  record_line_ = 1;
  consumed_ = 0;
  record_length_ = 0;
  unclosed_quote_ = false;
  forget_carriage_returns();
  // What a long quoted field left behind goes back to the system.
  if (unquoted_.capacity() > MAX_KEPT_VALUE_BYTES) std::string().swap(unquoted_);
}

std::string CsvReader::error_text(int error, const std::string& problem, std::uint64_t line) {
  if (problem.empty()) return std::strerror(error);
  if (line == 1) return problem;
  return problem + "; stopped at line " + std::to_string(line);
}

std::string_view CsvReader::field(std::size_t i) const {
  const Field& f = fields_[i];
  const char* base = f.quoted ? unquoted_.data() : record_;
  return {base + f.value_begin, f.value_end - f.value_begin};
}

// Moves the unread bytes to the front, grows the buffer when they fill it,
// and reads more. False at the end of the input or on an error.
bool CsvReader::fill() {
  if (eof_ || error_ != 0) return false;
  forget_carriage_returns();
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
  const std::ptrdiff_t n = source_.read(buffer_.data() + end_, buffer_.size() - end_);
  if (n > 0) {
    end_ += static_cast<std::size_t>(n);
    return true;
  }
  if (n == 0) {
    eof_ = true;
    return false;
  }
  // A fault in gzip data has no errno of its own.
  error_ = source_.error() != 0 ? source_.error() : EBADMSG;
  return false;
}

// The first line end at or after `from`: a line feed or a carriage return.
// Where a file has no CR, one search over the data says so for all its
// lines.
const char* CsvReader::find_line_end(const char* from) {
  const char* const data = buffer_.data();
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

CsvReader::Result CsvReader::next() {
  for (;;) {
    if (first_) {
      // The mark is read whole before the first record is parsed.
      while (end_ - begin_ < BYTE_ORDER_MARK.size() && fill()) {
      }
      if (error_ != 0) return Result::READ_ERROR;
    }
    if (begin_ == end_ && !fill()) {
      return error_ != 0 ? Result::READ_ERROR : Result::END;
    }
    if (parse_record(eof_) == Parse::DONE) return Result::RECORD;
    if (end_ - begin_ >= MAX_RECORD_BYTES) return Result::TOO_LONG;
    if (!fill()) {
      if (error_ != 0) return Result::READ_ERROR;
      // The end of the input ends the record.
      parse_record(true);
      return Result::RECORD;
    }
  }
}

// Parses one record from begin_. With `at_end`, the end of the data ends it;
// otherwise a record that runs to the end of the data needs more.
CsvReader::Parse CsvReader::parse_record(bool at_end) {
  char* const start = buffer_.data() + begin_;
  const char* const limit = buffer_.data() + end_;
  const char delimiter = delimiter_;
  std::size_t skip = 0;
  if (first_ && static_cast<std::size_t>(limit - start) >= BYTE_ORDER_MARK.size() &&
      std::string_view(start, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK) {
    skip = BYTE_ORDER_MARK.size();
  }
  fields_.clear();
  unquoted_.clear();
  unclosed_quote_ = false;
  std::uint64_t newlines = 0;
  const char* p = start + skip;
  // The line ends within a quoted field, for the line numbers: LF, CR LF,
  // and a CR alone.
  const auto count_line_ends = [limit](const char* from, const char* to) {
    std::uint64_t n = 0;
    for (const char* q = from; q < to; ++q) {
      n += *q == '\n' || (*q == '\r' && (q + 1 == limit || q[1] != '\n'));
    }
    return n;
  };
  const char* line_end = find_line_end(p);
  // Each pass reads one field and what ends it.
  for (;;) {
    Field f{};
    f.quoted = false;
    if (p < limit && *p == '"') {
      f.quoted = true;
      f.value_begin = static_cast<std::uint32_t>(unquoted_.size());
      ++p;
      for (;;) {
        const char* quote = static_cast<const char*>(std::memchr(p, '"', limit - p));
        if (quote == nullptr) {
          if (!at_end) return Parse::NEED_MORE;
          newlines += count_line_ends(p, limit);
          unquoted_.append(p, limit);
          p = limit;
          unclosed_quote_ = true;
          break;
        }
        newlines += count_line_ends(p, quote);
        unquoted_.append(p, quote);
        if (quote + 1 == limit && !at_end) return Parse::NEED_MORE;
        if (quote + 1 < limit && quote[1] == '"') {
          unquoted_ += '"';
          p = quote + 2;
          continue;
        }
        p = quote + 1;
        break;
      }
      // Anything between the closing quote and the delimiter belongs to the
      // value, as lenient readers take it.
      const char* stop = p;
      while (stop < limit && *stop != delimiter && *stop != '\n' && *stop != '\r') ++stop;
      if (stop == limit && !at_end) return Parse::NEED_MORE;
      unquoted_.append(p, stop);
      f.value_end = static_cast<std::uint32_t>(unquoted_.size());
      f.raw_end = static_cast<std::uint32_t>(stop - start);
      p = stop;
    } else {
      if (line_end < p) line_end = find_line_end(p);
      const char* stop = static_cast<const char*>(std::memchr(p, delimiter, line_end - p));
      if (stop == nullptr) stop = line_end;
      if (stop == limit && !at_end) return Parse::NEED_MORE;
      f.value_begin = static_cast<std::uint32_t>(p - start);
      f.value_end = static_cast<std::uint32_t>(stop - start);
      f.raw_end = f.value_end;
      p = stop;
    }
    fields_.push_back(f);
    if (p < limit && *p == delimiter) {
      ++p;
      continue;
    }
    break;
  }
  // p is at the line end (LF, CR LF or a CR alone) or at the end of the
  // data; a CR last in the data waits for what follows it.
  std::size_t line_end_bytes = 0;
  if (p < limit) {
    line_end_bytes = 1;
    if (*p == '\r') {
      if (p + 1 == limit && !at_end) return Parse::NEED_MORE;
      if (p + 1 < limit && p[1] == '\n') line_end_bytes = 2;
    }
  }
  record_ = start;
  record_length_ = fields_.back().raw_end;
  byte_order_mark_ = byte_order_mark_ || skip != 0;
  first_ = false;
  record_line_ = line_;
  line_ += newlines;
  if (line_end_bytes > 0) {
    p += line_end_bytes;
    ++line_;
  }
  const auto used = static_cast<std::size_t>(p - start);
  consumed_ += used;
  begin_ += used;
  return Parse::DONE;
}

}  // namespace tarnwick
