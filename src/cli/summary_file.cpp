#include "cli/summary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

#include <cerrno>
#include <optional>
#include <vector>

namespace tarnwick {
namespace {

// The folder part of `path`, with its last slash; empty for none.
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Whether `folder` is in /proc, whose links name descriptors (pipe:[N], a
// file since deleted) rather than places to write beside.
bool in_proc(const std::string& folder) {
#ifdef __linux__
  struct statfs info {};
  return ::statfs(folder.empty() ? "." : folder.c_str(), &info) == 0 &&
         info.f_type == PROC_SUPER_MAGIC;
#else
  (void)folder;
  return false;
#endif
}

// Where the file itself lies: the links of the last part of `path`
// followed; nothing where one of them goes through /proc (/dev/stdout,
// /dev/fd/N) or they loop.
std::optional<std::string> place_of(std::string path) {
  constexpr int MOST_LINKS = 40;  // as the kernel follows them
  for (int links = 0; links < MOST_LINKS; ++links) {
    if (in_proc(folder_of(path))) return std::nullopt;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::vector<char> target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) == target.size()) return std::nullopt;
    const std::string link(target.data(), static_cast<std::size_t>(n));
    path = link.front() == '/' ? link : folder_of(path) + link;
  }
  return std::nullopt;
}

}  // namespace

SummaryFile::~SummaryFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

bool SummaryFile::open(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) return open_directly(path);
    const std::optional<std::string> place = place_of(path);
    if (!place) return open_directly(path);
    // A file that cannot be written is refused as opening it refuses it,
    // though the folder would take a new one.
    if (::faccessat(AT_FDCWD, place->c_str(), W_OK, AT_EACCESS) != 0) return false;
    return open_beside(*place, true, info.st_mode & 07777, info.st_uid, info.st_gid) ||
           open_directly(path);
  }
  // A link to a file not there yet makes it where the link says.
  struct stat link {};
  if (errno != ENOENT || ::lstat(path.c_str(), &link) == 0) return open_directly(path);
  return open_beside(path, false, 0, 0, 0) || open_directly(path);
}

bool SummaryFile::open_directly(const std::string& path) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return fd_ >= 0;
}

// A folder that takes no new file (one not writable, a name too long for
// the temporary's) leaves the file to be written directly.
bool SummaryFile::open_beside(const std::string& target, bool exists, mode_t mode, uid_t owner,
                              gid_t group) {
  const std::string folder = folder_of(target);
  const std::string name = target.substr(folder.size());
  static unsigned attempts = 0;
  for (int tries = 0; tries < 100; ++tries) {
    const std::string temporary = folder + "." + name + ".tarnwick-" + std::to_string(::getpid()) +
                                  "-" + std::to_string(attempts++);
    // Created new, never through a link; 0666 less the umask, as the file
    // itself would be made.
    fd_ = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno == EEXIST) continue;
    if (fd_ < 0) return false;
    if (exists) {
      // The file it replaces keeps its owner and mode where it can.
      if (owner != ::geteuid() || group != ::getegid()) (void)!::fchown(fd_, owner, group);
      (void)::fchmod(fd_, mode);
    }
    target_ = target;
    temporary_ = temporary;
    return true;
  }
  return false;
}

bool SummaryFile::finish() {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  const int fd = fd_;
  fd_ = -1;
  if (temporary_.empty()) {
    ::close(fd);
    return true;
  }
  // On the disk before it replaces the one before.
  bool written = ::fsync(fd) == 0 || errno == EINVAL;
  int error = errno;
  if (::close(fd) != 0 && written && errno != EINTR) {
    written = false;
    error = errno;
  }
  if (written && ::rename(temporary_.c_str(), target_.c_str()) == 0) {
    temporary_.clear();
    return true;
  }
  if (written) error = errno;
  ::unlink(temporary_.c_str());
  temporary_.clear();
  errno = error;
  return false;
}

}  // namespace tarnwick
