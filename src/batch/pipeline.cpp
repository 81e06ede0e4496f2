#include "batch/pipeline.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <span>
#include <string_view>
#include <thread>
#include <tuple>
#include <utility>

#include "csv/record_cutter.h"

namespace tarnwick {
namespace {

// The pieces of rows that a block may hold before its worker waits, the
// block being written too: a long row's are not all held at once.
constexpr std::size_t PIECES_AHEAD = 2;

struct Piece {
  std::vector<char> bytes;
  std::size_t size = 0;
  std::vector<std::uint32_t> row_ends;  // where each of its rows ends
  std::vector<BlockSink::BlockRow> row_notes;
  // The problems told of its rows: the row's index (its count of row ends
  // for a row that goes on in the next piece), its line and the text.
  std::vector<std::tuple<std::size_t, std::uint64_t, std::string>> told;
};

// How often a writer waiting for rows asks whether a stop was asked for.
constexpr std::chrono::milliseconds STOP_CHECK{20};

// Bytes as the CSV reader keeps them: allocated, not zeroed, so that a
// buffer grown for a long record takes memory only as the input fills it.
struct Bytes {
  CsvReader::Buffer data;
  std::size_t capacity = 0;

  explicit Bytes(std::size_t size = 0) { resize(size); }
  char* get() const { return data.get(); }
  void resize(std::size_t size) {
    char* const resized = static_cast<char*>(std::realloc(data.get(), size == 0 ? 1 : size));
    if (resized == nullptr) throw std::bad_alloc();
    (void)data.release();
    data.reset(resized);
    capacity = size;
  }
};

struct Block {
  Bytes bytes;
  std::size_t size = 0;
  bool input_start = false;
  bool big = false;  // holds a record longer than a block
};

// A block's place in the output: its rows as they are filtered, and once it
// is done, what it came to.
struct Slot {
  std::deque<Piece> pieces;
  bool done = false;
  std::uint64_t fitting = 0;
  std::uint64_t lines = 0;
};

}  // namespace

class Pipeline {
 public:
  Pipeline(const ParallelInput& input, const ParallelRun& run, Output& out)
      : input_(input),
        run_(run),
        out_(out),
        block_bytes_(std::max<std::size_t>(run.block_bytes, 16)),
        max_queued_(run.jobs),
        max_slots_(2 * run.jobs),
        bytes_in_(input.source->bytes_in()) {}

  ParallelEnd run() {
    if (::pipe2(wake_, O_CLOEXEC) != 0) {
      end_.result = CsvReader::Result::READ_ERROR;
      end_.error = errno;
      return end_;
    }
    std::thread reader([this] { read(); });
    std::vector<std::thread> workers;
    for (std::size_t j = 0; j < run_.jobs; ++j) workers.emplace_back([this] { work(); });
    write();
    reader.join();
    for (std::thread& worker : workers) worker.join();
    ::close(wake_[0]);
    ::close(wake_[1]);
    return end_;
  }

 private:
  friend class BlockSink;

  void read();
  void work();
  void write();

  // Ends the run early: the output failed.
  void stop() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    const char byte = 0;
    (void)!::write(wake_[1], &byte, 1);
    reader_wait_.notify_all();
    worker_wait_.notify_all();
    room_wait_.notify_all();
  }

  // Hands a block to the workers; false when the run is stopping.
  bool hand_block(Block&& block) {
    std::unique_lock lock(mutex_);
    reader_wait_.wait(lock, [this] { return stopping_ || queue_.size() < max_queued_; });
    if (stopping_) return false;
    if (block.big) ++big_blocks_;
    queue_.push_back(std::move(block));
    worker_wait_.notify_one();
    return true;
  }

  // The reader ends before the input does: a stop was asked for, or the
  // output is gone.
  void reader_ended_early(bool output_gone) {
    const std::lock_guard lock(mutex_);
    end_.output_gone = output_gone;
    reader_done_ = true;
    worker_wait_.notify_all();
    writer_wait_.notify_one();
  }
  bool stop_asked() const { return input_.stop_requested != nullptr && input_.stop_requested(); }
  // The writer stops between rows: a row part of which is out is finished
  // first (its record is held whole, so the rest of it comes).
  bool stop_now() const { return stop_asked() && !out_.row_begun(); }

  void reader_done(CsvReader::Result result, int error, std::string problem = {}) {
    const std::lock_guard lock(mutex_);
    end_.result = result;
    end_.error = error;
    end_.problem = std::move(problem);
    reader_done_ = true;
    worker_wait_.notify_all();
    writer_wait_.notify_one();
  }

  // Room for `size` bytes and more to come.
  std::size_t bytes_for(std::size_t size) const {
    std::size_t capacity = block_bytes_;
    while (capacity <= size && capacity < CsvReader::MAX_RECORD_BYTES) capacity *= 2;
    return capacity;
  }

  Bytes spare_block(std::size_t size) {
    {
      const std::lock_guard lock(mutex_);
      if (!spare_blocks_.empty() && size <= block_bytes_) {
        Bytes bytes = std::move(spare_blocks_.back());
        spare_blocks_.pop_back();
        return bytes;
      }
    }
    return Bytes(size);
  }

  void hand_piece(Slot* slot, Output& out, BlockSink& sink) {
    Piece piece;
    {
      const std::lock_guard lock(mutex_);
      if (!spare_pieces_.empty()) {
        piece.bytes = std::move(spare_pieces_.back());
        spare_pieces_.pop_back();
      }
    }
    if (piece.bytes.size() != BlockSink::OUTPUT_BYTES) piece.bytes.resize(BlockSink::OUTPUT_BYTES);
    piece.size = out.swap_buffer(piece.bytes);
    piece.row_ends.swap(sink.row_ends_);
    sink.row_ends_.clear();
    piece.row_notes.swap(sink.row_notes_);
    sink.row_notes_.clear();
    piece.told.swap(sink.told_);
    sink.told_.clear();
    std::unique_lock lock(mutex_);
    room_wait_.wait(lock, [&] { return stopping_ || slot->pieces.size() < PIECES_AHEAD; });
    slot->pieces.push_back(std::move(piece));
    writer_wait_.notify_one();
  }

  const ParallelInput& input_;
  const ParallelRun& run_;
  Output& out_;
  const std::size_t block_bytes_;
  const std::size_t max_queued_;
  const std::size_t max_slots_;
  int wake_[2] = {-1, -1};
  // The bytes taken from the file so far (compressed ones for gzip), for
  // the progress line.
  std::atomic<std::uint64_t> bytes_in_;

  std::mutex mutex_;
  std::condition_variable reader_wait_;  // room in the queue, or for a record longer than a block
  std::condition_variable worker_wait_;  // a block queued, or a slot free
  std::condition_variable writer_wait_;  // rows or the end of a block at the front
  std::condition_variable room_wait_;    // a worker's rows may go on
  std::deque<Block> queue_;
  std::deque<Slot> slots_;  // in input order; the front is being written
  std::vector<Bytes> spare_blocks_;
  std::vector<std::vector<char>> spare_pieces_;
  std::size_t big_blocks_ = 0;
  bool reader_done_ = false;
  bool stopping_ = false;
  ParallelEnd end_;
};

bool BlockSink::tells_problems() const { return told_count_ < pipeline_.run_.problems_told; }

void BlockSink::problem(std::uint64_t line, std::string&& text) {
  if (!tells_problems()) return;
  ++told_count_;
  told_.emplace_back(row_ends_.size(), line, std::move(text));
}

void BlockSink::hand_over(Output& out) {
  pipeline_.hand_piece(static_cast<Slot*>(slot_), out, *this);
}

void Pipeline::read() {
  RecordCutter cutter(input_.delimiter);
  if (input_.input_start) cutter.at_input_start();
  bool input_start = input_.input_start;
  // The last record before ended at a CR: a line feed first is its line end's.
  bool skip_line_feed = input_.line_feed_pending;
  std::string_view unread = input_.unread;
  if (skip_line_feed && !unread.empty()) {
    skip_line_feed = false;
    if (unread.front() == '\n') unread.remove_prefix(1);
  }
  Bytes buffer(bytes_for(unread.size()));
  std::memcpy(buffer.get(), unread.data(), unread.size());
  std::size_t size = unread.size();
  bool ended = input_.ended;
  cutter.scan(buffer.get(), size, ended);

  // Hands over the records before `at`, keeping what follows for the next block.
  const auto hand = [&](std::size_t at) {
    const std::size_t rest = size - at;
    Bytes next = spare_block(bytes_for(rest));
    if (next.capacity < bytes_for(rest)) next.resize(bytes_for(rest));
    std::memcpy(next.get(), buffer.get() + at, rest);
    const bool big = buffer.capacity > block_bytes_;
    const bool handed = hand_block(Block{std::move(buffer), at, input_start, big});
    buffer = std::move(next);
    size = rest;
    cutter.cut(at);
    input_start = false;
    return handed;
  };

  for (;;) {
    if (ended) {
      if (size > 0 && !hand(size)) return;
      return reader_done(CsvReader::Result::END, 0);
    }
    // A buffer grown for a long record goes as soon as the record ends in
    // it, before the rows after it fill it.
    const bool grown = buffer.capacity > block_bytes_;
    if (size == buffer.capacity || (grown && cutter.last_record_end() > 0)) {
      if (cutter.last_record_end() > 0) {
        if (!hand(cutter.last_record_end())) return;
        continue;
      }
      if (buffer.capacity >= CsvReader::MAX_RECORD_BYTES) {
        return reader_done(CsvReader::Result::TOO_LONG, 0);
      }
      // One record longer than a block at a time.
      std::unique_lock lock(mutex_);
      reader_wait_.wait(lock, [this] { return stopping_ || big_blocks_ == 0; });
      if (stopping_) return;
      lock.unlock();
      buffer.resize(std::min(buffer.capacity * 2, CsvReader::MAX_RECORD_BYTES));
    }
    const std::size_t before = size;
    const std::ptrdiff_t n =
        input_.source->read(buffer.get() + size, std::min(buffer.capacity - size, block_bytes_));
    bytes_in_.store(input_.source->bytes_in(), std::memory_order_relaxed);
    if (n > 0) {
      size += static_cast<std::size_t>(n);
      if (skip_line_feed) {
        skip_line_feed = false;
        if (buffer.get()[before] == '\n') {
          std::memmove(buffer.get() + before, buffer.get() + before + 1, size - before - 1);
          --size;
        }
      }
      cutter.scan(buffer.get(), size, false);
      continue;
    }
    if (n == 0) {
      ended = true;
      continue;
    }
    if (n != InputSource::IDLE) {
      // A fault in gzip data has no errno of its own.
      const int error = input_.source->error() != 0 ? input_.source->error() : EBADMSG;
      if (cutter.last_record_end() > 0 && !hand(cutter.last_record_end())) return;
      return reader_done(CsvReader::Result::READ_ERROR, error, input_.source->problem());
    }
    // The input has nothing more at once (a slow writer of rows, a sensor):
    // the records read so far are filtered now, a CR that ends the data
    // ending its record as one thread takes it, and the reader waits,
    // watching the output, the stop and the run.
    if (cutter.take_held_line_end()) skip_line_feed = true;
    if (cutter.last_record_end() > 0 && !hand(cutter.last_record_end())) return;
    pollfd watched[4] = {{input_.fd, POLLIN, 0},
                         {input_.output, 0, 0},
                         {wake_[0], POLLIN, 0},
                         {input_.stop_fd, POLLIN, 0}};
    const int ready = ::poll(watched, input_.stop_fd >= 0 ? 4 : 3, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (watched[2].revents != 0) return;  // the run is stopping
    if (input_.stop_fd >= 0 && watched[3].revents != 0) return reader_ended_early(false);
    if ((watched[1].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
      return reader_ended_early(true);
    }
  }
}

// A worker: blocks of records, each read as if it were all the input and
// filtered as one thread filters the input, into rows that go on in pieces.
void Pipeline::work() {
  const std::unique_ptr<RowFilter> filter = run_.make_filter();
  CsvReader reader(input_.delimiter);
  // Empty lines are no rows, as on one thread.
  reader.skip_empty_lines(true);
  Output out(Output::MEMORY, BlockSink::OUTPUT_BYTES);
  for (;;) {
    Block block;
    Slot* slot = nullptr;
    {
      std::unique_lock lock(mutex_);
      worker_wait_.wait(lock, [this] {
        return stopping_ || (!queue_.empty() && slots_.size() < max_slots_) ||
               (queue_.empty() && reader_done_);
      });
      if (stopping_ || queue_.empty()) return;
      block = std::move(queue_.front());
      queue_.pop_front();
      slots_.emplace_back();
      slot = &slots_.back();
      reader_wait_.notify_one();
    }
    BlockSink sink(*this, slot, block_bytes_);
    // A row longer than a piece goes on in pieces as it is written.
    out.when_full(
        [](void* context, Output& full) { static_cast<BlockSink*>(context)->hand_over(full); },
        &sink);
    reader.read_block(block.bytes.data, block.bytes.capacity, block.size, block.input_start);
    while (reader.next() == CsvReader::Result::RECORD) {
      if (!reader.empty_line()) filter->take(reader, out, sink);
    }
    filter->write_rows(out, sink);
    sink.finish(reader.next_line() - 1);
    // The block's buffer goes back with it, so that one longer than most is
    // let go at once.
    reader.read_block(block.bytes.data, block.bytes.capacity, 0, false);
    if (!out.buffered().empty()) sink.hand_over(out);
    out.when_full(nullptr, nullptr);
    // A record longer than a block is let go before the next may be read.
    if (block.big) {
      block.bytes.data.reset();
      block.bytes.capacity = 0;
    }
    const std::lock_guard lock(mutex_);
    slot->done = true;
    slot->fitting = sink.fitting_;
    slot->lines = sink.lines_;
    if (block.big) {
      --big_blocks_;
      reader_wait_.notify_one();
    } else {
      spare_blocks_.push_back(std::move(block.bytes));
    }
    writer_wait_.notify_one();
  }
}

void Pipeline::write() {
  std::uint64_t line = input_.line;
  std::uint64_t told = 0;
  RowCounts counts;
  std::deque<Piece> pieces;
  for (;;) {
    std::unique_lock lock(mutex_);
    for (Piece& piece : pieces) {
      // A piece grown by a long row is given back to the system.
      if (piece.bytes.size() == BlockSink::OUTPUT_BYTES) {
        spare_pieces_.push_back(std::move(piece.bytes));
      }
    }
    pieces.clear();
    const auto ready = [this] {
      return (!slots_.empty() && (!slots_.front().pieces.empty() || slots_.front().done)) ||
             (slots_.empty() && queue_.empty() && reader_done_) || end_.output_gone;
    };
    if (!ready()) {
      // Nothing more to write yet: what is written so far goes out now, so
      // that rows from a slow input are out as soon as they are in.
      lock.unlock();
      if (!out_.flush() || stop_now()) {
        stop();
        break;
      }
      lock.lock();
      // A termination signal is asked after at most STOP_CHECK.
      while (!writer_wait_.wait_for(lock, STOP_CHECK, ready) && !stop_now()) {
      }
    }
    if (stop_now()) {
      lock.unlock();
      stop();
      break;
    }
    if (end_.output_gone) {
      lock.unlock();
      out_.gone();
      stop();
      break;
    }
    if (slots_.empty()) {
      if (queue_.empty() && reader_done_) break;
      continue;
    }
    Slot& front = slots_.front();
    if (!front.pieces.empty()) {
      pieces.swap(front.pieces);
      room_wait_.notify_all();
      lock.unlock();
      for (const Piece& piece : pieces) {
        std::string_view rows(piece.bytes.data(), piece.size);
        std::span<const std::uint32_t> ends = piece.row_ends;
        if (stop_asked()) {
          // Once a stop is asked for, only the rest of the row begun.
          if (!out_.row_begun()) break;
          if (!ends.empty()) {
            ends = ends.first(1);
            rows = rows.substr(0, ends.front());
          }
        }
        out_.write_rows(rows, ends);
        // The rows out, and the problems of those rows, counted and told
        // as they go.
        const bool whole = ends.size() == piece.row_ends.size();
        for (const auto& [row, at, text] : piece.told) {
          if (row >= ends.size() && !whole) break;
          if (told++ < run_.problems_told) run_.tell_problem(line + at - 1, text);
        }
        for (std::size_t r = 0; r < ends.size(); ++r) {
          const BlockSink::BlockRow note = piece.row_notes[r];
          ++counts.rows;
          if (note.problem == RowNote::NO_PROBLEM) continue;
          ++counts.problems;
          if (run_.tally != nullptr) run_.tally->problem(note.problem, line + note.line - 1);
        }
      }
      if (out_.error() != 0 || stop_now()) {
        stop();
        break;
      }
      continue;
    }
    const Slot done = std::move(front);
    slots_.pop_front();
    worker_wait_.notify_all();
    room_wait_.notify_all();
    lock.unlock();
    counts.fitting += done.fitting;
    line += done.lines;
    if (run_.progress) run_.progress(counts.rows, bytes_in_.load(std::memory_order_relaxed));
  }
  const std::lock_guard lock(mutex_);
  end_.line = line;
  end_.counts = counts;
}

ParallelEnd run_parallel(const ParallelInput& input, const ParallelRun& run, Output& out) {
  Pipeline pipeline(input, run, out);
  return pipeline.run();
}

}  // namespace tarnwick
