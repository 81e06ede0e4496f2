// The file that --summary FILE names, written whole or not at all. A
// regular file, or one not there yet, is written beside itself (a
// temporary in the same folder) and renamed into place once complete: a
// reader never sees part of one, and a run that cannot finish it leaves
// the one before as it was. Anything else (a pipe, /dev/fd/N, a terminal)
// is written directly.
#pragma once

#include <sys/types.h>

#include <string>

namespace tarnwick {

class SummaryFile {
 public:
  SummaryFile() = default;
  // A temporary not put in place is removed.
  ~SummaryFile();
  SummaryFile(const SummaryFile&) = delete;
  SummaryFile& operator=(const SummaryFile&) = delete;

  // Makes it ready for writing, as opening it would: false with errno set
  // when it cannot be written.
  bool open(const std::string& path);
  // Where the summary is written; -1 before open().
  int fd() const { return fd_; }
  // Puts it in place once written; false with errno set.
  bool finish();

 private:
  bool open_directly(const std::string& path);
  bool open_beside(const std::string& target, bool exists, mode_t mode, uid_t owner, gid_t group);

  std::string target_;
  std::string temporary_;  // empty when written directly
  int fd_ = -1;
};

}  // namespace tarnwick
