// The session log (--log FILE): the session's text as a transcript writes it,
// kept beside whichever backend shows the screen, each row written to FILE as
// soon as it ends. A user keeps the report after the terminal's alternate
// screen is gone.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/transcript.h"

namespace tarnwick {

// Creates FILE, or empties it; the descriptor, or -1 with errno set.
int open_session_log(const std::string& path);

class LoggedBackend final : public Backend {
 public:
  // Takes `log_fd` and closes it when destroyed; `path` names it in messages.
  LoggedBackend(std::unique_ptr<Backend> shown, int log_fd, const std::string& path);
  LoggedBackend(const LoggedBackend&) = delete;
  LoggedBackend& operator=(const LoggedBackend&) = delete;

  std::optional<Key> poll() override { return shown_->poll(); }
  std::optional<Key> await() override { return shown_->await(); }
  bool take_break() override { return shown_->take_break(); }
  void discard_keys() override { shown_->discard_keys(); }
  double now() override { return shown_->now(); }
  void sleep_until(double deadline) override { shown_->sleep_until(deadline); }
  void line_ended(const Screen& screen, int row) override;
  void painted(const Screen& screen) override;
  void show(const Screen& screen) override { shown_->show(screen); }
  void typing_answer(const Screen& screen, int row) override { shown_->typing_answer(screen, row); }
  void input_ended(const Screen& screen) override;
  bool pauses() const override { return shown_->pauses(); }

  // Every row is written as it ends: nothing of the log waits in memory.
  // A failed write throws OutputFailure.

 private:
  struct OwnedDescriptor {
    int fd;
    ~OwnedDescriptor();
  };
  // Destroyed in the reverse order: the screen is given back first.
  OwnedDescriptor log_fd_;
  TranscriptWriter log_;
  std::unique_ptr<Backend> shown_;
};

}  // namespace tarnwick
