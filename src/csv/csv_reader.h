// Reads CSV records from a file descriptor in bounded memory: RFC 4180
// quoting, any one-byte delimiter, LF, CR LF or bare CR line ends, a UTF-8
// byte-order mark at the start, gzip data inflated as it streams. A field
// is there as the bytes read (quotes and all, for passing through) and as
// its value, a view of those bytes. Where the quoting has to be undone (a
// doubled quote, text after the closing quote), the value is made in the
// field's own bytes when it is asked for, and the bytes as read are made
// again when the record is: a record costs its own bytes and no copy. The
// buffer is reused from record to record, so a record costs no allocation
// once the longest one has been seen; it is filled a block at a time, so it
// holds no more than the longest record and a block; and a record that
// arrives in pieces is read on from where the last piece ended, never again
// from its start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "io/input_source.h"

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

  // Gzip data is read through zlib: known by its first bytes, or asked for.
  CsvReader(int fd, char delimiter, std::size_t buffer_bytes = std::size_t{256} << 10,
            InputSource::Compression compression = InputSource::Compression::DETECT,
            std::size_t max_record_bytes = MAX_RECORD_BYTES);
  CsvReader(int fd, char delimiter, std::size_t buffer_bytes, std::size_t max_record_bytes)
      : CsvReader(fd, delimiter, buffer_bytes, InputSource::Compression::DETECT, max_record_bytes) {
  }
  // A reader of the blocks that read_block() gives it alone: it reads no
  // descriptor.
  explicit CsvReader(char delimiter);
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // With `on`, next() gives IDLE rather than wait when the input has nothing
  // more to read at once (a pipe, a terminal; gzip data too, inside a
  // member); it reads on from there when called again.
  void report_idle(bool on) { source_.report_idle(on); }
  // With `on`, lines with nothing on them after the first record are passed
  // over, in one pass however many: the filter takes them for no row.
  void skip_empty_lines(bool on) { skip_empty_lines_ = on; }

  Result next();

  // A buffer of bytes as the reader keeps them: allocated, not zeroed.
  struct Free {
    void operator()(char* p) const { std::free(p); }
  };
  using Buffer = std::unique_ptr<char, Free>;

  // Reads the records of bytes[0, size) as if they were all the input, with
  // lines counted from 1: a block of whole records cut from a larger input.
  // Their buffer, of `capacity` bytes, is swapped for the reader's own,
  // which comes back in its place. With `input_start`, the block begins the
  // input and may start with a byte-order mark.
  void read_block(Buffer& bytes, std::size_t& capacity, std::size_t size, bool input_start);
  // The same for bytes copied in.
  void read_block(std::string_view bytes, bool input_start);
  // What has been read from the input and not yet taken as records.
  std::string_view unread() const { return {buffer_.get() + begin_, end_ - begin_}; }
  // Moves the unread bytes to the front and gives back the room that a long
  // record grew the buffer by, keeping twice what is unread. The record
  // last read is gone.
  void shrink_to_unread();
  // The last record ended at a CR that ended the data: a line feed next is
  // the rest of its line end.
  bool line_feed_pending() const { return lf_pending_; }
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
  // first record is part of it. A field's value and its bytes as read share
  // the record's memory: a view of a field's value holds until raw() is
  // asked for, and a view of raw() holds for a field until its value is.
  std::string_view raw() {
    if (!unquoted_.empty()) requote();
    return {record_, record_length_};
  }
  // The record is a line with nothing on it: one empty field.
  bool empty_line() const { return record_length_ == 0; }
  // The fields of the record, those past MAX_FIELDS included.
  std::size_t field_count() const { return field_count_; }
  // A field's value (i below MAX_FIELDS): quotes removed, doubled quotes
  // made single, and for the first field of the input without the
  // byte-order mark.
  std::string_view field(std::size_t i) {
    const Field& f = fields_[i];
    if (f.close != VIEW && f.close < UNQUOTED) unquote(i);
    return {record_ + f.value_begin, f.value_end - f.value_begin};
  }
  // Where field i's value (i below MAX_FIELDS) lies in raw(), where it is
  // the bytes as read, quotes aside: false where quotes are to be undone in
  // it, and the value is made in its bytes.
  bool value_in_raw(std::size_t i, std::size_t& begin, std::size_t& size) const {
    const Field& f = fields_[i];
    begin = f.value_begin;
    size = f.value_end - f.value_begin;
    return f.close == VIEW;
  }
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
  // The bytes of the records read so far.
  std::uint64_t bytes_read() const { return consumed_; }
  // The most bytes the buffer has held at once: the longest record, its
  // line end and one read of a block, at most.
  std::size_t peak_bytes() const { return peak_bytes_; }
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
    std::uint32_t raw_end;  // in the record
    std::uint32_t value_begin;
    std::uint32_t value_end;
    // VIEW where the value is a view of the bytes as read. Otherwise the
    // value is made in them: the closing quote (raw_end where there is
    // none), and UNQUOTED added while they hold the value.
    std::uint32_t close;
  };
  static constexpr std::uint32_t VIEW = 0;  // no closing quote is first in a field
  static constexpr std::uint32_t UNQUOTED = std::uint32_t{1} << 31;
  static_assert(MAX_RECORD_BYTES < UNQUOTED);

  // Where the reading of a record stands between two pieces of it.
  // LINE_END: the fields are read and a CR ends the data, which may be
  // the first half of a CR LF.
  enum class State { FIELD_START, UNQUOTED, QUOTED, AFTER_QUOTE, LINE_END };
  enum class Parse { DONE, NEED_MORE };
  enum class Fill { READ, END, ERROR, IDLE };

  // Where parse_record stands in the buffered data of the record.
  struct Scan {
    char* start;           // the record's first byte
    const char* limit;     // the end of the data
    const char* p;         // the next byte to read
    const char* line_end;  // the next line end found, or the end of the data
    State state;
    std::size_t field_begin;  // the field being read: its first byte, from start
    bool at_end;              // the end of the data ends the record
    std::size_t at(const char* q) const { return static_cast<std::size_t>(q - start); }
  };

  void allocate();
  void start_record();
  Parse parse_record(bool at_end);
  Parse read_unquoted(Scan& s, Field& f);
  Parse read_quoted(Scan& s, Field& f);
  Parse read_to_closing_quote(Scan& s);
  void unquote(std::size_t i);
  void requote();
  Parse end_record(Scan& s);
  // Keeps where the reading stands, to go on from `resume_at` with more data.
  Parse need_more(const Scan& s, const char* resume_at);
  Fill fill();
  bool read_more();
  // Out of the way of next()'s common path: the reading stops for now.
  [[gnu::cold]] Result stopped_reading();
  const char* find_line_end(const char* from);
  // The data moves or grows: what was known of its carriage returns no more holds.
  void forget_carriage_returns() {
    cr_from_ = 1;
    cr_next_ = 0;
  }

  void start_block(std::size_t size, bool input_start);
  bool pass_over_empty_lines();

  InputSource source_;
  char delimiter_;
  std::size_t max_record_bytes_;
  bool skip_empty_lines_ = false;
  // Allocated, not zeroed, and grown in place: memory is taken only as the
  // input fills it, at most block_bytes_ a read.
  Buffer buffer_;
  std::size_t capacity_;
  std::size_t block_bytes_;
  std::size_t begin_ = 0;  // first unread byte: the start of the record being read
  std::size_t end_ = 0;    // one past the last byte read
  bool eof_ = false;
  int error_ = 0;
  Result fill_result_ = Result::END;
  bool first_ = true;
  bool byte_order_mark_ = false;
  std::uint64_t line_ = 1;
  std::uint64_t record_line_ = 1;
  std::uint64_t consumed_ = 0;
  std::size_t peak_bytes_ = 0;

  // The record being read; positions are from its start (begin_), so that
  // they hold when the buffer moves.
  bool in_record_ = false;
  bool lf_pending_ = false;  // a record given at a CR: an LF next is its line end's
  State state_ = State::FIELD_START;
  std::size_t scan_ = 0;         // where the reading goes on
  std::size_t field_begin_ = 0;  // the field being read: its first byte
  std::size_t close_ = 0;        // a quoted field's closing quote
  std::size_t doubled_ = 0;      // the doubled quotes in it so far
  std::uint64_t newlines_ = 0;   // quoted line ends so far
  bool unclosed_quote_ = false;
  std::size_t field_count_ = 0;

  char* record_ = nullptr;
  std::size_t record_length_ = 0;
  std::vector<Field> fields_;
  std::vector<std::uint32_t> unquoted_;  // the fields whose bytes hold their value
  // No CR lies in the buffer from cr_from_ up to cr_next_, where there is
  // one or the data ends.
  std::size_t cr_from_ = 1;
  std::size_t cr_next_ = 0;
};

}  // namespace tarnwick
