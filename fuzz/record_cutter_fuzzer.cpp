// Arbitrary bytes cut into blocks as the batch filter's reader thread cuts
// them: the first byte picks the delimiter, whether the bytes begin the
// input, and the sizes of the pieces read. Every block must end at a line
// end, and the records of the blocks,
// each read on its own, must be the records of the whole.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "csv/csv_reader.h"
#include "csv/record_cutter.h"
#include "fuzz_check.h"

using tarnwick::fuzz::quoted;
using tarnwick::fuzz::require;

namespace {

// The records of `text` read as one block: each as read, and its line.
std::vector<std::string> records(const std::string& text, char delimiter, bool input_start,
                                 std::uint64_t first_line) {
  tarnwick::CsvReader reader(-1, delimiter, 16);
  reader.read_block(text, input_start);
  std::vector<std::string> read;
  while (reader.next() == tarnwick::CsvReader::Result::RECORD) {
    read.push_back(std::to_string(reader.line() + first_line - 1) + ":" +
                   std::string(reader.raw()) + (reader.unclosed_quote() ? "<open>" : ""));
  }
  return read;
}

// The line ends of `text` as the reader counts them: LF, CR LF as one, and a
// CR alone.
std::uint64_t lines_in(const std::string& text) {
  std::uint64_t lines = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    lines += text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static const char DELIMITERS[] = {',', ';', '\t', '|'};
  const char delimiter = DELIMITERS[data[0] % sizeof DELIMITERS];
  const bool input_start = (data[0] & 4) != 0;
  const std::size_t step = 1 + (data[0] >> 3);
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);

  tarnwick::RecordCutter cutter(delimiter);
  if (input_start) cutter.at_input_start();
  std::vector<std::string> blocks;
  std::size_t offset = 0;  // of the first byte not yet in a block
  std::size_t read = 0;
  while (read < input.size()) {
    read = std::min(input.size(), read + step);
    cutter.scan(input.data() + offset, read - offset, false);
    if (cutter.last_record_end() > 0) {
      const std::size_t at = cutter.last_record_end();
      require(input[offset + at - 1] == '\n' || input[offset + at - 1] == '\r',
              "a block not ended by a line end: " + quoted(input));
      blocks.push_back(input.substr(offset, at));
      cutter.cut(at);
      offset += at;
    }
  }
  blocks.push_back(input.substr(offset));

  std::vector<std::string> pieced;
  std::uint64_t line = 1;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const std::vector<std::string> some =
        records(blocks[b], delimiter, input_start && b == 0, line);
    pieced.insert(pieced.end(), some.begin(), some.end());
    line += lines_in(blocks[b]);
  }
  require(pieced == records(input, delimiter, input_start, 1),
          "the blocks' records are not the input's: " + quoted(input));
  return 0;
}
