/*
 * Checks when cells are quoted, how JSON strings are escaped, and that an Output delivers its
 * bytes to a descriptor or reports the failure.
 */
#include "csv/csv_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "memory_file.h"

namespace tarnwick {
namespace {

using testing_support::memory_file;

TEST(CsvWriter, QuotesOnlyWhatNeedsIt) {
  EXPECT_FALSE(csv_cell_needs_quotes("51.90", ','));
  EXPECT_TRUE(csv_cell_needs_quotes("a,b", ','));
  EXPECT_FALSE(csv_cell_needs_quotes("a,b", ';'));
  EXPECT_TRUE(csv_cell_needs_quotes("say \"x\"", ','));
  EXPECT_TRUE(csv_cell_needs_quotes("two\nlines", '\t'));
}

TEST(CsvWriter, JsonStringsAreValidWhateverTheBytes) {
  EXPECT_EQ(json_string("plain"), "\"plain\"");
  EXPECT_EQ(json_string("q\"b\\\n\x01"), "\"q\\\"b\\\\\\u000a\\u0001\"");
  EXPECT_EQ(json_string("\xC3\xA9t\xC3\xA9"), "\"\xC3\xA9t\xC3\xA9\"");
  // FF can start no sequence and C3 lacks its second byte, so each is replaced by itself.
  EXPECT_EQ(json_string("\xFF\xC3"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\"");
  EXPECT_EQ(json_string("\xED\xA0\x80"),
            "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"");  // a surrogate
}

TEST(Output, WritesEverythingAndReportsAFailure) {
  const int fd = memory_file();
  {
    Output out(fd, 300);
    for (int i = 0; i < 1000; ++i) {
      write_csv_cell(out, "x,\"y\"", ',');
      out.put('\n');
    }
    out.write(std::string(5000, 'z'));
    EXPECT_TRUE(out.flush());
  }
  // A row is 10 bytes: 5 of text, 2 enclosing quotes, 2 added by doubling and the newline.
  EXPECT_EQ(lseek(fd, 0, SEEK_END), 1000 * 10 + 5000);
  close(fd);

  // Every write to /dev/full fails with ENOSPC, so flush() must return false and error() give that
  // reason.
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  Output out(full, 300);
  out.write("row\n");
  EXPECT_FALSE(out.flush());
  EXPECT_EQ(out.error(), ENOSPC);
  close(full);
}

}  // namespace
}  // namespace tarnwick
