/*
 * Drives the keyboard over real pipes: a test writes raw bytes to one pipe, lets the keyboard look
 * or wait, then checks the keys it holds. A second pipe serves as the wake-up descriptor, and its
 * callback records whether keys were already queued when it ran. Bytes are written before each
 * look, so one thread is enough.
 */
#include "platform/terminal_keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {
namespace {

// The keyboard over a pipe standing for the terminal, and a second pipe for
// the signals' wake-up descriptor.
class TerminalKeyboardTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::pipe2(input_, O_CLOEXEC), 0);
    // Non-blocking, because signalled() reads until the pipe is empty and would otherwise hang
    // there.
    ASSERT_EQ(::pipe2(wake_, O_CLOEXEC | O_NONBLOCK), 0);
    // With no delay, a sequence left unfinished is flushed in the very look that read it.
    open_keyboard(0.0);
  }
  void TearDown() override {
    for (const int fd : {input_[0], input_[1], wake_[0], wake_[1]}) {
      if (fd >= 0) ::close(fd);
    }
  }

  void open_keyboard(double escape_delay) {
    keyboard_ = std::make_unique<TerminalKeyboard>(input_[0], wake_[0], KeyDecoder(), escape_delay,
                                                   [this] { signalled(); });
  }
  void type(std::string_view bytes) {
    ASSERT_EQ(::write(input_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void hang_up() {
    ::close(input_[1]);
    input_[1] = -1;
  }
  void signal_arrives() { ASSERT_EQ(::write(wake_[1], "w", 1), 1); }
  void signalled() {
    char byte = 0;
    while (::read(wake_[0], &byte, 1) == 1) {
    }
    keys_when_signalled_.push_back(keyboard_->has_key());
  }
  // Every key the keyboard holds, in order.
  std::string keys() {
    std::string typed;
    while (keyboard_->has_key()) typed += keyboard_->next_key().to_string();
    return typed;
  }

  int input_[2] = {-1, -1};
  int wake_[2] = {-1, -1};
  std::unique_ptr<TerminalKeyboard> keyboard_;
  std::vector<bool> keys_when_signalled_;
};

TEST_F(TerminalKeyboardTest, CtrlCEmptiesWhatWaitsAndIsReportedOnce) {
  // The literal is split because \x033 would be read as one hex escape. 1 and 2 go with the
  // Ctrl-C; 3 comes after it and stays.
  type(
      "12\x03"
      "3");
  keyboard_->take_what_arrived();
  EXPECT_TRUE(keyboard_->take_break());
  EXPECT_FALSE(keyboard_->take_break());
  EXPECT_EQ(keys(), "3");
}

TEST_F(TerminalKeyboardTest, AFloodFillsTheTypeAheadAndCtrlCStillGetsThrough) {
  // 5096 bytes against room for 4096: the last 1000 are dropped, and so is the 8, as nothing has
  // been taken out by then.
  type(std::string(TypeAhead::CAPACITY + 1000, '7'));
  keyboard_->take_what_arrived();
  type("8");
  keyboard_->take_what_arrived();
  EXPECT_EQ(keys(), std::string(TypeAhead::CAPACITY, '7')) << "the keys beyond the bound go";
  // Ctrl-C is byte 4097, so it is decoded when the queue is already full.
  type(std::string(TypeAhead::CAPACITY, '7') + "\x03");
  keyboard_->take_what_arrived();
  EXPECT_TRUE(keyboard_->take_break());
  EXPECT_FALSE(keyboard_->has_key());
}

TEST_F(TerminalKeyboardTest, ALoneEscapeIsTheEscapeKeyOnceTheDelayRunsOut) {
  open_keyboard(0.05);
  type("\x1b[");
  keyboard_->take_what_arrived();
  EXPECT_FALSE(keyboard_->has_key()) << "the rest of a sequence may still come";
  type("A");
  keyboard_->take_what_arrived();
  EXPECT_EQ(keys(), Key::extended(SCAN_UP).to_string());

  type("\x1b");
  keyboard_->take_what_arrived();
  EXPECT_FALSE(keyboard_->has_key());
  keyboard_->wait(-1.0);  // no deadline of its own: the escape delay ends the wait
  EXPECT_EQ(keys(), "\x1b");
}

TEST_F(TerminalKeyboardTest, TheKeysTypedBeforeTheTerminalWentAreKept) {
  type("42");
  hang_up();
  // This look reads 42 and stops, as the emptied pipe then reports a hang-up without POLLIN; the
  // next look's read returns 0, which marks the end.
  keyboard_->take_what_arrived();
  keyboard_->take_what_arrived();  // the end shows once what came before it is read
  EXPECT_TRUE(keyboard_->input_ended());
  EXPECT_EQ(keys(), "42");
}

TEST_F(TerminalKeyboardTest, ASignalIsSeenBeforeTheKeysThatCameWithIt) {
  type("5");
  signal_arrives();
  keyboard_->wait(-1.0);
  EXPECT_EQ(keys_when_signalled_, std::vector<bool>{false});
  EXPECT_EQ(keys(), "5");
  signal_arrives();
  keyboard_->wait(-1.0);  // a signal alone ends a wait
  EXPECT_EQ(keys_when_signalled_.size(), 2U);
}

}  // namespace
}  // namespace tarnwick
