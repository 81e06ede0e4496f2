// The batch filter on several threads, with the bytes and messages of one.
// A reader thread cuts the input into blocks of whole records (quotes
// respected), workers filter the blocks, each with a calculation of its own,
// and the writer (the calling thread) writes their rows in input order and
// tells their row problems in order, the first ones of the whole input, with
// the input's own line numbers. Memory stays bounded: a few blocks and
// pieces of rows for each worker, and one record longer than a block at a
// time, whose row goes on in pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "cli/summary.h"
#include "csv/csv_reader.h"
#include "io/input_source.h"
#include "io/output.h"

namespace tarnwick {

// What the rows of a block or a whole input came to.
struct RowCounts {
  std::uint64_t rows = 0;
  std::uint64_t problems = 0;
  std::uint64_t fitting = 0;  // rows with the field count the columns need
  RunCounts kinds;            // problems by kind, lines counted from the part's first

  // Adds those of a part whose first line is `from_line`.
  void add(const RowCounts& part, std::uint64_t from_line) {
    rows += part.rows;
    problems += part.problems;
    fitting += part.fitting;
    kinds.add(part.kinds, from_line);
  }
};

class BlockSink;
class Pipeline;

// One worker's filter of blocks.
class BlockFilter {
 public:
  virtual ~BlockFilter() = default;
  // Filters the records of bytes[0, size) (a buffer of `capacity` bytes)
  // into output(), telling `sink` of each row, and gives the buffer back.
  virtual void filter(CsvReader::Buffer& bytes, std::size_t& capacity, std::size_t size,
                      bool input_start, BlockSink& sink) = 0;
  // Where the rows go: an Output::MEMORY output of the filter's own.
  virtual Output& output() = 0;
};

// Where a worker's filter leaves a block's rows and problems.
class BlockSink {
 public:
  // A row's place in its block and what it came to: its line (the block's
  // first line is 1) and its problem, or NO_PROBLEM.
  static constexpr std::uint8_t NO_PROBLEM = 0xff;
  struct RowNote {
    std::uint32_t line;
    std::uint8_t problem;
  };
  // After each row written to `out`, with its note: many rows go on to the
  // writer (and the worker may wait there while the writer is far behind).
  // The writer counts each row as it goes out, so that a run stopped in the
  // middle of a block counts what it wrote, as a run on one thread does.
  void row_written(Output& out, RowNote note) {
    row_ends_.push_back(static_cast<std::uint32_t>(out.buffered().size()));
    row_notes_.push_back(note);
    if (out.buffered().size() >= piece_bytes_) hand_over(out);
  }
  // One of the first row problems of the block, on its `line` (the block's
  // first line is 1), as told after "FILE:LINE: ", for the row being
  // written. No more than the run's `problems_told` of one block are kept.
  void problem(std::uint64_t line, std::string&& text);
  // The rows of the block with the field count the columns need, and the
  // lines it took (the line of its end, less one).
  void finish(std::uint64_t fitting, std::uint64_t lines) {
    fitting_ = fitting;
    lines_ = lines;
  }

  // The rows a worker writes before they go on, and the bytes of a
  // worker's output to start with.
  static constexpr std::size_t PIECE_BYTES = std::size_t{256} << 10;
  static constexpr std::size_t OUTPUT_BYTES = PIECE_BYTES + PIECE_BYTES / 4;

 private:
  friend class Pipeline;
  BlockSink(Pipeline& pipeline, void* slot, std::size_t piece_bytes)
      : pipeline_(pipeline), slot_(slot), piece_bytes_(piece_bytes) {}
  void hand_over(Output& out);

  Pipeline& pipeline_;
  void* slot_;
  std::size_t piece_bytes_;
  // Of the rows in the output not yet handed over: where each ends, its
  // note, and the problems told of them, each with the row's index.
  std::vector<std::uint32_t> row_ends_;
  std::vector<RowNote> row_notes_;
  std::vector<std::tuple<std::size_t, std::uint64_t, std::string>> told_;
  std::uint64_t told_count_ = 0;
  std::uint64_t fitting_ = 0;
  std::uint64_t lines_ = 0;
};

struct ParallelInput {
  int fd = 0;                     // watched while the input is idle
  InputSource* source = nullptr;  // what is read: the bytes of fd or inflated, idle reported
  int output = 1;                 // watched for a reader gone while the input is idle
  // Whether a stop was asked for (a termination signal), and a descriptor
  // readable once it is; null and -1 for none.
  bool (*stop_requested)() = nullptr;
  int stop_fd = -1;
  bool line_feed_pending = false;  // the record before ended at a CR that ended the data
  char delimiter = ',';
  std::string_view unread;   // read already and not yet taken as records
  bool ended = false;        // read to its end already
  bool input_start = false;  // nothing taken yet: a byte-order mark may come
  std::uint64_t line = 1;    // where the next record starts
};

struct ParallelRun {
  std::size_t jobs = 2;
  // The size of a block of input, and of a piece of rows: small ones for
  // tests of where the input is cut.
  std::size_t block_bytes = BlockSink::PIECE_BYTES;
  std::function<std::unique_ptr<BlockFilter>()> make_filter;
  // The writer tells the first `problems_told` row problems of the input.
  std::uint64_t problems_told = 20;
  std::function<void(std::uint64_t line, std::string_view text)> tell_problem;
  // Now and then: the rows written so far, and the bytes taken from the
  // file (compressed ones for gzip).
  std::function<void(std::uint64_t rows, std::uint64_t bytes)> progress;
};

// How the input ended: END, READ_ERROR (with `error`) or TOO_LONG (a record
// longer than CsvReader::MAX_RECORD_BYTES starting on `line`); every row
// before that is written to `out`, unless writing failed (out.error()).
struct ParallelEnd {
  CsvReader::Result result = CsvReader::Result::END;
  bool output_gone = false;  // seen while the input was idle; out.gone() has told it
  int error = 0;
  std::string problem;  // what is wrong with gzip data
  std::uint64_t line = 0;
  RowCounts counts;
};

ParallelEnd run_parallel(const ParallelInput& input, const ParallelRun& run, Output& out);

// The CPUs this process may run on (as taskset sets them), at least 1.
std::size_t available_cpus();

}  // namespace tarnwick
