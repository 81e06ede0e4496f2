/*
 * Checks how CSV text is cut into records, fields and line numbers, by feeding CsvReader from a
 * descriptor as real input would. A helper writes a string to an in-memory file, reads it back
 * through a buffer of a chosen size and returns owned copies of the records, which the tests
 * compare with literals. Two tests drive the reader directly, because they need the raw end of a
 * field or the error code, which the helper does not hand back.
 */
#include "cli/csv_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace tarnwick {
namespace {

// Owned strings, not views: raw() and field() point into storage that the reader reuses at the
// following next().
struct Read {
  std::string raw;
  std::vector<std::string> fields;
  std::uint64_t line;
  bool unclosed;
};

// Every record of `text`, read through a buffer of `buffer` bytes so that
// records and quotes fall across refills.
std::vector<Read> read_all(const std::string& text, char delimiter = ',', std::size_t buffer = 7) {
  const int fd = memfd_create("csv", 0);
  EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  // The write left the offset at the end; without the rewind the reader would find an empty input.
  lseek(fd, 0, SEEK_SET);
  CsvReader reader(fd, delimiter, buffer);
  std::vector<Read> records;
  // Any result but RECORD ends the loop, a read error as well as the end, so callers check the
  // number of records before indexing them.
  while (reader.next() == CsvReader::Result::RECORD) {
    Read r{std::string(reader.raw()), {}, reader.line(), reader.unclosed_quote()};
    for (std::size_t i = 0; i < reader.field_count(); ++i) r.fields.emplace_back(reader.field(i));
    records.push_back(r);
  }
  close(fd);
  return records;
}

TEST(CsvReader, QuotingLineEndsAndLines) {
  // The text is 47 bytes: 4096 holds it whole, while the small buffers must refill or grow part
  // way through it.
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
    // The second of two CRs in a row ends an empty line, which is still a record.
    EXPECT_EQ(records[3].raw, "");
    EXPECT_EQ(records[4].raw, "4,\"5\"");
    EXPECT_EQ(records[4].fields, (std::vector<std::string>{"4", "5"}));
    EXPECT_EQ(records[5].fields, (std::vector<std::string>{"6"}));
    const std::vector<std::uint64_t> lines{records[0].line, records[1].line, records[2].line,
                                           records[3].line, records[4].line, records[5].line};
    EXPECT_EQ(lines, (std::vector<std::uint64_t>{1, 2, 3, 5, 6, 7})) << buffer;
  }
  // A CR last in the data might be half of a CR LF, so the record waits for the end of input; no
  // empty record follows it.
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
  // A quote that is not first in its field is plain data, and text after a closing quote joins the
  // value: "c"d gives cd.
  EXPECT_EQ(records[0].fields, (std::vector<std::string>{"a\"b", "cd", "e"}));
  EXPECT_FALSE(records[0].unclosed);
  // With no closing quote, the delimiter and line feed are part of the value, which runs to the
  // end of input.
  EXPECT_EQ(records[1].fields, (std::vector<std::string>{"open,f\ng"}));
  EXPECT_TRUE(records[1].unclosed);
}

TEST(CsvReader, RawEndsCutALongRecordBetweenFields) {
  const int fd = memfd_create("csv", 0);
  const std::string text = "1,\"2,3\",4\r\n";
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  lseek(fd, 0, SEEK_SET);
  CsvReader reader(fd, ',');
  ASSERT_EQ(reader.next(), CsvReader::Result::RECORD);
  // raw_end(1) is 7, the offset of the delimiter after the quoted field; adding 1 steps over it to
  // the 4.
  EXPECT_EQ(reader.raw().substr(0, reader.raw_end(1)), "1,\"2,3\"");
  EXPECT_EQ(reader.raw().substr(reader.raw_end(1) + 1), "4");
  EXPECT_EQ(reader.next(), CsvReader::Result::END);
  close(fd);
}

TEST(CsvReader, ADirectoryIsAReadError) {
  // Opening a directory for reading succeeds; it is the read that fails, so the error comes out of
  // next().
  const int fd = open("/", O_RDONLY);
  ASSERT_GE(fd, 0);
  CsvReader reader(fd, ',');
  EXPECT_EQ(reader.next(), CsvReader::Result::READ_ERROR);
  EXPECT_NE(reader.error(), 0);
  close(fd);
}

}  // namespace
}  // namespace tarnwick
