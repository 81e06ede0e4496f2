/*
 * Sends ended rows, paints and the end of input to the shown backend first and then to the
 * transcript, so a failed log write cannot keep them from the screen.
 */
#include "platform/session_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace tarnwick {

int open_session_log(const std::string& path) {
  // Close-on-exec keeps the descriptor from programs this process may start.
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

LoggedBackend::LoggedBackend(std::unique_ptr<Backend> shown, int log_fd, const std::string& path)
    : log_fd_{log_fd}, log_(log_fd, "the log '" + path + "'", true), shown_(std::move(shown)) {}

LoggedBackend::OwnedDescriptor::~OwnedDescriptor() {
  // A negative value means that no file was opened, so there is nothing to close.
  if (fd >= 0) ::close(fd);
}

void LoggedBackend::line_ended(const Screen& screen, int row) {
  shown_->line_ended(screen, row);
  log_.line_ended(screen, row);
}

void LoggedBackend::painted(const Screen& screen) {
  shown_->painted(screen);
  log_.painted(screen);
}

void LoggedBackend::input_ended(const Screen& screen) {
  shown_->input_ended(screen);
  log_.input_ended(screen);
}

}  // namespace tarnwick
