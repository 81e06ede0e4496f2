// The bytes the CSV reader reads: a file descriptor's as they are, or its
// gzip data inflated through zlib as it streams, one member after another
// as zcat reads them (`cat a.gz b.gz`, bgzip files), in a buffer of fixed
// size. Gzip data is known by its first two bytes, or asked for outright
// (a FILE named .gz).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tarnwick {

class InputSource {
 public:
  enum class Compression { DETECT, GZIP };

  explicit InputSource(int fd, Compression compression = Compression::DETECT,
                       std::size_t buffer_bytes = std::size_t{64} << 10);
  ~InputSource();
  InputSource(const InputSource&) = delete;
  InputSource& operator=(const InputSource&) = delete;

  // With `on`, read() gives IDLE rather than wait when it needs the
  // descriptor and that has nothing to read at once (a pipe, a terminal;
  // gzip data too, inside a member); it reads on from there when called
  // again. A file never waits.
  void report_idle(bool on) { report_idle_ = on; }
  static constexpr std::ptrdiff_t IDLE = -2;

  // Up to `size` bytes into `to`: how many, 0 at the end of the input, -1
  // once it cannot go on (error() and problem() say why), or IDLE. Bytes
  // read before a fault are handed out first.
  std::ptrdiff_t read(char* to, std::size_t size);

  // The errno of a failed read, or 0.
  int error() const { return error_; }
  // What is wrong with gzip data ("it ends early: a truncated file?"), or empty.
  const std::string& problem() const { return problem_; }
  bool gzip() const { return gzip_; }
  // The bytes taken from the descriptor so far, compressed ones for gzip.
  std::uint64_t bytes_in() const { return bytes_in_; }

 private:
  struct Inflater;

  bool decide();
  bool refill();
  std::ptrdiff_t read_descriptor(char* to, std::size_t size);
  std::ptrdiff_t inflate_into(char* to, std::size_t size);
  bool next_member();
  void fail(std::string problem);

  int fd_;
  Compression compression_;
  bool decided_ = false;
  bool gzip_ = false;
  bool eof_ = false;
  bool failed_ = false;
  bool report_idle_ = false;
  bool regular_file_ = false;
  bool idle_ = false;  // the last read of the descriptor found nothing yet
  int error_ = 0;
  std::string problem_;
  std::uint64_t bytes_in_ = 0;
  std::string buffer_;     // read ahead: the first bytes, or compressed data
  std::size_t begin_ = 0;  // the unread part of buffer_
  std::size_t end_ = 0;
  std::unique_ptr<Inflater> inflater_;
};

}  // namespace tarnwick
