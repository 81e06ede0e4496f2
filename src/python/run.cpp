#include "python/run.h"

#include <sched.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <thread>

#include "python/report_digits.h"

namespace tarnwick::python {
namespace {

// Rows read, calculated and written together.
constexpr std::size_t BLOCK = 1024;
// Fewer rows than this to a thread cost more in starting it than they save.
constexpr std::size_t ROWS_PER_THREAD = 16384;

std::size_t share_count(std::size_t rows, unsigned threads, std::size_t least) {
  const std::size_t most = std::max<std::size_t>(1, rows / std::max<std::size_t>(1, least));
  return std::min<std::size_t>(threads == 0 ? usable_processors() : threads, most);
}

std::uint16_t fault_index(std::vector<Fault>& faults, const Fault& fault) {
  for (std::size_t i = 0; i < faults.size(); ++i) {
    if (faults[i].message == fault.message && faults[i].site == fault.site) {
      return static_cast<std::uint16_t>(i);
    }
  }
  faults.push_back(fault);
  return static_cast<std::uint16_t>(faults.size() - 1);
}

// Whether every status is NONE, eight at a time.
bool all_read(std::span<const ProblemKind> statuses) {
  static_assert(sizeof(ProblemKind) == 1);
  constexpr std::uint64_t NONES =
      0x0101010101010101ULL * static_cast<std::uint8_t>(ProblemKind::NONE);
  std::uint64_t differ = 0;
  std::size_t i = 0;
  for (; i + 8 <= statuses.size(); i += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, statuses.data() + i, sizeof eight);
    differ |= eight ^ NONES;
  }
  for (; i < statuses.size(); ++i) differ |= statuses[i] != ProblemKind::NONE ? 1U : 0U;
  return differ == 0;
}

// Every input once: those of `order` first, then the others in their own
// order.
std::vector<std::size_t> problem_order(std::span<const std::size_t> order, std::size_t inputs) {
  std::vector<std::size_t> all;
  std::vector<bool> placed(inputs, false);
  for (const std::size_t k : order) {
    if (k >= inputs || placed[k]) continue;
    placed[k] = true;
    all.push_back(k);
  }
  for (std::size_t k = 0; k < inputs; ++k) {
    if (!placed[k]) all.push_back(k);
  }
  return all;
}

// One thread's rows, and the faults they met, each once.
class Share {
 public:
  Share(const Calculator& calculator, std::span<const InputColumn> columns, Digits digits,
        std::span<void* const> results, RowProblems& problems, bool references,
        std::span<const std::size_t> order)
      : calculator_(calculator),
        columns_(columns),
        digits_(digits),
        results_(results),
        problems_(problems),
        inputs_(calculator.inputs().size()),
        outputs_(calculator.results().size()),
        references_(references ? calculator.references().size() : 0),
        values_in_(BLOCK * inputs_),
        units_(BLOCK * inputs_),
        reading_problems_(BLOCK * inputs_),
        values_(BLOCK * outputs_),
        shapes_(calculator.row_shapes() ? BLOCK * outputs_ : 0),
        reference_values_(BLOCK * references_),
        faults_in_(BLOCK),
        rejected_(BLOCK),
        unread_(BLOCK),
        rows_(BLOCK),
        order_(problem_order(order, calculator.inputs().size())),
        collector_(calculator.table_entry()) {}

  void calculate(std::size_t begin, std::size_t end) {
    for (std::size_t start = begin; start < end; start += BLOCK) {
      block(start, std::min(end, start + BLOCK) - start);
    }
  }
  const std::vector<Fault>& faults() const { return faults_; }

 private:
  void block(std::size_t start, std::size_t count);
  void write_results(std::size_t start, std::size_t count, std::size_t calculated, bool moved);
  void write_no_results(std::size_t row, bool references);

  const Calculator& calculator_;
  std::span<const InputColumn> columns_;
  Digits digits_;
  std::span<void* const> results_;
  RowProblems& problems_;
  std::size_t inputs_;
  std::size_t outputs_;
  std::size_t references_;                     // those written after the results
  std::vector<Real> values_in_;                // input by input
  std::vector<std::uint8_t> units_;            // the same
  std::vector<ProblemKind> reading_problems_;  // the same
  std::vector<Real> values_;                   // result by result
  std::vector<FieldShape> shapes_;             // the same, where each row has its own
  std::vector<double> reference_values_;       // reference by reference
  std::vector<Fault> faults_in_;               // each calculated row's
  std::vector<std::int8_t> rejected_;
  std::vector<std::uint8_t> unread_;  // the block's rows with a reading not read
  std::vector<std::size_t> rows_;     // the block's rows that are calculated
  std::vector<std::size_t> order_;    // the inputs, in the order their problems are named
  ProblemCollector collector_;        // each row's problem
  std::vector<Fault> faults_;
};

void Share::block(std::size_t start, std::size_t count) {
  for (std::size_t k = 0; k < inputs_; ++k) {
    read_rows(columns_[k], start, std::span(values_in_).subspan(k * count, count),
              std::span(units_).subspan(k * count, count),
              std::span(reading_problems_).subspan(k * count, count));
  }
  // An alternative's missing value is one not given.
  const std::span<const InputSpec> readings = calculator_.inputs();
  bool alternatives = false;
  for (std::size_t k = 0; k < inputs_; ++k) {
    if (!readings[k].alternative) continue;
    alternatives = true;
    for (std::size_t i = 0; i < count; ++i) {
      if (reading_problems_[k * count + i] == ProblemKind::MISSING) units_[k * count + i] = 0;
    }
  }
  // Each row's problem as the batch filter collects it, its readings in
  // the order of their columns. Where every reading of the block is read
  // and there are no alternatives to count, no row has one; else the rows
  // with a reading not read (every row, where alternatives are counted) go
  // through the collector.
  ProblemKind* const problem = problems_.problem + start;
  std::uint16_t* const which = problems_.which + start;
  std::fill(problem, problem + count, ProblemKind::NONE);
  std::fill(which, which + count, std::uint16_t{0});
  bool any_problem = alternatives || !all_read(std::span(reading_problems_).first(inputs_ * count));
  if (any_problem) {
    std::fill(unread_.begin(), unread_.begin() + static_cast<std::ptrdiff_t>(count),
              std::uint8_t{alternatives});
    for (std::size_t k = 0; k < inputs_ && !alternatives; ++k) {
      const ProblemKind* found = &reading_problems_[k * count];
      for (std::size_t i = 0; i < count; ++i) {
        unread_[i] |= static_cast<std::uint8_t>(found[i] != ProblemKind::NONE);
      }
    }
    any_problem = false;
    for (std::size_t i = 0; i < count; ++i) {
      if (unread_[i] == 0) continue;
      collector_.start();
      bool read = true;
      for (std::size_t n = 0; n < inputs_ && read; ++n) {
        const std::size_t k = order_[n];
        read = collector_.reading(k, reading_problems_[k * count + i]);
      }
      if (read && collector_.readings_end()) continue;
      const RowProblem& found = collector_.problem();
      problem[i] = found.kind;
      which[i] = static_cast<std::uint16_t>(
          found.kind == ProblemKind::ALTERNATIVES ? found.alternatives : found.input);
      any_problem = true;
    }
  }
  // The rows without a problem are calculated, moved together where some
  // have one; the others have no results and no references.
  std::size_t calculated = count;
  if (any_problem) {
    calculated = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (problem[i] == ProblemKind::NONE) {
        rows_[calculated++] = i;
      } else {
        write_no_results(start + i, true);
      }
    }
    for (std::size_t k = 0; k < inputs_; ++k) {
      for (std::size_t j = 0; j < calculated; ++j) {
        values_in_[k * calculated + j] = values_in_[k * count + rows_[j]];
        units_[k * calculated + j] = units_[k * count + rows_[j]];
      }
    }
  }
  calculator_.calculate(
      std::span(values_in_).first(calculated * inputs_),
      std::span(units_).first(calculated * inputs_),
      std::span(values_).first(calculated * outputs_),
      {std::span(faults_in_).first(calculated), std::span(rejected_).first(calculated),
       std::span(shapes_).first(shapes_.empty() ? 0 : calculated * outputs_),
       std::span(reference_values_).first(calculated * references_)});
  write_results(start, count, calculated, any_problem);
  // A calculation that ends early leaves its row without results; its
  // references stay, worked out from its readings.
  for (std::size_t j = 0; j < calculated; ++j) {
    if (!faults_in_[j] && rejected_[j] < 0) continue;
    collector_.start();
    collector_.calculation_end(faults_in_[j], rejected_[j]);
    const std::size_t i = any_problem ? rows_[j] : j;
    const RowProblem& found = collector_.problem();
    problem[i] = found.kind;
    which[i] = found.kind == ProblemKind::FAULT ? fault_index(faults_, found.fault)
                                                : static_cast<std::uint16_t>(found.input);
    write_no_results(start + i, false);
  }
}

// The results of the calculated rows, as the report shows them or stored.
void Share::write_results(std::size_t start, std::size_t count, std::size_t calculated,
                          bool moved) {
  const std::span<const ResultSpec> result_fields = calculator_.results();
  for (std::size_t r = 0; r < outputs_; ++r) {
    const Real* values = &values_[r * calculated];
    if (digits_ == Digits::REPORT && !shapes_.empty()) {
      double* out = static_cast<double*>(results_[r]) + start;
      const FieldShape* shapes = &shapes_[r * calculated];
      for (std::size_t j = 0; j < calculated; ++j) {
        out[moved ? rows_[j] : j] =
            shapes[j].decimals == NO_DIGITS
                ? std::numeric_limits<double>::quiet_NaN()
                : report_digits(values[j], shapes[j].integers, shapes[j].decimals);
      }
    } else if (digits_ == Digits::REPORT) {
      double* out = static_cast<double*>(results_[r]) + start;
      const int positions = result_fields[r].integer_positions;
      const int decimals = result_fields[r].decimals;
      if (!moved) {
        for (std::size_t i = 0; i < count; ++i) {
          out[i] = report_digits(values[i], positions, decimals);
        }
      } else {
        for (std::size_t j = 0; j < calculated; ++j) {
          out[rows_[j]] = report_digits(values[j], positions, decimals);
        }
      }
    } else {
      float* out = static_cast<float*>(results_[r]) + start;
      for (std::size_t j = 0; j < calculated; ++j) {
        const bool none = !shapes_.empty() && shapes_[r * calculated + j].decimals == NO_DIGITS;
        out[moved ? rows_[j] : j] =
            none ? std::numeric_limits<float>::quiet_NaN() : values[j].value();
      }
    }
  }
  // Today's references, the same whatever the digits.
  for (std::size_t c = 0; c < references_; ++c) {
    double* out = static_cast<double*>(results_[outputs_ + c]) + start;
    for (std::size_t j = 0; j < calculated; ++j) {
      out[moved ? rows_[j] : j] = reference_values_[c * calculated + j];
    }
  }
}

// NaN for every result of a row, and for its references where asked.
void Share::write_no_results(std::size_t row, bool references) {
  for (std::size_t c = 0; references && c < references_; ++c) {
    static_cast<double*>(results_[outputs_ + c])[row] = std::numeric_limits<double>::quiet_NaN();
  }
  for (std::size_t r = 0; r < outputs_; ++r) {
    if (digits_ == Digits::REPORT) {
      static_cast<double*>(results_[r])[row] = std::numeric_limits<double>::quiet_NaN();
    } else {
      static_cast<float*>(results_[r])[row] = std::numeric_limits<float>::quiet_NaN();
    }
  }
}

}  // namespace

void calculate_rows(const Calculator& calculator, std::span<const InputColumn> columns,
                    std::size_t rows, Digits digits, std::span<void* const> results,
                    RowProblems& problems, unsigned threads, bool references,
                    std::span<const std::size_t> order) {
  std::vector<Share> shares;
  const std::size_t count = share_count(rows, threads, ROWS_PER_THREAD);
  for (std::size_t t = 0; t < count; ++t) {
    shares.emplace_back(calculator, columns, digits, results, problems, references, order);
  }
  std::vector<std::pair<std::size_t, std::size_t>> bounds(count);
  share_rows(rows, threads, ROWS_PER_THREAD,
             [&](std::size_t share, std::size_t begin, std::size_t end) {
               bounds[share] = {begin, end};
               shares[share].calculate(begin, end);
             });
  // One list of faults: each share's indexes moved to the common list's.
  problems.faults.clear();
  for (std::size_t t = 0; t < count; ++t) {
    const std::vector<Fault>& faults = shares[t].faults();
    if (faults.empty()) continue;
    std::vector<std::uint16_t> common(faults.size());
    for (std::size_t i = 0; i < faults.size(); ++i) {
      common[i] = fault_index(problems.faults, faults[i]);
    }
    for (std::size_t row = bounds[t].first; row < bounds[t].second; ++row) {
      if (problems.problem[row] == ProblemKind::FAULT) {
        problems.which[row] = common[problems.which[row]];
      }
    }
  }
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

unsigned usable_processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
  return std::max(1U, std::thread::hardware_concurrency());
}

std::size_t share_rows(std::size_t rows, unsigned threads, std::size_t least,
                       const std::function<void(std::size_t, std::size_t, std::size_t)>& work) {
  const std::size_t count = share_count(rows, threads, least);
  {
    std::vector<std::jthread> workers;
    for (std::size_t t = 1; t < count; ++t) {
      workers.emplace_back([&, t] { work(t, rows * t / count, rows * (t + 1) / count); });
    }
    work(0, 0, rows / count);
  }
  return count;
}

}  // namespace tarnwick::python
