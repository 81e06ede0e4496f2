// Arbitrary bytes as CSV input; the first byte picks the delimiter and the
// reader's buffer size. The records read must account for every byte of the
// input: each record as read, then its line end (LF, CR LF, a CR alone, or
// the end), in order; an unquoted field's value is its bytes as read; a
// record starts on the line that the line ends before it say. A record
// costs its own bytes: every value lies in them, asking for the values
// leaves the record as read, and the reader never holds more than the
// longest record so far, its line end and a buffer's read. With the
// first byte's high bit, the same bytes are gzipped: read through zlib they
// give the same records, and cut short a prefix of them and then a read
// error. Then the whole filter reads the bytes given to the reader, and
// nothing it writes on the message stream can drive a terminal, whatever
// the column names and cells hold.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch.h"
#include "csv/csv_reader.h"
#include "fuzz_check.h"
#include "gzip_data.h"
#include "memory_file.h"
#include "text/utf8.h"

using tarnwick::fuzz::fail;
using tarnwick::fuzz::quoted;
using tarnwick::fuzz::require;

namespace {

// A quoted field's value read from its bytes as read: a doubled quote is one
// quote, a lone one closes the quotes, and what follows it belongs to the
// value; an unclosed quote runs to the end.
std::string unquoted(std::string_view field) {
  std::string value;
  for (std::size_t i = 1; i < field.size(); ++i) {
    if (field[i] != '"') {
      value += field[i];
    } else if (i + 1 < field.size() && field[i + 1] == '"') {
      value += '"';
      ++i;
    } else {
      return value.append(field.substr(i + 1));
    }
  }
  return value;
}

// Whether `text` is UTF-8 with no control character (C0, DEL or C1) but the
// line end.
bool terminal_safe(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t length = tarnwick::utf8_length(text.substr(i));
    if (length == 0 || (c < 0x20 && c != '\n') || c == 0x7F ||
        (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)) {
      return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const char DELIMITERS[] = {',', ';', '\t', '|', ' ', 'a'};
  const char delimiter = DELIMITERS[data[0] % sizeof DELIMITERS];
  const std::size_t buffer = 16 + (data[0] >> 3) * 8;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);

  static const int fd = tarnwick::testing_support::memory_file({}, "csv_row_fuzzer");
  require(fd >= 0, "no memory file");
  require(tarnwick::testing_support::refill(fd, input), "cannot write the input");

  tarnwick::CsvReader reader(fd, delimiter, buffer);
  std::size_t position = 0;
  std::uint64_t line = 1;
  std::size_t records = 0;
  std::size_t longest = 0;
  std::vector<std::string> values;  // of the record
  // Bytes that begin with gzip's magic bytes are read as gzip data: they
  // are inflated, or a read error once they are not gzip; the records
  // cannot be held against the bytes themselves.
  const bool looks_gzipped = input.compare(0, 2, "\x1F\x8B") == 0;
  while (looks_gzipped) {
    const tarnwick::CsvReader::Result result = reader.next();
    if (result != tarnwick::CsvReader::Result::RECORD) {
      require(result == tarnwick::CsvReader::Result::END ||
                  result == tarnwick::CsvReader::Result::READ_ERROR,
              "gzip data's end", input);
      break;
    }
  }
  if (!looks_gzipped) {
    for (;;) {
      const tarnwick::CsvReader::Result result = reader.next();
      if (result == tarnwick::CsvReader::Result::END) break;
      require(result == tarnwick::CsvReader::Result::RECORD, "not a record", input);
      const std::string_view raw = reader.raw();
      require(input.compare(position, raw.size(), raw) == 0, "record not as read", input);
      const std::size_t record_start = position;
      longest = std::max(longest, raw.size());
      require(reader.peak_bytes() <= longest + 2 + buffer, "more held than a record costs", input);
      if (reader.line() != line) {
        fail("line " + std::to_string(reader.line()) + ", expected " + std::to_string(line) + ": " +
             quoted(input));
      }
      for (std::size_t i = position; i < position + raw.size(); ++i) {
        line += input[i] == '\n' || (input[i] == '\r' && input.compare(i, 2, "\r\n") != 0);
      }
      position += raw.size();
      if (input.compare(position, 2, "\r\n") == 0) {
        position += 2;
        ++line;
      } else if (position < input.size()) {
        require(input[position] == '\n' || input[position] == '\r',
                "record ended by " + quoted(input.substr(position, 1)));
        ++position;
        ++line;
      }
      require(position == reader.bytes_read(), "bytes read", input);
      const bool first = records++ == 0;
      std::size_t field_begin = 0;
      values.clear();
      require(reader.field_count() >= 1, "a record without fields");
      const std::size_t kept = std::min(reader.field_count(), tarnwick::CsvReader::MAX_FIELDS);
      for (std::size_t i = 0; i < kept; ++i) {
        const std::size_t end = reader.raw_end(i);
        require(end >= field_begin && end <= raw.size(), "field outside its record");
        std::string_view field = raw.substr(field_begin, end - field_begin);
        if (i == 0 && first && reader.had_byte_order_mark()) {
          require(field.substr(0, 3) == "\xEF\xBB\xBF", "a mark that is not there");
          field.remove_prefix(3);
        }
        // The value is made in the field's own bytes: what it should be first.
        const std::string expected =
            field.empty() || field.front() != '"' ? std::string(field) : unquoted(field);
        const std::string_view value = reader.field(i);
        require(value == expected, "value wrong", input);
        values.emplace_back(value);
        require(value.empty() || (value.data() >= raw.data() &&
                                  value.data() + value.size() <= raw.data() + raw.size()),
                "a value outside its record", input);
        require(i + 1 == kept || raw[end] == delimiter, "fields not delimited");
        field_begin = end + 1;
      }
      // Back and forth: the bytes as read, the values, the bytes again.
      for (int pass = 0; pass < 2; ++pass) {
        require(input.compare(record_start, raw.size(), reader.raw()) == 0,
                "the record not as read once its values were", input);
        for (std::size_t i = 0; i < kept; ++i) {
          require(reader.field(i) == values[i], "a value not the same again", input);
        }
      }
    }
    // A byte-order mark alone is no record.
    if (records == 0 && reader.had_byte_order_mark()) position += 3;
    require(position == input.size(), "bytes left unread", input);

    if (data[0] & 0x80) {
      const std::string whole = tarnwick::testing_support::gzip_member(input);
      require(!whole.empty(), "cannot gzip the input");
      // The cut, where there is one, from the last bytes of the input; past
      // the magic bytes, so that it is still known for gzip data.
      const std::size_t cut =
          (data[0] & 0x40) != 0 && size > 2
              ? 2 + (data[size - 1] * 256U + data[size - 2]) % (whole.size() - 2)
              : whole.size();
      const std::string filtered = whole.substr(0, cut);
      require(tarnwick::testing_support::refill(fd, filtered), "cannot write the gzip data");
      tarnwick::CsvReader gzipped(fd, delimiter, buffer);
      std::size_t consumed = 0;
      bool any = false;
      for (;;) {
        const tarnwick::CsvReader::Result result = gzipped.next();
        if (result != tarnwick::CsvReader::Result::RECORD) {
          require(cut == whole.size() ? result == tarnwick::CsvReader::Result::END
                                      : result == tarnwick::CsvReader::Result::READ_ERROR,
                  "the gzip data's end", input);
          break;
        }
        require(input.compare(consumed, gzipped.raw().size(), gzipped.raw()) == 0,
                "a gzip record not as read", input);
        consumed = gzipped.bytes_read();
        any = true;
      }
      // As above, a byte-order mark alone is no record.
      if (!any && gzipped.had_byte_order_mark()) consumed += 3;
      require(cut < whole.size() || consumed == input.size(), "gzip records lost", input);
    }
  }

  // The same bytes through the whole Relative Humidity filter: whatever the
  // rows, it ends with a status of its own and writes nothing out of bounds.
  static const int out = tarnwick::testing_support::memory_file({}, "csv_row_fuzzer_out");
  static const int errors = tarnwick::testing_support::memory_file({}, "csv_row_fuzzer_errors");
  require(out >= 0 && errors >= 0 && tarnwick::testing_support::refill(out, {}) &&
              tarnwick::testing_support::refill(errors, {}),
          "no memory file");
  lseek(fd, 0, SEEK_SET);
  const std::string_view words[] = {"rh", "--batch", data[0] % 2 ? "--format" : "--row-errors-ok",
                                    "json"};
  const std::string_view delimiter_words[] = {"-d", std::string_view(&delimiter, 1)};
  std::vector<std::string_view> args(words, words + (data[0] % 2 ? 4 : 3));
  args.insert(args.end(), delimiter_words, delimiter_words + 2);
  const tarnwick::ParsedCommandLine parsed = tarnwick::parse_command_line(args);
  require(parsed.error.empty(), "the filter's own command line: " + parsed.error);
  static const auto engine = tarnwick::make_engine(*parsed.line.command);
  tarnwick::BatchFiles files;
  files.input = fd;
  files.output = out;
  files.errors = errors;
  const int status = tarnwick::run_batch(parsed.line, *engine, files);
  require(status == 0 || status == 1 || status == 2, "status " + std::to_string(status));
  const std::string messages = tarnwick::testing_support::file_contents(errors);
  require(terminal_safe(messages), "a control on the message stream", messages);
  return 0;
}
