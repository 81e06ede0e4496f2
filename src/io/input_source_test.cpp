/*
 * Feeds InputSource whole inputs through a descriptor and checks what comes out: plain bytes, gzip
 * members in a row, zero padding and faults. Each test builds its input as a string and hands it
 * to drain(), which reads to the end or the first fault and returns a Drained to compare. The read
 * size varies over a 16-byte buffer, so that longer inputs are split across many refills.
 */
#include "io/input_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "gzip_data.h"
#include "memory_file.h"

namespace tarnwick {
namespace {

using testing_support::gzip_member;
using testing_support::memory_file;

struct Drained {
  std::string bytes;
  bool failed = false;
  std::string problem;
  bool gzip = false;
};

// Everything a source gives, read `chunk` bytes at a time through a buffer
// of `buffer` bytes, so that members and refills fall anywhere.
Drained drain(const std::string& input, InputSource::Compression compression, std::size_t chunk,
              std::size_t buffer = 16) {
  const int fd = memory_file(input);
  EXPECT_GE(fd, 0);
  InputSource source(fd, compression, buffer);
  Drained d;
  std::string part(chunk, '\0');
  // A negative result can only be -1 here: report_idle() is not turned on, so IDLE does not come
  // up.
  for (std::ptrdiff_t n; (n = source.read(part.data(), chunk)) != 0;) {
    if (n < 0) {
      d.failed = true;
      break;
    }
    d.bytes.append(part, 0, static_cast<std::size_t>(n));
  }
  d.problem = source.problem();
  d.gzip = source.gzip();
  // A fault can leave input unread, so the count is compared only after a clean end; for gzip it
  // counts compressed bytes.
  if (!d.failed) {
    EXPECT_EQ(source.bytes_in(), input.size());
  }
  close(fd);
  return d;
}

constexpr auto DETECT = InputSource::Compression::DETECT;
constexpr auto GZIP = InputSource::Compression::GZIP;

TEST(InputSource, PlainBytesPassAsTheyAre) {
  // The lone 0x1f is half of the gzip mark: the input ends before a second byte, so it must come
  // out as plain data.
  for (const std::string text : {"", "a", "temperature_f,dew_point_f\n68,50\n", "\x1f"}) {
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{5}, std::size_t{4096}}) {
      const Drained d = drain(text, DETECT, chunk);
      EXPECT_FALSE(d.failed || d.gzip);
      EXPECT_EQ(d.bytes, text);
    }
  }
}

// One member, members one after another, and zeros after the last, as
// zcat reads them.
TEST(InputSource, GzipMembersOneAfterAnother) {
  std::string text;
  for (int i = 0; i < 500; ++i) text += std::to_string(i) + ",68.5,50\n";
  const std::string one = gzip_member(text);
  // The empty member in the middle yields no bytes, yet read() must go on to the next one, since a
  // 0 would end drain() early.
  const std::string two = gzip_member("a,b\n") + gzip_member("", 0) + gzip_member("1,2\n", 9);
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{65536}}) {
    for (const auto compression : {DETECT, GZIP}) {
      const Drained d = drain(one, compression, chunk);
      EXPECT_TRUE(d.gzip);
      EXPECT_FALSE(d.failed) << d.problem;
      EXPECT_TRUE(d.bytes == text) << chunk;
    }
    EXPECT_EQ(drain(two, DETECT, chunk).bytes, "a,b\n1,2\n");
    const Drained padded = drain(one + std::string(1000, '\0'), DETECT, chunk);
    EXPECT_FALSE(padded.failed) << padded.problem;
    EXPECT_EQ(padded.bytes.size(), text.size());
  }
}

// A fault comes after every byte that could be read before it.
TEST(InputSource, FaultsInGzipDataAfterTheBytesBeforeThem) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += std::to_string(i * 7919 % 10007) + ",50\n";
  const std::string member = gzip_member(text);
  std::string corrupt = member;
  // A gzip trailer is a 4-byte CRC and a 4-byte length, so size - 6 lies in the CRC: all the text
  // inflates before the check fails.
  corrupt[corrupt.size() - 6] ^= 0x55;  // the data's check
  struct Case {
    std::string input;
    InputSource::Compression compression;
    const char* problem;
    // Set where only the trailer or what follows it is at fault, so all of the text must still
    // arrive.
    bool whole_text;
  };
  for (const Case& c : {
           Case{member.substr(0, member.size() / 2), DETECT,
                "it ends early, inside its gzip data (a truncated file?)", false},
           Case{member.substr(0, member.size() - 1), DETECT, "ends early", true},
           Case{corrupt, DETECT, "its gzip data is corrupt (incorrect data check)", true},
           Case{member + "trailing", DETECT, "bytes that are not gzip data follow its end", true},
           Case{member + std::string(3, '\0') + "x", DETECT, "not gzip data follow", true},
           Case{member + "\x1f", DETECT, "not gzip data follow", true},
           Case{"a,b\n1,2\n", GZIP, "it is not gzip data", false},
           Case{"", GZIP, "it holds no gzip data (it is empty)", false},
       }) {
    for (const std::size_t chunk : {std::size_t{3}, std::size_t{4096}}) {
      const Drained d = drain(c.input, c.compression, chunk);
      EXPECT_TRUE(d.failed) << c.problem;
      EXPECT_NE(d.problem.find(c.problem), std::string::npos) << d.problem;
      // Compared as a prefix, since a fault may cut the text short.
      EXPECT_EQ(text.compare(0, d.bytes.size(), d.bytes), 0) << "bytes that were not in the data";
      if (c.whole_text) {
        EXPECT_EQ(d.bytes.size(), text.size()) << c.problem;
      }
    }
  }
}

}  // namespace
}  // namespace tarnwick
