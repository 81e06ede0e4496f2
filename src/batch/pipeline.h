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

#include "batch/row_filter.h"
#include "csv/csv_reader.h"
#include "io/input_source.h"
#include "io/output.h"

namespace tarnwick {

// What the rows of the input came to; their problems by kind go to the
// run's ProblemTally as they are written.
struct RowCounts {
  std::uint64_t rows = 0;
  std::uint64_t problems = 0;
  std::uint64_t fitting = 0;  // rows with the field count the columns need
};

class Pipeline;

// Where a worker's filter leaves a block's rows and problems.
class BlockSink {
 public:
  // After each row written to `out`: many rows go on to the writer (and
  // the worker may wait there while the writer is far behind). The writer
  // counts each row as it goes out, so that a run stopped in the middle of
  // a block counts what it wrote, as a run on one thread does. The note's
  // line is the row's in its block, whose first line is 1.
  bool row_written(Output& out, RowNote note) {
    row_ends_.push_back(static_cast<std::uint32_t>(out.buffered().size()));
    row_notes_.push_back({static_cast<std::uint32_t>(note.line), note.problem});
    if (note.fits) ++fitting_;
    if (out.buffered().size() >= piece_bytes_) hand_over(out);
    return true;
  }
  // No more of one block's can be among the first told of the input.
  bool tells_problems() const;
  // One of the first row problems of the block, on its `line` (the block's
  // first line is 1), for the row being written.
  void problem(std::uint64_t line, std::string&& text);

  // A row's place in its block and what it came to.
  struct BlockRow {
    std::uint32_t line;
    std::uint8_t problem;
  };

  // The rows a worker writes before they go on, and the bytes of a
  // worker's output to start with.
  static constexpr std::size_t PIECE_BYTES = std::size_t{256} << 10;
  static constexpr std::size_t OUTPUT_BYTES = PIECE_BYTES + PIECE_BYTES / 4;

 private:
  friend class Pipeline;
  BlockSink(Pipeline& pipeline, void* slot, std::size_t piece_bytes)
      : pipeline_(pipeline), slot_(slot), piece_bytes_(piece_bytes) {}
  void hand_over(Output& out);
  // The lines the block took (the line of its end, less one).
  void finish(std::uint64_t lines) { lines_ = lines; }

  Pipeline& pipeline_;
  void* slot_;
  std::size_t piece_bytes_;
  // Of the rows in the output not yet handed over: where each ends, its
  // note, and the problems told of them, each with the row's index.
  std::vector<std::uint32_t> row_ends_;
  std::vector<BlockRow> row_notes_;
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
  // A filter for each worker, which reads its blocks by the input's delimiter.
  std::function<std::unique_ptr<RowFilter>()> make_filter;
  // The writer tells the first `problems_told` row problems of the input.
  std::uint64_t problems_told = 20;
  std::function<void(std::uint64_t line, std::string_view text)> tell_problem;
  // Where each row's problem is counted, as the row goes out.
  ProblemTally* tally = nullptr;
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

}  // namespace tarnwick
