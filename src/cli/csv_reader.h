// Reads CSV records from a file descriptor in constant memory: RFC 4180
// quoting, any one-byte delimiter, LF, CR LF or bare CR line ends, a UTF-8
// byte-order mark at the start. Each field is kept twice over: as the bytes read
// (quotes and all, for passing through) and as its value. The buffers are
// reused from record to record, so a record costs no allocation once the
// longest one has been seen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/input_source.h"

namespace tarnwick {

class CsvReader {
 public:
  // A record longer than this is not read (a quote left open in a large file,
  // say): the reader stops with TOO_LONG rather than hold the file.
  static constexpr std::size_t MAX_RECORD_BYTES = std::size_t{64} << 20;

  enum class Result { RECORD, END, READ_ERROR, TOO_LONG };

  // Gzip data is read through zlib: known by its first bytes, or asked for.
  CsvReader(int fd, char delimiter, std::size_t buffer_bytes = std::size_t{256} << 10,
            InputSource::Compression compression = InputSource::Compression::DETECT);

  Result next();

  // Reads the records of `bytes` (swapped in, the reader's old buffer given
  // back in their place) as if they were all the input, with lines counted
  // from 1: a block of whole records cut from a larger input. With
  // `input_start`, the block begins the input and may start with a
  // byte-order mark.
  void read_block(std::vector<char>& bytes, std::size_t size, bool input_start);
  static constexpr std::size_t MAX_KEPT_VALUE_BYTES = std::size_t{1} << 20;
  // What has been read from the input and not yet taken as records.
  std::string_view unread() const { return {buffer_.data() + begin_, end_ - begin_}; }
  // The input has been read to its end.
  bool input_ended() const { return eof_; }
  // What the records are read from, for a reader of the input that goes on
  // from here.
  InputSource& source() { return source_; }
  // The line on which the next record starts.
  std::uint64_t next_line() const { return line_; }
  // No record has been taken from the input yet.
  bool at_input_start() const { return first_; }

  // The record as read, without its line end; a byte-order mark before the
  // first record is part of it.
  std::string_view raw() const { return {record_, record_length_}; }
  std::size_t field_count() const { return fields_.size(); }
  // A field's value: quotes removed, doubled quotes made single, and for the
  // first field of the input without the byte-order mark.
  std::string_view field(std::size_t i) const;
  // Where field i ends in raw(): what is kept of a record cut after it.
  std::size_t raw_end(std::size_t i) const { return fields_[i].raw_end; }
  // The line of the input on which the record starts, counted from 1.
  std::uint64_t line() const { return record_line_; }
  // The record ended at the end of the input inside a quoted field.
  bool unclosed_quote() const { return unclosed_quote_; }
  // The first record started with a UTF-8 byte-order mark.
  bool had_byte_order_mark() const { return byte_order_mark_; }
  // The bytes of the records read so far.
  std::uint64_t bytes_read() const { return consumed_; }
  // The bytes taken from the file so far (compressed ones for gzip), for progress.
  std::uint64_t input_bytes() const { return source_.bytes_in(); }
  int error() const { return error_; }
  // Why the input cannot be read on: the system's reason, or what is wrong
  // with its gzip data and the line at which reading stopped.
  std::string error_text() const { return error_text(error_, source_.problem(), line_); }
  // The same for a reader that stopped at `line` with `error` and `problem`.
  static std::string error_text(int error, const std::string& problem, std::uint64_t line);

 private:
  struct Field {
    std::uint32_t raw_end;      // in the record
    std::uint32_t value_begin;  // in the record, or in unquoted_ when quoted
    std::uint32_t value_end;
    bool quoted;
  };

  enum class Parse { DONE, NEED_MORE };
  Parse parse_record(bool at_end);
  bool fill();
  const char* find_line_end(const char* from);
  // The data moves or grows: what was known of its carriage returns no more holds.
  void forget_carriage_returns() {
    cr_from_ = 1;
    cr_next_ = 0;
  }

  InputSource source_;
  char delimiter_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // first unread byte
  std::size_t end_ = 0;    // one past the last byte read
  bool eof_ = false;
  int error_ = 0;
  bool first_ = true;
  bool byte_order_mark_ = false;
  bool unclosed_quote_ = false;
  std::uint64_t line_ = 1;
  std::uint64_t record_line_ = 1;
  std::uint64_t consumed_ = 0;
  const char* record_ = nullptr;
  std::size_t record_length_ = 0;
  std::vector<Field> fields_;
  std::string unquoted_;
  // No CR lies in the buffer from cr_from_ up to cr_next_, where there is
  // one or the data ends.
  std::size_t cr_from_ = 1;
  std::size_t cr_next_ = 0;
};

}  // namespace tarnwick
