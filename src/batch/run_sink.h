// The rows of a run on one thread as they go out: counted, their problems
// told on standard error and tallied, the progress shown, and the end of
// the run looked for between them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "batch/progress.h"
#include "batch/row_filter.h"
#include "io/input_source.h"
#include "io/output.h"

namespace tarnwick {

class RunSink {
 public:
  // Problems are told on `errors` as FILE:LINE: text, `file` escaped.
  RunSink(ProblemTally& tally, const InputSource& source, bool (*stop_requested)(), int errors,
          std::string file)
      : tally_(tally),
        source_(source),
        stop_requested_(stop_requested),
        errors_(errors),
        file_(std::move(file)) {}

  bool row_written(Output& out, RowNote note) {
    ++rows_;
    if (note.fits) ++fitting_;
    if (note.problem != RowNote::NO_PROBLEM) {
      ++problems_;
      tally_.problem(note.problem, note.line);
    }
    out.end_row();
    progress_->row(rows_, source_.bytes_in());
    // Between rows: the first failed write, or a stop, ends the run.
    return out.error() == 0 && !(stop_requested_ != nullptr && stop_requested_());
  }
  bool tells_problems() const { return told_ < ROW_PROBLEMS_SHOWN; }
  void problem(std::uint64_t line, std::string&& text) {
    ++told_;
    tell_problem(line, text);
  }
  // One of the first row problems of the run, told as it is.
  void tell_problem(std::uint64_t line, std::string_view text) const;

  // The progress line, once the rows begin.
  void show_progress(Progress& progress) { progress_ = &progress; }
  // The rows of the threads, added once they are written.
  void add(std::uint64_t rows, std::uint64_t problems, std::uint64_t fitting) {
    rows_ += rows;
    problems_ += problems;
    fitting_ += fitting;
  }
  std::uint64_t rows() const { return rows_; }
  std::uint64_t problems() const { return problems_; }
  std::uint64_t told() const { return told_; }
  std::uint64_t fitting() const { return fitting_; }  // rows with the field count of the columns

 private:
  ProblemTally& tally_;
  const InputSource& source_;
  bool (*stop_requested_)();
  int errors_;
  std::string file_;
  Progress* progress_ = nullptr;
  std::uint64_t rows_ = 0;
  std::uint64_t problems_ = 0;
  std::uint64_t told_ = 0;
  std::uint64_t fitting_ = 0;
};

}  // namespace tarnwick
