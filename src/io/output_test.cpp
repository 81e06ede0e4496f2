#include "io/output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "memory_file.h"

namespace tarnwick {
namespace {

using testing_support::file_contents;
using testing_support::memory_file;

std::string row(char c, std::size_t size) { return std::string(size - 1, c) + "\n"; }

// Room is made by writing the finished rows: a row still being written stays
// in the buffer, so that the output holds finished rows only.
TEST(Output, MakesRoomUpToTheLastFinishedRow) {
  const int file = memory_file();
  Output out(file, 256);
  for (const char c : {'a', 'b', 'c'}) {
    out.write(row(c, 100).substr(0, 60));
    out.write(row(c, 100).substr(60));
    out.end_row();
  }
  EXPECT_EQ(file_contents(file), row('a', 100) + row('b', 100));
  out.write(std::string(300, 'd'));  // longer than the buffer: out in parts
  EXPECT_EQ(file_contents(file),
            row('a', 100) + row('b', 100) + row('c', 100) + std::string(300, 'd'));
  EXPECT_TRUE(out.flush());
  close(file);
}

// Told to write what it can at once to a pipe that takes no more than a
// page, it writes the rows that fit whole and gives up on the rest.
TEST(Output, WritesWholeRowsWithoutWaiting) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  ASSERT_EQ(fcntl(pipe_fds[1], F_SETPIPE_SZ, 4096), 4096);
  Output out(pipe_fds[1]);
  for (const char c : {'a', 'b', 'c'}) {
    out.write(row(c, 1500));
    out.end_row();
  }
  out.write("unfinished");
  out.flush_without_waiting();
  EXPECT_EQ(fcntl(pipe_fds[1], F_GETFL) & O_NONBLOCK, 0) << "its flags given back";
  char buffer[8192];
  const ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(std::max<ssize_t>(n, 0))),
            row('a', 1500) + row('b', 1500));
  close(pipe_fds[0]);
  close(pipe_fds[1]);
}

bool stop_asked = false;

// On a file, a stop asked for while a row longer than the buffer is going
// out waits for the rest of that row, and nothing after it is begun.
TEST(Output, AStopOnAFileFinishesTheRowBegun) {
  const int file = memory_file();
  Output out(file, 256);
  stop_asked = false;
  out.stop_when([] { return stop_asked; }, -1);
  out.write(row('a', 100));
  out.end_row();
  const std::string piece(100, 'b');
  for (int i = 0; i < 5; ++i) out.write(piece);
  EXPECT_TRUE(out.row_begun());
  stop_asked = true;
  for (int i = 0; i < 5; ++i) out.write(piece);
  out.write("\n");
  out.end_row();
  EXPECT_FALSE(out.row_begun());
  out.write(std::string(300, 'c'));  // a row not begun when the stop came
  out.flush_without_waiting();
  EXPECT_EQ(file_contents(file), row('a', 100) + std::string(1000, 'b') + "\n");
  close(file);
}

// An output seen gone fails as a write to it fails where SIGPIPE is ignored.
TEST(Output, GoneIsAFailedWrite) {
  const auto before = std::signal(SIGPIPE, SIG_IGN);
  const int file = memory_file();
  Output out(file);
  out.write("rows\n");
  out.gone();
  EXPECT_FALSE(out.flush());
  EXPECT_EQ(out.error(), EPIPE);
  EXPECT_EQ(file_contents(file), "");
  close(file);
  std::signal(SIGPIPE, before);
}

}  // namespace
}  // namespace tarnwick
