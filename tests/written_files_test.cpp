// The files a run writes are never files it reads, through the built
// program in a folder of its own: a --summary or --log that is the input,
// standard output or standard error, by any name, and an output that is
// the input, are usage errors that leave every file as it was; a summary
// that may be written is replaced whole, never seen in part.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "gzip_data.h"

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string OBSERVATIONS = "temperature_f,dew_point_f\n68,50\n32,14\n";
const std::string KEPT_SUMMARY = "{\"rows\":7}\n";

struct Ran {
  int status = -1;
  std::string errors;  // what the script left on standard error
};

// Each test runs bash scripts in a folder of its own, `$T` naming the
// program, beside the files obs.csv, obs.csv.gz, keys.txt and kept.json.
class WrittenFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("tarnwick-written-" + std::to_string(getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(dir());
    for (const auto& [name, bytes] : given())
      std::ofstream(dir() / name, std::ios::binary) << bytes;
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path dir() const { return root_ / "work"; }
  static std::map<std::string, std::string> given() {
    return {{"obs.csv", OBSERVATIONS},
            {"obs.csv.gz", tarnwick::testing_support::gzip_member(OBSERVATIONS)},
            {"keys.txt", "6"},
            {"kept.json", KEPT_SUMMARY}};
  }
  Ran run(const std::string& script) const {
    std::ofstream(root_ / "script") << "T='" << TARNWICK_BINARY << "'\n" << script << "\n";
    const std::string line = "cd '" + dir().string() + "' && timeout -s KILL 20 bash '" +
                             (root_ / "script").string() + "' 2>'" + (root_ / "errors").string() +
                             "' </dev/null >/dev/null";
    const int status = std::system(line.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(root_ / "errors")};
  }
  std::string file(const std::string& name) const { return read_file(dir() / name); }
  // The names in the folder, a temporary left behind among them.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir())) {
      found.push_back(entry.path().filename());
    }
    std::sort(found.begin(), found.end());
    return found;
  }

 private:
  fs::path root_;
};

// Refused with status 2 and a message naming the path and what it is,
// before anything is written: every file given is as it was (the summary
// and the transcript not made), whatever the shell itself emptied.
TEST_F(WrittenFiles, AFileWrittenOverOneReadOrWrittenIsRefused) {
  struct Case {
    std::string script;
    std::string message;
  };
  const std::string summary = "tarnwick relative-humidity: the summary ";
  const std::string batch = "tarnwick relative-humidity: ";
  for (const Case& c : {
           Case{"$T rh --batch obs.csv --summary obs.csv",
                summary + "'obs.csv' is the same file as the input 'obs.csv'"},
           Case{"$T rh --batch obs.csv.gz --summary obs.csv.gz",
                summary + "'obs.csv.gz' is the same file as the input 'obs.csv.gz'"},
           Case{"ln -sf obs.csv link; $T rh --batch obs.csv --summary link",
                summary + "'link' is the same file as the input 'obs.csv'"},
           Case{"$T rh --batch --summary ./obs.csv < obs.csv",
                summary + "'./obs.csv' is the same file as standard input"},
           Case{"$T rh --batch obs.csv --summary out.csv > out.csv",
                summary + "'out.csv' is the same file as standard output"},
           Case{"$T rh --batch obs.csv --summary /dev/stdout > out.csv",
                summary + "'/dev/stdout' is the same file as standard output"},
           Case{"$T rh --batch obs.csv --summary /proc/self/fd/1 > out.csv",
                summary + "'/proc/self/fd/1' is the same file as standard output"},
           Case{
               "$T rh --batch obs.csv --summary /dev/stdout | cat > out.csv; exit ${PIPESTATUS[0]}",
               summary + "'/dev/stdout' is the same file as standard output"},
           Case{"$T rh --batch obs.csv --summary kept.json >> kept.json",
                summary + "'kept.json' is the same file as standard output"},
           Case{"echo earlier > err.log; $T rh --batch obs.csv --summary /dev/stderr 2>> err.log; "
                "s=$?; cat err.log >&2; exit $s",
                "earlier\n" + summary + "'/dev/stderr' is the same file as standard error"},
           Case{"$T rh --batch obs.csv >> obs.csv",
                batch + "standard output is the same file as the input 'obs.csv' (input file is "
                        "output file)"},
           Case{"$T rh --batch < obs.csv >> obs.csv",
                batch + "standard output is the same file as standard input (input file is "
                        "output file)"},
           Case{"$T --log /dev/stdout < keys.txt > out.txt",
                "tarnwick: the log '/dev/stdout' is the same file as standard output"},
           Case{"$T --log keys.txt < keys.txt",
                "tarnwick: the log 'keys.txt' is the same file as standard input"},
           Case{"$T --log /proc/self/fd/0 < obs.csv",
                "tarnwick: the log '/proc/self/fd/0' is the same file as standard input"},
           Case{"$T < keys.txt >> keys.txt",
                "tarnwick: standard output is the same file as standard input (input file is "
                "output file)"},
       }) {
    SetUp();
    const Ran ran = run(c.script);
    EXPECT_EQ(ran.status, 2) << c.script << ": " << ran.errors;
    EXPECT_NE(ran.errors.find(c.message), std::string::npos) << c.script << ": " << ran.errors;
    for (const auto& [name, bytes] : given())
      EXPECT_EQ(file(name), bytes) << c.script << ": " << name;
    EXPECT_EQ(file("out.csv"), "") << c.script;
    EXPECT_EQ(file("out.txt"), "") << c.script;
  }
}

// Refused because the output is the input, the run still leaves its
// summary, which says so.
TEST_F(WrittenFiles, ARefusedRunStillLeavesItsSummary) {
  const Ran ran = run("$T rh --batch obs.csv --summary run.json >> obs.csv");
  EXPECT_EQ(ran.status, 2) << ran.errors;
  EXPECT_EQ(file("obs.csv"), OBSERVATIONS);
  const std::string summary = file("run.json");
  EXPECT_TRUE(
      summary.starts_with("{\"command\":\"relative-humidity\",\"file\":\"obs.csv\","
                          "\"status\":2,\"rows\":0,"))
      << summary;
  EXPECT_TRUE(summary.ends_with(
      "\"stopped\":\"standard output is the same file as the input 'obs.csv' (input file is output "
      "file)\",\"end\":\"refused\",\"signal\":null}\n"))
      << summary;
}

// While the run goes on, the summary before it is there whole, its
// successor being written beside it; once the run ends, the new one has
// taken its place, with the mode of the one before, and nothing is left
// behind.
TEST_F(WrittenFiles, TheSummaryIsReplacedWhole) {
  const Ran ran =
      run("chmod 640 kept.json; mkfifo in\n"
          "$T rh --batch --summary kept.json < in > out.csv & filter=$!\n"
          "exec 3> in; printf 'temperature_f,dew_point_f\\n68,50\\n' >&3\n"
          "for i in $(seq 400); do grep -q 51.90 out.csv && break; sleep 0.05; done\n"
          "cat kept.json > during.json; ls -A > during.txt\n"
          "exec 3>&-; wait $filter; s=$?; rm in; exit $s");
  EXPECT_EQ(ran.status, 0) << ran.errors;
  EXPECT_EQ(file("during.json"), KEPT_SUMMARY);
  const std::string during = file("during.txt");
  EXPECT_NE(during.find(".kept.json.tarnwick-"), std::string::npos) << during;
  EXPECT_NE(file("kept.json").find("\"rows\":1,"), std::string::npos) << file("kept.json");
  struct stat info {};
  ASSERT_EQ(stat((dir() / "kept.json").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640U);
  EXPECT_EQ(names(), (std::vector<std::string>{"during.json", "during.txt", "kept.json", "keys.txt",
                                               "obs.csv", "obs.csv.gz", "out.csv"}));
}

// A summary that cannot be written whole (the file size limit here, as a
// full disk would) leaves the one before as it was, and nothing beside it.
TEST_F(WrittenFiles, ASummaryNotWrittenLeavesTheOneBefore) {
  const Ran ran = run(
      "(ulimit -f 0; exec $T rh --batch obs.csv --summary kept.json > /dev/null) 2>&1 | cat >&2\n"
      "exit ${PIPESTATUS[0]}");
  EXPECT_EQ(ran.status, 4);
  EXPECT_EQ(ran.errors,
            "tarnwick relative-humidity: cannot write the summary 'kept.json': File too large\n");
  EXPECT_EQ(file("kept.json"), KEPT_SUMMARY);
  EXPECT_EQ(names(), (std::vector<std::string>{"kept.json", "keys.txt", "obs.csv", "obs.csv.gz"}));
}

// Every other target is written as before: a new file with the umask's
// mode, a link's target (the link kept), /dev/null beside a standard output
// on it, a pipe, a pipe on standard error (after the messages), a
// descriptor by its number.
TEST_F(WrittenFiles, OtherTargetsAreWrittenDirectly) {
  const Ran ran =
      run("set -e; umask 027; ln -s kept.json link.json; mkfifo pipe\n"
          "$T rh --batch obs.csv --summary new.json > out.csv\n"
          "$T rh --batch obs.csv --summary link.json > out.csv\n"
          "$T rh --batch obs.csv --summary /dev/null > /dev/null\n"
          "cat pipe > piped.json & $T rh --batch obs.csv --summary pipe > out.csv; wait $!\n"
          "cat pipe > stderr.json & $T rh --batch obs.csv --summary /dev/stderr 2> pipe; wait $!\n"
          "$T rh --batch obs.csv --summary /dev/fd/3 > out.csv 3> fd.json\n"
          "rm pipe");
  EXPECT_EQ(ran.status, 0) << ran.errors;
  for (const char* name : {"new.json", "kept.json", "piped.json", "stderr.json", "fd.json"}) {
    const std::string summary = file(name);
    EXPECT_TRUE(summary.starts_with("{\"command\":\"relative-humidity\",\"file\":\"obs.csv\","))
        << name << ": " << summary;
    EXPECT_TRUE(summary.ends_with("\"end\":\"complete\",\"signal\":null}\n")) << name;
  }
  EXPECT_TRUE(fs::is_symlink(dir() / "link.json"));
  struct stat info {};
  ASSERT_EQ(stat((dir() / "new.json").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640U);
  EXPECT_EQ(names(), (std::vector<std::string>{"fd.json", "kept.json", "keys.txt", "link.json",
                                               "new.json", "obs.csv", "obs.csv.gz", "out.csv",
                                               "piped.json", "stderr.json"}));
}

}  // namespace
