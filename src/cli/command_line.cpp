#include "cli/command_line.h"

#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/calculators.h"
#include "catalog/engine.h"
#include "cli/batch.h"
#include "cli/help.h"
#include "cli/one_shot.h"
#include "cli/options.h"
#include "cli/summary.h"
#include "cli/summary_file.h"
#include "io/output.h"
#include "io/same_file.h"
#include "io/stop_signals.h"
#include "status/exit_status.h"
#include "text/escape.h"

namespace tarnwick {
namespace {

// SIGPIPE, where it would end the process at a write to a reader gone, is
// held off while there is a summary to write, and raised once it is.
class PipeSignalHold {
 public:
  PipeSignalHold() {
    struct sigaction action {};
    sigset_t blocked;
    if (::sigaction(SIGPIPE, nullptr, &action) != 0 || action.sa_handler != SIG_DFL ||
        ::pthread_sigmask(SIG_BLOCK, nullptr, &blocked) != 0 || sigismember(&blocked, SIGPIPE)) {
      return;
    }
    action.sa_handler = SIG_IGN;
    held_ = ::sigaction(SIGPIPE, &action, nullptr) == 0;
  }
  ~PipeSignalHold() {
    if (held_) ::signal(SIGPIPE, SIG_DFL);
  }
  PipeSignalHold(const PipeSignalHold&) = delete;
  PipeSignalHold& operator=(const PipeSignalHold&) = delete;
  bool held() const { return held_; }
  [[noreturn]] void end_by_signal() {
    ::signal(SIGPIPE, SIG_DFL);
    ::raise(SIGPIPE);
    std::_Exit(128 + SIGPIPE);  // not reached: the default action ends the process
  }

 private:
  bool held_ = false;
};

// Settings of the whole process for a run on several threads, made here
// where the run starts, not inside the pipeline that gains by them.
void tune_process_for_threads(int input) {
  // Buffers from a megabyte up (those of a record longer than a block) are
  // mapped and unmapped, so that each goes back to the system once done:
  // freed into one thread's arena, it would be kept there for that thread
  // alone.
  ::mallopt(M_MMAP_THRESHOLD, 1 << 20);
  // The pipe the input comes down, shared with its writer, made a megabyte
  // large: the writer runs ahead while the workers are busy, and each read
  // takes more (the system may refuse: then it stays as it is).
  struct stat info {};
  if (::fstat(input, &info) == 0 && S_ISFIFO(info.st_mode)) {
    (void)::fcntl(input, F_SETPIPE_SZ, 1 << 20);
  }
}

// The files the run writes are never those it reads: a summary that is the
// input, standard output or error is refused before anything is written,
// and leaves a file there as it was; so is an output that is the input.
// The summary is made ready before the input is opened, so that a run
// refused at its start still leaves one.
int run_batch_on_file(const CommandLine& line, Engine& engine) {
  BatchFiles files;
  const std::string prefix = "tarnwick " + std::string(line.command->name) + ": ";
  const std::vector<NamedFile> streams = standard_streams();
  const NamedFile input =
      line.file == "-" ? streams[0]
                       : NamedFile{"the input '" + line.file + "'", identity_of_path(line.file)};
  const NamedFile others[] = {input, streams[1], streams[2]};
  SummaryFile summary;
  if (!line.summary.empty()) {
    const std::string unsafe = written_over("the summary", line.summary, others);
    if (!unsafe.empty()) {
      tell(STDERR_FILENO, prefix + escape_controls(unsafe) + "\n");
      return EXIT_USAGE;
    }
    if (!summary.open(line.summary)) {
      const int error = errno;
      tell(STDERR_FILENO, prefix + "cannot write the summary '" + escape_controls(line.summary) +
                              "': " + std::strerror(error) + "\n");
      return EXIT_USAGE;
    }
    files.summary = summary.fd();
    files.summary_file = &summary;
  }
  int fd = STDIN_FILENO;
  // The summary keeps the message as it is; standard error shows the path
  // it quotes escaped.
  const auto refuse = [&](const std::string& message) {
    tell(STDERR_FILENO, prefix + escape_controls(message) + "\n");
    int status = EXIT_USAGE;
    if (files.summary >= 0) {
      if (!write_summary(files.summary, *line.command, line.file, RunCounts{}, status, message,
                         {RunEnd::REFUSED, 0}) ||
          !summary.finish()) {
        const int error = errno;
        tell(STDERR_FILENO, prefix + "cannot write the summary '" + escape_controls(line.summary) +
                                "': " + std::strerror(error) + "\n");
        status = EXIT_OUTPUT_FAILED;
      }
    }
    if (fd != STDIN_FILENO && fd >= 0) ::close(fd);
    return status;
  };
  const std::string overwritten = output_is_input(input, {streams.begin() + 1, streams.end()});
  if (!overwritten.empty()) return refuse(overwritten);
  if (line.file != "-") {
    fd = ::open(line.file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return refuse("cannot read '" + line.file + "': " + std::strerror(errno));
  }
  struct stat info {};
  if (::fstat(fd, &info) == 0) {
    if (S_ISDIR(info.st_mode)) return refuse("cannot read '" + line.file + "': it is a directory");
    if (S_ISREG(info.st_mode)) {
      files.input_bytes = static_cast<std::uint64_t>(info.st_size);
      files.progress = !line.quiet && ::isatty(STDERR_FILENO) == 1;
    }
  }
  files.input = fd;
  if (line.file.size() > 3 && line.file.compare(line.file.size() - 3, 3, ".gz") == 0) {
    files.compression = InputSource::Compression::GZIP;
  }
  StopSignals stop;
  files.stop_requested = &StopSignals::requested;
  files.stop_fd = stop.wake_fd();
  files.stop_signal = &StopSignals::signal_number;
  std::optional<PipeSignalHold> pipe_signal;
  if (files.summary >= 0) files.pipe_signal_held = pipe_signal.emplace().held();
  if (batch_threads(line) > 1) tune_process_for_threads(fd);
  const int status = run_batch(line, engine, files);
  if (fd != STDIN_FILENO) ::close(fd);
  if (status == STATUS_STOPPED) stop.end_by_signal();
  if (status == STATUS_OUTPUT_GONE) pipe_signal->end_by_signal();
  return status;
}

}  // namespace

bool is_command_line(int argc, const char* const* argv) {
  return argc >= 2 && find_calculator(argv[1]) != nullptr;
}

int run_command_line(std::span<const std::string_view> words) {
  const ParsedCommandLine parsed = parse_command_line(words);
  if (!parsed.error.empty()) {
    std::string hint;
    if (parsed.line.command != nullptr) {
      hint = "; see 'tarnwick " + std::string(parsed.line.command->name) + " --help'";
    }
    // The message quotes the words as given.
    tell(STDERR_FILENO, escape_controls(parsed.error) + hint + "\n");
    return EXIT_USAGE;
  }
  const CommandLine& line = parsed.line;
  if (line.help) {
    Output out(STDOUT_FILENO);
    out.write(command_help(*line.command));
    if (out.flush()) return EXIT_OK;
    tell(STDERR_FILENO, "tarnwick " + std::string(line.command->name) +
                            ": cannot write the output: " + std::strerror(out.error()) + "\n");
    return EXIT_OUTPUT_FAILED;
  }
  const std::unique_ptr<Engine> engine = make_engine(*line.command);
  if (line.batch) return run_batch_on_file(line, *engine);
  return run_one_shot(line, *engine, STDOUT_FILENO, STDERR_FILENO);
}

}  // namespace tarnwick
