#include "python/run.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "catalog/engine.h"
#include "python/report_digits.h"
#include "system/processors.h"

namespace tarnwick::python {
namespace {

// Rows read, calculated and written together: a block's columns, in and
// out, stay in the processor's cache between the steps.
constexpr std::size_t BLOCK = 4096;
// Fewer rows than this to a thread cost more in starting it than they save.
constexpr std::size_t ROWS_PER_THREAD = 16384;

constexpr double NO_DIGITS = std::numeric_limits<double>::quiet_NaN();
constexpr float NO_VALUE = std::numeric_limits<float>::quiet_NaN();

// The number of shares, at least 1 even for no rows. With 40000 rows and `least` 16384, 40000 /
// 16384 allows 2 shares, however many threads are asked for. The inner maximum keeps a `least` of
// 0 from dividing by zero.
std::size_t share_count(std::size_t rows, unsigned threads, std::size_t least) {
  const std::size_t most = std::max<std::size_t>(1, rows / std::max<std::size_t>(1, least));
  return std::min<std::size_t>(threads == 0 ? usable_processors() : threads, most);
}

// A thread's pieces of consecutive rows, taken in turn with the other
// threads': at most `most` rows each, fewer (down to a sixteenth) while a
// piece takes longer than PIECE_TIME, so that a stop asked between pieces
// is soon heeded whatever a row costs.
class Pieces {
 public:
  static constexpr std::chrono::milliseconds PIECE_TIME{2};

  Pieces(std::atomic<std::size_t>& next, std::size_t rows, std::size_t most)
      : next_(next),
        rows_(rows),
        most_(std::max<std::size_t>(1, most)),
        least_(std::max<std::size_t>(1, most_ / 16)),
        size_(most_) {}

  // Works the next piece; false where none was left.
  template <typename Work>
  bool work(const Work& rows) {
    const std::size_t begin = std::min(rows_, next_.fetch_add(size_, std::memory_order_relaxed));
    if (begin == rows_) return false;
    const auto start = std::chrono::steady_clock::now();
    rows(begin, std::min(rows_, begin + size_));
    ended_ = std::chrono::steady_clock::now();
    if (ended_ - start > PIECE_TIME) {
      size_ = std::max(least_, size_ / 2);
    } else if (ended_ - start < PIECE_TIME / 4) {
      size_ = std::min(most_, size_ * 2);
    }
    return true;
  }
  // When the last piece ended.
  std::chrono::steady_clock::time_point ended() const { return ended_; }

 private:
  std::atomic<std::size_t>& next_;
  std::size_t rows_;
  std::size_t most_;
  std::size_t least_;
  std::size_t size_;
  std::chrono::steady_clock::time_point ended_;
};

// The faults that a call's rows meet, each once in its list, whichever
// thread meets them. Faults are few and of few kinds: a thread keeps the
// index of each it has met, and takes the lock for a new one only.
class CallFaults {
 public:
  explicit CallFaults(std::vector<Fault>& faults) : faults_(faults) {}

  std::uint16_t index(const Fault& fault) {
    const std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < faults_.size(); ++i) {
      if (faults_[i].message == fault.message && faults_[i].site == fault.site) {
        return static_cast<std::uint16_t>(i);
      }
    }
    faults_.push_back(fault);
    return static_cast<std::uint16_t>(faults_.size() - 1);
  }

 private:
  std::mutex mutex_;
  std::vector<Fault>& faults_;
};

// What every thread of a call shares.
struct Call {
  const FunctionSpec& calculator;
  std::span<const InputColumn> columns;
  Digits digits;
  std::span<void* const> results;
  RowProblems& problems;
  bool references;
  std::span<const std::size_t> order;
  CallFaults& faults;
  const MissingNumbers* missing_numbers;
};

// The calling thread's engines, kept from call to call (their caches with
// them). A call takes its engine out while it runs, so that a call made
// again on the same thread meanwhile (by a signal's handler between two
// blocks) makes one of its own.
thread_local std::array<std::unique_ptr<Engine>, CALCULATOR_COUNT> kept_engines;

// One thread's rows, a block at a time, with its own engine.
class Share {
 public:
  Share(const Call& call, bool calling_thread, std::size_t block);
  ~Share();
  Share(const Share&) = delete;
  Share& operator=(const Share&) = delete;

  void block(std::size_t start, std::size_t count);

 private:
  void read(std::size_t start, std::size_t count);
  void to_readings(std::size_t k, std::size_t count);
  void write(std::size_t start, std::size_t count);
  std::uint16_t fault_index(const Fault& fault);

  const Call& call_;
  const CalculatorSpec& table_entry_;
  bool calling_thread_;
  std::unique_ptr<Engine> engine_;
  std::size_t inputs_;
  std::size_t fields_;      // the report's fields
  std::size_t outputs_;     // the results: the fields, then any notice
  std::size_t references_;  // those written after the results
  std::size_t block_;       // the most rows of a block
  // The block's readings, input by input, block_ rows apart.
  std::vector<Real> values_in_;
  std::vector<std::uint8_t> codes_;
  std::vector<Unit> units_;
  std::vector<ProblemKind> statuses_;
  std::vector<ReadingColumn> readings_;
  // What the engine gives for the block.
  std::vector<RowProblem> row_problems_;
  std::vector<Real> values_;                // field by field
  std::vector<std::uint8_t> notices_;       // where the calculator has its notice
  std::vector<Real> notice_values_;         // the same, as results
  std::vector<double> reference_decimals_;  // reference by reference
  std::vector<std::pair<Fault, std::uint16_t>> known_faults_;
};

Share::Share(const Call& call, bool calling_thread, std::size_t block)
    : call_(call),
      table_entry_(call.calculator.table_entry()),
      calling_thread_(calling_thread),
      inputs_(table_entry_.inputs.size()),
      fields_(table_entry_.results.size()),
      outputs_(call.calculator.results().size()),
      references_(call.references ? table_entry_.references.size() : 0),
      block_(block),
      values_in_(block_ * inputs_),
      codes_(block_ * inputs_),
      units_(block_ * inputs_),
      statuses_(block_ * inputs_),
      readings_(inputs_),
      row_problems_(block_),
      values_(block_ * fields_),
      notices_(table_entry_.supersaturated_column ? block_ : 0),
      notice_values_(notices_.size()),
      reference_decimals_(block_ * references_) {
  if (calling_thread_) engine_ = std::move(kept_engines[static_cast<std::size_t>(table_entry_.id)]);
  if (!engine_) engine_ = make_engine(table_entry_);
}

Share::~Share() {
  if (!calling_thread_) return;
  std::unique_ptr<Engine>& kept = kept_engines[static_cast<std::size_t>(table_entry_.id)];
  if (!kept) kept = std::move(engine_);
}

void Share::block(std::size_t start, std::size_t count) {
  read(start, count);
  BlockResults out{std::span(row_problems_).first(count),
                   std::span(values_).first(count * fields_)};
  if (!notices_.empty()) out.supersaturated = std::span(notices_).first(count);
  if (references_ > 0) {
    out.reference_decimals = std::span(reference_decimals_).first(count * references_);
  }
  engine_->calculate({count, readings_, call_.order, references_ > 0}, out);
  write(start, count);
}

void Share::read(std::size_t start, std::size_t count) {
  for (std::size_t k = 0; k < inputs_; ++k) {
    const std::size_t at = k * block_;
    const InputColumn& column = call_.columns[k];
    read_rows(column, start, std::span(values_in_).subspan(at, count),
              std::span(codes_).subspan(at, count), std::span(statuses_).subspan(at, count));
    if (call_.missing_numbers != nullptr && column.numbers != nullptr && column.codes == nullptr) {
      call_.missing_numbers->mark(column, start, std::span(values_in_).subspan(at, count),
                                  std::span(statuses_).subspan(at, count));
    }
    to_readings(k, count);
    readings_[k] = {std::span(values_in_).subspan(at, count), std::span(units_).subspan(at, count),
                    std::span(statuses_).subspan(at, count)};
  }
}

// Input k's values and unit codes as the readings the calculation takes:
// each on its calculator's scale, and one too large for a Real once
// converted out of range. A row's value that is no reading is 0, in a
// unit of the input's.
void Share::to_readings(std::size_t k, std::size_t count) {
  const ReadingSpec& input = call_.calculator.inputs()[k];
  const InputColumn& column = call_.columns[k];
  Real* value = &values_in_[k * block_];
  const std::uint8_t* code = &codes_[k * block_];
  Unit* unit = &units_[k * block_];
  ProblemKind* status = &statuses_[k * block_];
  if (column.numbers != nullptr && column.codes == nullptr && column.unit != 0) {
    // Every value in the keyword's unit.
    const Unit given = input.unit_ids[column.unit - 1U];
    const Conversion& conversion = conversion_of(given);
    if (conversion.operation == Conversion::Operation::NONE) {
      std::fill(unit, unit + count, given);
      if (all_read(std::span(status, count))) return;
      for (std::size_t i = 0; i < count; ++i) {
        value[i] = status[i] == ProblemKind::NONE ? value[i] : Real{};
      }
      return;
    }
    std::fill(unit, unit + count, conversion.scale);
    for (std::size_t i = 0; i < count; ++i) {
      std::optional<Real> on_scale;
      if (status[i] == ProblemKind::NONE) {
        on_scale = converted(value[i], conversion);
        if (!on_scale) status[i] = ProblemKind::OUT_OF_RANGE;
      }
      value[i] = on_scale.value_or(Real{});
    }
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    Reading reading{ProblemKind::NONE, Real{}, input.unit_ids.front(), Real{}};
    if (status[i] == ProblemKind::NONE && !reading_of(input, value[i], code[i], reading)) {
      status[i] = ProblemKind::OUT_OF_RANGE;
      reading = {ProblemKind::NONE, Real{}, input.unit_ids.front(), Real{}};
    }
    if (status[i] != ProblemKind::NONE) reading.value = Real{};
    value[i] = reading.value;
    unit[i] = reading.unit;
  }
}

std::uint16_t Share::fault_index(const Fault& fault) {
  for (const auto& [known, index] : known_faults_) {
    if (known.message == fault.message && known.site == fault.site) return index;
  }
  const std::uint16_t index = call_.faults.index(fault);
  known_faults_.emplace_back(fault, index);
  return index;
}

// Each row's problem, and its results as the report shows them or stored:
// NaN for a row with a problem. The references as the engine gives them.
void Share::write(std::size_t start, std::size_t count) {
  ProblemKind* const kind = call_.problems.problem + start;
  std::uint16_t* const which = call_.problems.which + start;
  bool any_problem = false;
  std::fill(which, which + count, std::uint16_t{0});
  for (std::size_t i = 0; i < count; ++i) {
    const RowProblem& found = row_problems_[i];
    kind[i] = found.kind;
    if (found.kind == ProblemKind::NONE) continue;
    any_problem = true;
    switch (found.kind) {
      case ProblemKind::ALTERNATIVES:
        which[i] = static_cast<std::uint16_t>(found.alternatives);
        break;
      case ProblemKind::FAULT:
        which[i] = fault_index(found.fault);
        break;
      default:
        which[i] = static_cast<std::uint16_t>(found.input);
        break;
    }
  }
  for (std::size_t r = 0; r < outputs_; ++r) {
    const Real* value = &values_[r * count];
    if (r == fields_) {
      // The notice of supersaturated air, 1 or 0.
      for (std::size_t i = 0; i < count; ++i) {
        notice_values_[i] = Real{notices_[i] != 0 ? 1.0F : 0.0F};
      }
      value = notice_values_.data();
    }
    if (call_.digits == Digits::REPORT) {
      double* out = static_cast<double*>(call_.results[r]) + start;
      const ResultSpec& field = call_.calculator.results()[r];
      report_digits_rows(std::span(value, count), field.integer_positions, field.decimals, out);
      for (std::size_t i = 0; i < count && any_problem; ++i) {
        if (kind[i] != ProblemKind::NONE) out[i] = NO_DIGITS;
      }
    } else {
      float* out = static_cast<float*>(call_.results[r]) + start;
      for (std::size_t i = 0; i < count; ++i) {
        out[i] = kind[i] == ProblemKind::NONE ? value[i].value() : NO_VALUE;
      }
    }
  }
  for (std::size_t c = 0; c < references_; ++c) {
    std::memcpy(static_cast<double*>(call_.results[outputs_ + c]) + start,
                &reference_decimals_[c * count], count * sizeof(double));
  }
}

}  // namespace

bool calculate_rows(const FunctionSpec& calculator, std::span<const InputColumn> columns,
                    std::size_t rows, Digits digits, std::span<void* const> results,
                    RowProblems& problems, unsigned threads, bool references,
                    std::span<const std::size_t> order, const std::function<bool()>& interrupted,
                    const MissingNumbers* missing_numbers) {
  problems.faults.clear();
  CallFaults faults(problems.faults);
  const Call shared{calculator, columns, digits, results,        problems,
                    references, order,   faults, missing_numbers};
  std::vector<std::unique_ptr<Share>> shares;
  const std::size_t count = share_count(rows, threads, ROWS_PER_THREAD);
  const std::size_t block = std::min(BLOCK, rows);
  for (std::size_t t = 0; t < count; ++t) {
    shares.push_back(std::make_unique<Share>(shared, t == 0, block));
  }
  return share_rows(
             rows, threads, ROWS_PER_THREAD,
             [&](std::size_t share, std::size_t begin, std::size_t end) {
               shares[share]->block(begin, end - begin);
             },
             BLOCK, interrupted) != 0;
}

RowProblem row_problem(const RowProblems& problems, std::size_t row) {
  RowProblem problem{problems.problem[row], -1, 0, {}};
  const int which = problems.which[row];
  switch (problem.kind) {
    case ProblemKind::NONE:
      break;
    case ProblemKind::ALTERNATIVES:
      problem.alternatives = which;
      break;
    case ProblemKind::FAULT:
      problem.fault = problems.faults[static_cast<std::size_t>(which)];
      break;
    default:
      problem.input = which;
      break;
  }
  return problem;
}

unsigned usable_processors() { return static_cast<unsigned>(usable_cpus()); }

std::size_t share_rows(std::size_t rows, unsigned threads, std::size_t least,
                       const std::function<void(std::size_t, std::size_t, std::size_t)>& work,
                       std::size_t piece, const std::function<bool()>& interrupted) {
  const std::size_t count = share_count(rows, threads, least);
  // The first row of the next piece; a piece taken is always worked.
  std::atomic<std::size_t> next{0};
  bool stopped = false;
  {
    // Each asked to stop and joined on leaving, however the calling
    // thread leaves.
    std::vector<std::jthread> workers;
    workers.reserve(count - 1);
    for (std::size_t t = 1; t < count; ++t) {
      workers.emplace_back([&, t](const std::stop_token& stop) {
        Pieces pieces(next, rows, piece);
        while (!stop.stop_requested() &&
               pieces.work([&](std::size_t begin, std::size_t end) { work(t, begin, end); })) {
        }
      });
    }
    Pieces pieces(next, rows, piece);
    auto asked = std::chrono::steady_clock::now();
    while (pieces.work([&](std::size_t begin, std::size_t end) { work(0, begin, end); })) {
      if (!interrupted || pieces.ended() - asked < CHECK_INTERVAL) continue;
      asked = pieces.ended();
      if (interrupted()) {
        stopped = true;
        break;
      }
    }
  }
  return stopped ? 0 : count;
}

}  // namespace tarnwick::python
