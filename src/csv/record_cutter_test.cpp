#include "csv/record_cutter.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "csv/csv_reader.h"

namespace tarnwick {
namespace {

// The offsets one past each record that the CSV reader ends at a line feed.
std::set<std::size_t> reader_record_ends(const std::string& text, char delimiter,
                                         bool input_start) {
  CsvReader reader(-1, delimiter, 16);
  reader.read_block(text, input_start);
  std::set<std::size_t> ends;
  while (reader.next() == CsvReader::Result::RECORD) {
    const auto end = static_cast<std::size_t>(reader.bytes_read());
    if (!reader.unclosed_quote() && end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r')) {
      ends.insert(end);
    }
  }
  return ends;
}

std::string random_csv(std::mt19937& random, char delimiter) {
  static const std::vector<std::string> pieces = {
      "a",    "12.5", "\"", "\"\"",       "\"x\"",        "\"a\nb\"", "\n",
      "\r\n", "\r",   " ",  "\"q\"\"q\"", "\xEF\xBB\xBF", "\"\"\"",   "x\"y"};
  std::string text;
  if (random() % 4 == 0) text += "\xEF\xBB\xBF";
  const std::size_t count = random() % 60;
  for (std::size_t i = 0; i < count; ++i) {
    if (random() % 3 == 0) {
      text += delimiter;
    } else {
      text += pieces[random() % pieces.size()];
    }
  }
  return text;
}

// Read as the reader thread reads: chunks of any size, cut at a record end
// now and then; every cut and every last end is where the CSV reader ends a
// record.
TEST(RecordCutter, EndsRecordsWhereTheCsvReaderDoes) {
  std::mt19937 random(2024);
  for (int trial = 0; trial < 4000; ++trial) {
    const char delimiter = trial % 3 == 0 ? ';' : ',';
    const std::string text = random_csv(random, delimiter);
    const bool input_start = trial % 2 == 0;
    const std::set<std::size_t> expected = reader_record_ends(text, delimiter, input_start);
    SCOPED_TRACE(::testing::PrintToString(text));
    RecordCutter cutter(delimiter);
    if (input_start) cutter.at_input_start();
    std::size_t offset = 0;  // of the buffer's first byte in the text
    std::size_t read = 0;
    std::size_t last_cut = 0;
    while (read < text.size()) {
      read = std::min(text.size(), read + 1 + random() % 7);
      const bool at_end = read == text.size() && random() % 2 == 0;
      cutter.scan(text.data() + offset, read - offset, at_end);
      std::size_t want = last_cut;
      for (const std::size_t end : expected) {
        // A CR last in what is read waits for what follows it.
        const bool held = end == read && text[end - 1] == '\r' && !at_end;
        if (end <= read && end > want && !held) want = end;
      }
      const std::size_t have =
          cutter.last_record_end() == 0 ? last_cut : offset + cutter.last_record_end();
      if (!(input_start && read < 3 && !at_end)) {
        ASSERT_EQ(have, want) << "after " << read;
      }
      if (cutter.last_record_end() > 0 && random() % 2 == 0) {
        const std::size_t at = cutter.last_record_end();
        last_cut = offset + at;
        cutter.cut(at);
        offset += at;
      }
    }
  }
}

}  // namespace
}  // namespace tarnwick
