// Runs a fuzz target over saved inputs without the fuzzer, so that the
// ordinary build and test run cover the corpus too:
//   <target>_replay FILE_OR_DIRECTORY...
// Each input gets a time limit: a run that neither ends nor fails is a hang.
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

constexpr unsigned SECONDS_PER_INPUT = 20;

const char* current_input = "";

void on_alarm(int) {
  const char message[] = "replay: input ran out of time: ";
  (void)!::write(STDERR_FILENO, message, sizeof message - 1);
  (void)!::write(STDERR_FILENO, current_input, std::char_traits<char>::length(current_input));
  (void)!::write(STDERR_FILENO, "\n", 1);
  std::_Exit(124);
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const fs::path path(argv[i]);
    if (fs::is_directory(path)) {
      for (const auto& entry : fs::directory_iterator(path)) {
        if (entry.is_regular_file()) inputs.push_back(entry.path());
      }
    } else {
      inputs.push_back(path);
    }
  }
  std::sort(inputs.begin(), inputs.end());
  if (inputs.empty()) {
    std::fprintf(stderr, "usage: %s FILE_OR_DIRECTORY...\n", argv[0]);
    return 2;
  }
  std::signal(SIGALRM, on_alarm);
  for (const fs::path& path : inputs) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
      return 1;
    }
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file),
                                  std::istreambuf_iterator<char>()};
    // An exactly sized copy, so that a read past the end is a read past the end.
    const auto copy = std::make_unique<std::uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), copy.get());
    const std::string name = path.string();
    current_input = name.c_str();
    ::alarm(SECONDS_PER_INPUT);
    LLVMFuzzerTestOneInput(copy.get(), bytes.size());
    ::alarm(0);
  }
  std::printf("replayed %zu inputs\n", inputs.size());
  return 0;
}
