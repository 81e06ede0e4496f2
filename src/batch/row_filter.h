// A filter of CSV rows, as the batch driver runs it on one thread and each
// of the --jobs workers runs it on blocks of the input. The driver reads the
// records and passes over empty lines, handles the input's end, faults and
// idle waits, the stops and the threads; the filter makes each record a row
// of output, and knows what the rows mean. A row's problem is a code of the
// face's own, which the driver counts and hands on without reading it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "csv/csv_reader.h"
#include "io/output.h"

namespace tarnwick {

// At most this many row problems of a run are told on standard error.
inline constexpr std::uint64_t ROW_PROBLEMS_SHOWN = 20;

// What a row came to, as the filter tells its sink after writing it.
struct RowNote {
  std::uint64_t line;    // where its record starts, as the reader counts lines
  std::uint8_t problem;  // the face's code, or NO_PROBLEM
  bool fits;             // it has the fields the columns need
  // A row's problem code when it has none.
  static constexpr std::uint8_t NO_PROBLEM = 0xff;
};

// Where a filter tells what each row came to: the run's sink on one thread
// (batch/run_sink.h), a block's in a --jobs worker (batch/pipeline.h).
// Each has
//   bool row_written(Output& out, RowNote note)  after each row finished
//       in `out`; false once the run must end (a failed write, a stop),
//       the rows after it given up;
//   bool tells_problems() const  whether the text of another row problem
//       is still wanted: only the first ones of a run are told;
//   void problem(std::uint64_t line, std::string&& text)  the row being
//       written has a problem, told as `text` after "FILE:LINE: ".
// A filter writes its rows for either, as a template: the sink of each row
// is known where the row is written, and costs no call through a table.
class RunSink;
class BlockSink;

class RowFilter {
 public:
  virtual ~RowFilter() = default;
  // Takes the record that `reader` holds (never an empty line) as a row.
  // Rows may be kept and written later, in order; each written is told to
  // `sink`. False once the run must end.
  virtual bool take(CsvReader& reader, Output& out, RunSink& sink) = 0;
  virtual bool take(CsvReader& reader, Output& out, BlockSink& sink) = 0;
  // Writes the rows taken and not yet written; false once the run must end.
  virtual bool write_rows(Output& out, RunSink& sink) = 0;
  virtual bool write_rows(Output& out, BlockSink& sink) = 0;
};

// Counts the rows' problems by their codes for the run's summary: the
// driver and the threads hand each on, with the input's own line.
class ProblemTally {
 public:
  virtual void problem(std::uint8_t code, std::uint64_t line) = 0;

 protected:
  ~ProblemTally() = default;
};

// The face whose rows the driver filters: it plans the columns, looks at
// the first row, writes the header, and makes the filters.
class BatchFace {
 public:
  // The columns by name (the header's, or those given): a usage error, or
  // empty when they can be filtered.
  virtual std::string plan(std::vector<std::string> names) = 0;
  // After plan(), the first row, which the reader holds: a usage error
  // that it shows about the columns (a number without a unit), or empty.
  virtual std::string first_row_problem(CsvReader& reader) = 0;
  // The output's header, after `raw_header` as read (empty without one).
  virtual void write_header(Output& out, std::string_view raw_header) = 0;
  // The filter of the run on one thread, which takes the first row of any.
  virtual RowFilter& filter() = 0;
  // A filter for one of the --jobs workers, with a calculation of its own.
  virtual std::unique_ptr<RowFilter> make_filter() = 0;

 protected:
  ~BatchFace() = default;
};

}  // namespace tarnwick
