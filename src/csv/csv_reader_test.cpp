#include "csv/csv_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gzip_data.h"
#include "memory_file.h"

namespace tarnwick {
namespace {

using testing_support::memory_file;

struct Read {
  std::string raw;
  std::vector<std::string> fields;  // those kept
  std::uint64_t line;
  bool unclosed;
  std::size_t count;  // the fields counted
};

// Every record of `text`, read through a buffer of `buffer` bytes so that
// records and quotes fall across refills.
std::vector<Read> read_all(const std::string& text, char delimiter = ',', std::size_t buffer = 7) {
  const int fd = memory_file(text);
  EXPECT_GE(fd, 0);
  CsvReader reader(fd, delimiter, buffer);
  std::vector<Read> records;
  while (reader.next() == CsvReader::Result::RECORD) {
    Read r{std::string(reader.raw()),
           {},
           reader.line(),
           reader.unclosed_quote(),
           reader.field_count()};
    for (std::size_t i = 0; i < std::min(reader.field_count(), CsvReader::MAX_FIELDS); ++i)
      r.fields.emplace_back(reader.field(i));
    records.push_back(r);
  }
  close(fd);
  return records;
}

TEST(CsvReader, QuotingLineEndsAndLines) {
  for (const std::size_t buffer : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
    const auto records =
        read_all("a,b\r\n\"x,1\",\"say \"\"hi\"\"\"\n\"two\nlines\",z\n,\nlast,\"\"", ',', buffer);
    ASSERT_EQ(records.size(), 5U);
    EXPECT_EQ(records[0].raw, "a,b");
    EXPECT_EQ(records[0].fields, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(records[1].raw, "\"x,1\",\"say \"\"hi\"\"\"");
    EXPECT_EQ(records[1].fields, (std::vector<std::string>{"x,1", "say \"hi\""}));
    EXPECT_EQ(records[2].fields, (std::vector<std::string>{"two\nlines", "z"}));
    EXPECT_EQ(records[3].fields, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(records[4].raw, "last,\"\"");
    EXPECT_EQ(records[4].fields, (std::vector<std::string>{"last", ""}));
    EXPECT_EQ(records[0].line, 1U);
    EXPECT_EQ(records[1].line, 2U);
    EXPECT_EQ(records[2].line, 3U);
    EXPECT_EQ(records[3].line, 5U);  // the quoted line break counts
    EXPECT_EQ(records[4].line, 6U);
  }
}

// A CR alone ends a line, as in files from old Macintosh programs; CR LF
// stays one line end, even when a refill falls between the two.
TEST(CsvReader, BareCarriageReturnsEndLines) {
  for (const std::size_t buffer : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
    const auto records = read_all("a,b\r1,2\r\n\"x\ry\",3\r\r4,\"5\"\r6", ',', buffer);
    ASSERT_EQ(records.size(), 6U) << buffer;
    EXPECT_EQ(records[0].fields, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(records[1].raw, "1,2");
    EXPECT_EQ(records[2].fields, (std::vector<std::string>{"x\ry", "3"}));
    EXPECT_EQ(records[3].raw, "");
    EXPECT_EQ(records[4].raw, "4,\"5\"");
    EXPECT_EQ(records[4].fields, (std::vector<std::string>{"4", "5"}));
    EXPECT_EQ(records[5].fields, (std::vector<std::string>{"6"}));
    const std::vector<std::uint64_t> lines{records[0].line, records[1].line, records[2].line,
                                           records[3].line, records[4].line, records[5].line};
    EXPECT_EQ(lines, (std::vector<std::uint64_t>{1, 2, 3, 5, 6, 7})) << buffer;
  }
  const auto last = read_all("a\r", ',', 1);
  ASSERT_EQ(last.size(), 1U);
  EXPECT_EQ(last[0].raw, "a");
}

TEST(CsvReader, ByteOrderMarkStaysInTheRecordOutOfTheValue) {
  const auto records = read_all("\xEF\xBB\xBFtemperature_f;\"dew\"\n1;2\n", ';');
  ASSERT_EQ(records.size(), 2U);
  EXPECT_EQ(records[0].raw, "\xEF\xBB\xBFtemperature_f;\"dew\"");
  EXPECT_EQ(records[0].fields, (std::vector<std::string>{"temperature_f", "dew"}));
  EXPECT_EQ(records[1].fields, (std::vector<std::string>{"1", "2"}));
}

TEST(CsvReader, LenientWhereTheQuotingIsBroken) {
  const auto records = read_all("a\"b,\"c\"d,e\n\"open,f\ng");
  ASSERT_EQ(records.size(), 2U);
  EXPECT_EQ(records[0].fields, (std::vector<std::string>{"a\"b", "cd", "e"}));
  EXPECT_FALSE(records[0].unclosed);
  EXPECT_EQ(records[1].fields, (std::vector<std::string>{"open,f\ng"}));
  EXPECT_TRUE(records[1].unclosed);
}

// A value that must be unquoted is made in the field's own bytes, and the
// record is as read again when it is asked for, as often as the two turn.
TEST(CsvReader, ValuesAreUnquotedInTheRecordsOwnBytes) {
  struct Case {
    std::string text;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"\"a\"\"b\",\"\"\"\"\"\",\"\"\"\"", {"a\"b", "\"\"", "\""}},
      {"\"c\"d\"e,x,\"\"\"f\"\"\"g", {"cd\"e", "x", "\"f\"g"}},
      {"\xEF\xBB\xBF\"h\"\"\",\"i\r\n\"\"j", {"h\"", "i\r\n\"j"}},  // a mark, then open
  };
  for (const Case& c : cases) {
    for (const std::size_t buffer : {std::size_t{1}, std::size_t{4096}}) {
      const int fd = memory_file(c.text);
      ASSERT_GE(fd, 0);
      CsvReader reader(fd, ',', buffer);
      ASSERT_EQ(reader.next(), CsvReader::Result::RECORD);
      ASSERT_EQ(reader.field_count(), c.fields.size());
      for (int turn = 0; turn < 2; ++turn) {
        const std::string_view raw = reader.raw();
        EXPECT_EQ(raw, c.text) << turn;
        for (std::size_t i = 0; i < c.fields.size(); ++i) {
          const std::string_view value = reader.field(i);
          EXPECT_EQ(value, c.fields[i]) << c.text << " " << i;
          EXPECT_TRUE(value.data() >= raw.data() &&
                      value.data() + value.size() <= raw.data() + raw.size())
              << c.text << i;
        }
      }
      EXPECT_EQ(reader.raw(), c.text);
      close(fd);
    }
  }
}

// A long record costs its own bytes and a read of a block: the rows after
// it do not fill the room it grew the buffer by.
TEST(CsvReader, ALongRecordHoldsItselfAndABlock) {
  const std::string text = std::string(600, 'x') + "\n" + std::string(5000, ',') + "\n";
  const int fd = memory_file(text);
  ASSERT_GE(fd, 0);
  CsvReader reader(fd, ',', 16);
  ASSERT_EQ(reader.next(), CsvReader::Result::RECORD);
  EXPECT_LE(reader.peak_bytes(), 600U + 1 + 16);
  ASSERT_EQ(reader.next(), CsvReader::Result::RECORD);
  EXPECT_EQ(reader.field_count(), 5001U);
  EXPECT_LE(reader.peak_bytes(), 5000U + 1 + 16);
  close(fd);
}

TEST(CsvReader, RawEndsCutALongRecordBetweenFields) {
  const std::string text = "1,\"2,3\",4\r\n";
  const int fd = memory_file(text);
  ASSERT_GE(fd, 0);
  CsvReader reader(fd, ',');
  ASSERT_EQ(reader.next(), CsvReader::Result::RECORD);
  EXPECT_EQ(reader.raw().substr(0, reader.raw_end(1)), "1,\"2,3\"");
  EXPECT_EQ(reader.raw().substr(reader.raw_end(1) + 1), "4");
  EXPECT_EQ(reader.next(), CsvReader::Result::END);
  close(fd);
}

// A record's line is the one it starts on, also when it is too long to read.
TEST(CsvReader, ARecordTooLongStopsTheReaderOnItsOwnLine) {
  const std::string text = "a,b\n\"c\nd\",e\n" + std::string(200, 'x') + "\n";
  const int fd = memory_file(text);
  ASSERT_GE(fd, 0);
  CsvReader reader(fd, ',', 16, 64);
  ASSERT_EQ(reader.next(), CsvReader::Result::RECORD);
  ASSERT_EQ(reader.next(), CsvReader::Result::RECORD);
  EXPECT_EQ(reader.line(), 2U);
  EXPECT_EQ(reader.next(), CsvReader::Result::TOO_LONG);
  EXPECT_EQ(reader.line(), 4U);
  close(fd);
}

// Past the limit a record's fields are counted and passed over, not kept.
TEST(CsvReader, FieldsPastTheLimitAreCounted) {
  const std::string text = "x" + std::string(CsvReader::MAX_FIELDS + 10, ',') + "\"q\"\"\"\n1\n";
  const auto records = read_all(text, ',', 4096);
  ASSERT_EQ(records.size(), 2U);
  EXPECT_EQ(records[0].raw, text.substr(0, text.size() - 3));
  EXPECT_EQ(records[0].count, CsvReader::MAX_FIELDS + 11);
  EXPECT_EQ(records[0].fields.size(), CsvReader::MAX_FIELDS);
  EXPECT_EQ(records[1].fields, (std::vector<std::string>{"1"}));
}

TEST(CsvReader, AByteOrderMarkAloneIsNoRecord) {
  EXPECT_TRUE(read_all("\xEF\xBB\xBF").empty());
  EXPECT_EQ(read_all("\xEF\xBB\xBF\n").size(), 1U);
}

// On a pipe, the reader can say that nothing more is there to read yet; a
// record cut by that is read on when the rest comes.
TEST(CsvReader, IdleInputOnAPipe) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  CsvReader reader(pipe_fds[0], ',');
  reader.report_idle(true);
  EXPECT_EQ(reader.next(), CsvReader::Result::IDLE);
  const auto send = [&pipe_fds](std::string_view piece) {
    ASSERT_EQ(write(pipe_fds[1], piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
  };
  for (const std::string_view piece : {"a,\"b", "\"\""}) {
    send(piece);
    EXPECT_EQ(reader.next(), CsvReader::Result::IDLE) << piece;
  }
  send("\",c\n\"d");
  ASSERT_EQ(reader.next(), CsvReader::Result::RECORD);
  ASSERT_EQ(reader.field_count(), 3U);
  EXPECT_EQ(reader.field(1), "b\"");
  EXPECT_EQ(reader.raw(), "a,\"b\"\"\",c");
  EXPECT_EQ(reader.next(), CsvReader::Result::IDLE);
  close(pipe_fds[1]);
  ASSERT_EQ(reader.next(), CsvReader::Result::RECORD);
  EXPECT_TRUE(reader.unclosed_quote());
  EXPECT_EQ(reader.next(), CsvReader::Result::END);
  close(pipe_fds[0]);
}

// A read that fills all the room there is does not mean that more is
// there: the reader still asks before it would wait.
TEST(CsvReader, IdleAfterAReadThatFilledTheBuffer) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  CsvReader reader(pipe_fds[0], ',', 16);
  reader.report_idle(true);
  const std::string sixteen = "aaaaaaa,bbbbbb\nc";
  ASSERT_EQ(write(pipe_fds[1], sixteen.data(), sixteen.size()), 16);
  alarm(10);  // a reader that waits ends the tests rather than hang them
  ASSERT_EQ(reader.next(), CsvReader::Result::RECORD);
  EXPECT_EQ(reader.next(), CsvReader::Result::IDLE);
  alarm(0);
  close(pipe_fds[1]);
  ASSERT_EQ(reader.next(), CsvReader::Result::RECORD);
  EXPECT_EQ(reader.field(0), "c");
  close(pipe_fds[0]);
}

// Each record of `bytes` as it comes down a pipe a byte at a time, read on
// after every IDLE: the pieces end anywhere, a CR LF between two of them,
// a gzip member halfway through. With `skip_empty`, empty lines are
// passed over.
std::vector<Read> read_fed(const std::string& bytes, std::size_t buffer, bool skip_empty = false) {
  int pipe_fds[2];
  EXPECT_EQ(pipe(pipe_fds), 0);
  CsvReader reader(pipe_fds[0], ',', buffer);
  reader.report_idle(true);
  reader.skip_empty_lines(skip_empty);
  std::vector<Read> records;
  const auto read_on = [&] {
    for (CsvReader::Result result; (result = reader.next()) == CsvReader::Result::RECORD;) {
      Read r{std::string(reader.raw()),
             {},
             reader.line(),
             reader.unclosed_quote(),
             reader.field_count()};
      for (std::size_t i = 0; i < reader.field_count(); ++i) r.fields.emplace_back(reader.field(i));
      records.push_back(r);
    }
  };
  alarm(10);  // a reader that waits ends the tests rather than hang them
  for (const char c : bytes) {
    EXPECT_EQ(write(pipe_fds[1], &c, 1), 1);
    read_on();
  }
  close(pipe_fds[1]);
  read_on();
  alarm(0);
  close(pipe_fds[0]);
  return records;
}

TEST(CsvReader, PiecesOnAPipeReadAsTheWhole) {
  const std::string text = "a,b\r1,2\r\n\"x\r\ny\"\r\"p\rq\",3\r\r\n4,\"5\"\r\"open\r";
  const std::vector<Read> whole = read_all(text, ',', 4096);
  ASSERT_EQ(whole.size(), 7U);
  EXPECT_EQ(whole[2].fields, (std::vector<std::string>{"x\r\ny"}));
  EXPECT_EQ(whole[6].line, 9U);
  for (const bool gzip : {false, true}) {
    for (const std::size_t buffer : {std::size_t{16}, std::size_t{4096}}) {
      const std::vector<Read> fed =
          read_fed(gzip ? testing_support::gzip_member(text) : text, buffer);
      ASSERT_EQ(fed.size(), whole.size()) << gzip << " " << buffer;
      for (std::size_t i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(fed[i].raw, whole[i].raw) << i;
        EXPECT_EQ(fed[i].fields, whole[i].fields) << i;
        EXPECT_EQ(fed[i].line, whole[i].line) << i;
        EXPECT_EQ(fed[i].unclosed, whole[i].unclosed) << i;
      }
    }
  }
}

// Empty lines after the first record are passed over, LF, CR LF and a CR
// alone, with their lines counted, from a file or as they come down a
// pipe; a first record empty is still given.
TEST(CsvReader, EmptyLinesPassedOverKeepTheLines) {
  const std::string text = "\n\r\na\n\n\r\r\n\rb\r\r\"c\n\"\n\n\n\r";
  const std::vector<std::pair<std::string, std::uint64_t>> expected = {
      {"", 1}, {"a", 3}, {"b", 8}, {"\"c\n\"", 10}};
  for (const std::size_t buffer : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
    const int fd = memory_file(text);
    ASSERT_GE(fd, 0);
    CsvReader reader(fd, ',', buffer);
    reader.skip_empty_lines(true);
    std::vector<std::pair<std::string, std::uint64_t>> records;
    while (reader.next() == CsvReader::Result::RECORD)
      records.emplace_back(reader.raw(), reader.line());
    EXPECT_EQ(records, expected) << buffer;
    EXPECT_EQ(reader.next_line(), 15U);
    EXPECT_EQ(reader.bytes_read(), text.size());
    close(fd);
    records.clear();
    for (const Read& r : read_fed(text, buffer + 15, true)) records.emplace_back(r.raw, r.line);
    EXPECT_EQ(records, expected) << buffer << " on a pipe";
  }
}

// A CR last in what has come ends its record at once, rather than wait for
// the next line to tell; an LF after it is the same line end.
TEST(CsvReader, ACarriageReturnLastOnAnIdlePipe) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  CsvReader reader(pipe_fds[0], ',');
  reader.report_idle(true);
  const auto send = [&pipe_fds](std::string_view piece) {
    ASSERT_EQ(write(pipe_fds[1], piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
  };
  send("a,b\r");
  ASSERT_EQ(reader.next(), CsvReader::Result::RECORD);
  EXPECT_EQ(reader.raw(), "a,b");
  EXPECT_EQ(reader.next(), CsvReader::Result::IDLE);
  send("\nc\r");
  ASSERT_EQ(reader.next(), CsvReader::Result::RECORD);
  EXPECT_EQ(reader.raw(), "c");
  EXPECT_EQ(reader.line(), 2U);
  send("d\n");
  ASSERT_EQ(reader.next(), CsvReader::Result::RECORD);
  EXPECT_EQ(reader.raw(), "d");
  EXPECT_EQ(reader.line(), 3U);
  close(pipe_fds[1]);
  EXPECT_EQ(reader.next(), CsvReader::Result::END);
  EXPECT_EQ(reader.bytes_read(), 9U);
  close(pipe_fds[0]);
}

TEST(CsvReader, ADirectoryIsAReadError) {
  const int fd = open("/", O_RDONLY);
  ASSERT_GE(fd, 0);
  CsvReader reader(fd, ',');
  EXPECT_EQ(reader.next(), CsvReader::Result::READ_ERROR);
  EXPECT_NE(reader.error(), 0);
  close(fd);
}

}  // namespace
}  // namespace tarnwick
