// Whether two of the files a run reads and writes are one file, by any of
// its names (/dev/stdout, /proc/self/fd/1, a link, another path): a file
// the run writes must never be one it reads, nor standard output or error,
// since writing it would destroy what the other holds. A terminal or
// /dev/null holds nothing to destroy, and stays free to share; so does a
// pipe on standard error, which carries messages rather than data.
#pragma once

#include <sys/types.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

struct FileIdentity {
  bool known = false;  // whether it could be looked at (a FILE not there yet cannot)
  dev_t device = 0;
  ino_t inode = 0;
  mode_t type = 0;  // S_IFREG, S_IFIFO, S_IFCHR, ...
};

// The file at `path`, its links followed, as opening it would find it.
FileIdentity identity_of_path(const std::string& path);
// The file open on `fd`.
FileIdentity identity_of_descriptor(int fd);

struct NamedFile {
  std::string what;  // as messages name it: "standard output", "the input 'obs.csv'"
  FileIdentity identity;
  bool messages = false;  // standard error: a pipe there may take a FILE's text too
};

// Standard input, output and error, in that order.
std::vector<NamedFile> standard_streams();

// The usage error for a FILE that the run writes as `role` ("the summary",
// "the log") when it is one of `files`, anything but a character device
// (or a pipe that carries `messages`); empty when it is none of them.
std::string written_over(std::string_view role, const std::string& path,
                         std::span<const NamedFile> files);

// The usage error for an output of `outputs` that is the regular file (or
// block device) `input` is read from, as cat refuses it; empty when none
// is. Pipes and terminals pass: both ends of a pipe are one inode, and a
// terminal is both ends of an interactive session.
std::string output_is_input(const NamedFile& input, std::span<const NamedFile> outputs);

}  // namespace tarnwick
