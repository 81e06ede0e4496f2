// Reads CSV records from a file descriptor in bounded memory: RFC 4180
// quoting, any one-byte delimiter, LF or CR LF line ends, a UTF-8 byte-order
// mark at the start. Each field is kept twice over: as the bytes read
// (quotes and all, for passing through) and as its value, which is a view
// of those bytes unless the quoting has to be undone (a doubled quote, text
// after the closing quote). The buffers are reused from record to record,
// so a record costs no allocation once the longest one has been seen, and
// a record that arrives in pieces is read on from where the last piece
// ended, never again from its start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

class CsvReader {
 public:
  // A record longer than this is not read (a quote left open in a large file,
  // say): the reader stops with TOO_LONG rather than hold the file.
  static constexpr std::size_t MAX_RECORD_BYTES = std::size_t{64} << 20;
  // The fields kept of a record; those after them are counted and passed over.
  static constexpr std::size_t MAX_FIELDS = 65536;

  // IDLE only when report_idle() asked for it.
  enum class Result { RECORD, END, READ_ERROR, TOO_LONG, IDLE };

  CsvReader(int fd, char delimiter, std::size_t buffer_bytes = std::size_t{256} << 10,
            std::size_t max_record_bytes = MAX_RECORD_BYTES);
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // With `on`, next() gives IDLE rather than wait when the input has nothing
  // more to read at once (a pipe, a terminal); it reads on from there when
  // called again.
  void report_idle(bool on) { report_idle_ = on; }

  Result next();

  // The record as read, without its line end; a byte-order mark before the
  // first record is part of it.
  std::string_view raw() const { return {record_, record_length_}; }
  // The fields of the record, those past MAX_FIELDS included.
  std::size_t field_count() const { return field_count_; }
  // A field's value (i below MAX_FIELDS): quotes removed, doubled quotes
  // made single, and for the first field of the input without the
  // byte-order mark.
  std::string_view field(std::size_t i) const;
  // Where field i (below MAX_FIELDS) ends in raw(): what is kept of a record
  // cut after it.
  std::size_t raw_end(std::size_t i) const { return fields_[i].raw_end; }
  // The line of the input on which the record starts, counted from 1; after
  // TOO_LONG, that of the record not read.
  std::uint64_t line() const { return record_line_; }
  // The record ended at the end of the input inside a quoted field.
  bool unclosed_quote() const { return unclosed_quote_; }
  // The first record started with a UTF-8 byte-order mark.
  bool had_byte_order_mark() const { return byte_order_mark_; }
  // The bytes consumed so far, for progress.
  std::uint64_t bytes_read() const { return consumed_; }
  int error() const { return error_; }

 private:
  struct Field {
    std::uint32_t raw_end;      // in the record
    std::uint32_t value_begin;  // in the record, or in unquoted_ when copied
    std::uint32_t value_end;
    bool copied;
  };

  // Where the reading of a record stands between two pieces of it.
  enum class State { FIELD_START, UNQUOTED, QUOTED, AFTER_QUOTE };
  enum class Parse { DONE, NEED_MORE };
  enum class Fill { READ, END, ERROR, IDLE };

  void start_record();
  Parse parse_record(bool at_end);
  Fill fill();
  bool read_more();

  struct Free {
    void operator()(char* p) const { std::free(p); }
  };

  int fd_;
  char delimiter_;
  std::size_t max_record_bytes_;
  bool report_idle_ = false;
  // Allocated, not zeroed, and grown in place: memory is taken only as the
  // input fills it.
  std::unique_ptr<char, Free> buffer_;
  std::size_t capacity_;
  std::size_t begin_ = 0;  // first unread byte: the start of the record being read
  std::size_t end_ = 0;    // one past the last byte read
  bool eof_ = false;
  bool regular_file_ = false;
  int error_ = 0;
  Result fill_result_ = Result::END;
  bool first_ = true;
  bool byte_order_mark_ = false;
  std::uint64_t line_ = 1;
  std::uint64_t record_line_ = 1;
  std::uint64_t consumed_ = 0;

  // The record being read; positions are from its start (begin_), so that
  // they hold when the buffer moves.
  bool in_record_ = false;
  State state_ = State::FIELD_START;
  std::size_t scan_ = 0;          // where the reading goes on
  std::size_t field_begin_ = 0;   // the field being read: its first byte
  std::size_t close_ = 0;         // a quoted field's closing quote
  std::size_t copy_from_ = 0;     // a copied value's bytes not yet copied start here
  bool copying_ = false;          // the value is copied into unquoted_
  std::uint32_t copy_begin_ = 0;  // where it starts there
  std::uint64_t newlines_ = 0;    // quoted line feeds so far
  bool unclosed_quote_ = false;
  std::size_t field_count_ = 0;

  const char* record_ = nullptr;
  std::size_t record_length_ = 0;
  std::vector<Field> fields_;
  std::string unquoted_;
};

}  // namespace tarnwick
