/*
 * Looks files up with stat or fstat and compares what they are, not what they are called. A failed
 * lookup gives an identity that matches nothing, so such a file passes both checks. Each check
 * returns the message for the first match it finds.
 */
#include "io/same_file.h"

#include <sys/stat.h>
#include <unistd.h>

namespace tarnwick {
namespace {

FileIdentity identity(const struct stat& info) {
  return {true, info.st_dev, info.st_ino, static_cast<mode_t>(info.st_mode & S_IFMT)};
}

// An inode number is unique only within its device. Two unknown identities have equal zero fields,
// hence the tests of known.
bool same(const FileIdentity& a, const FileIdentity& b) {
  return a.known && b.known && a.device == b.device && a.inode == b.inode;
}

}  // namespace

FileIdentity identity_of_path(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? identity(info) : FileIdentity{};
}

FileIdentity identity_of_descriptor(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 ? identity(info) : FileIdentity{};
}

std::vector<NamedFile> standard_streams() {
  // The order matters to main, which takes the first as input and the rest as outputs.
  return {{"standard input", identity_of_descriptor(STDIN_FILENO)},
          {"standard output", identity_of_descriptor(STDOUT_FILENO)},
          {"standard error", identity_of_descriptor(STDERR_FILENO), true}};
}

std::string written_over(std::string_view role, const std::string& path,
                         std::span<const NamedFile> files) {
  const FileIdentity written = identity_of_path(path);
  if (!written.known || written.type == S_IFCHR) return {};
  const bool pipe = written.type == S_IFIFO || written.type == S_IFSOCK;
  for (const NamedFile& file : files) {
    // A FIFO open as both standard output and error is still refused, by the output entry.
    if (same(written, file.identity) && !(pipe && file.messages)) {
      return std::string(role) + " '" + path + "' is the same file as " + file.what +
             "; name a file of its own";
    }
  }
  return {};
}

std::string output_is_input(const NamedFile& input, std::span<const NamedFile> outputs) {
  const mode_t type = input.identity.type;
  // An unknown input has type 0 and returns here too.
  if (type != S_IFREG && type != S_IFBLK) return {};
  for (const NamedFile& output : outputs) {
    if (same(input.identity, output.identity)) {
      return output.what + " is the same file as " + input.what + " (input file is output file)";
    }
  }
  return {};
}

}  // namespace tarnwick
