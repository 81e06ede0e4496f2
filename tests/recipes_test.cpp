// The README's recipes for many cores and machines, each taken from the
// README itself (the block after its <!-- recipe: NAME --> marker) and run:
// --jobs and GNU parallel as written, parallel's --sshlogin through a
// stand-in for ssh that runs each host's command here, and the Hadoop
// Streaming and Spark mapper lines under the contract those engines give a
// mapper: the file cut at line boundaries, each part through the command on
// its own, the parts joined.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Each recipe's block, by name.
std::map<std::string, std::string> readme_recipes() {
  std::istringstream readme(read_file(fs::path(TARNWICK_SOURCE_DIR) / "README.md"));
  static const std::regex marker("<!-- recipe: ([a-z]+) -->");
  std::map<std::string, std::string> recipes;
  std::string line;
  while (std::getline(readme, line)) {
    std::smatch match;
    if (!std::regex_match(line, match, marker)) continue;
    const std::string name = match[1];
    std::getline(readme, line);  // the fence
    std::string block;
    while (std::getline(readme, line) && line.rfind("```", 0) != 0) block += line + "\n";
    recipes[name] = block;
  }
  return recipes;
}

// The exit status of `command` run by the shell.
int shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

class Recipes : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tarnwick-recipes-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "bin");
    // tarnwick on the PATH, as an installed one is on every host.
    fs::create_symlink(TARNWICK_BINARY, dir_ / "bin" / "tarnwick");
    recipes_ = readme_recipes();
    obs_ = dir_ / "obs.csv";
    write_file(obs_, observations());
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The README's obs.csv, larger: station first, a run of rows with only bad
  // values in the middle, CR LF lines, and a last line without a line feed.
  static std::string observations() {
    std::string text = "station,temperature_f,dew_point_f\n";
    std::mt19937 random(7);
    for (int r = 0; r < 30000; ++r) {
      const bool bad = (r >= 12000 && r < 12100) || r % 997 == 0;
      text += "K" + std::to_string(r % 400) + "," +
              (bad ? std::string("abc") : std::to_string(static_cast<int>(random() % 130) - 20)) +
              "," + std::to_string(static_cast<int>(random() % 90) - 30) +
              (r % 5 == 0 ? "\r\n" : "\n");
    }
    return text + "KEND,68,50";
  }

  // The README's command with its paths made this test's.
  std::string here(std::string command) const {
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"./build/default/tarnwick", TARNWICK_BINARY},
          {"obs.csv", obs_.string()},
          {"out.csv", (dir_ / "out.csv").string()}}) {
      for (std::size_t at = 0; (at = command.find(from, at)) != std::string::npos;) {
        command.replace(at, from.size(), to);
        at += to.size();
      }
    }
    return command;
  }

  // What one process writes for `obs.csv` with `args`, after its header.
  std::string one_process(const std::string& args, const fs::path& input) const {
    const fs::path out = dir_ / "one.csv";
    shell(std::string(TARNWICK_BINARY) + " " + args + " < " + input.string() + " > " +
          out.string() + " 2>/dev/null");
    return read_file(out);
  }

  // Runs `mapper` (a tarnwick command line for the shell, tarnwick on the
  // PATH) on each part as its standard input; the parts' outputs joined.
  std::string map_parts(const std::string& mapper, const std::vector<std::string>& parts) const {
    std::string joined;
    for (std::size_t p = 0; p < parts.size(); ++p) {
      const fs::path in = dir_ / ("part" + std::to_string(p));
      const fs::path out = dir_ / ("part" + std::to_string(p) + ".out");
      write_file(in, parts[p]);
      const int status =
          shell("PATH=" + (dir_ / "bin").string() + ":$PATH sh -c " + quoted(mapper) + " < " +
                in.string() + " > " + out.string() + " 2>/dev/null");
      EXPECT_EQ(status, 0) << "part " << p << " of " << parts.size() << ":\n"
                           << parts[p].substr(0, 200);
      joined += read_file(out);
    }
    return joined;
  }

  fs::path dir_;
  fs::path obs_;
  std::map<std::string, std::string> recipes_;
};

// The lines of `body` cut into parts at line boundaries of every kind: an
// empty part, a part of only bad rows, parts of one line, and the rest.
// `as_delivered`: each line without its line end and followed by a line
// feed, as Hadoop's line reader and RDD.pipe give them to a mapper.
std::vector<std::string> line_parts(const std::string& body, bool as_delivered) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < body.size();) {
    std::size_t end = body.find('\n', at);
    end = end == std::string::npos ? body.size() : end + 1;
    std::string line = body.substr(at, end - at);
    if (as_delivered) {
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      line += '\n';
    }
    lines.push_back(line);
    at = end;
  }
  // Cut before the rows with bad values only (12000 to 12099) and after them.
  const std::vector<std::size_t> cuts = {0, 0, 1, 2, 5000, 12000, 12100, 12101, 29999};
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (const std::size_t cut : cuts) {
    std::string part;
    for (std::size_t l = from; l < cut && l < lines.size(); ++l) part += lines[l];
    parts.push_back(part);
    from = std::max(from, cut);
  }
  std::string rest;
  for (std::size_t l = from; l < lines.size(); ++l) rest += lines[l];
  parts.push_back(rest);
  return parts;
}

TEST_F(Recipes, JobsOnOneMachine) {
  ASSERT_EQ(recipes_.count("jobs"), 1U) << "README.md has no <!-- recipe: jobs --> block";
  const std::string command = recipes_["jobs"];
  ASSERT_NE(command.find("--jobs"), std::string::npos) << command;
  // The file has bad rows: status 1, as for one thread.
  const std::string errors = (dir_ / "errors").string();
  std::string run = here(command);
  run.pop_back();  // its line feed
  EXPECT_EQ(shell(run + " 2> " + errors), 1) << command;
  const std::string jobs = read_file(dir_ / "out.csv");
  EXPECT_EQ(shell(std::string(TARNWICK_BINARY) + " rh --batch --jobs 1 " + obs_.string() + " > " +
                  (dir_ / "one.csv").string() + " 2> " + errors + ".one"),
            1);
  EXPECT_TRUE(jobs == read_file(dir_ / "one.csv")) << "the recipe's output is not one thread's";
  EXPECT_EQ(read_file(errors), read_file(errors + ".one"));
  EXPECT_NE(read_file(errors).find(obs_.string() + ":12003: temperature_f: not a number"),
            std::string::npos)
      << "the file's own line numbers";
}

// parallel --sshlogin through a stand-in for ssh: each "host" runs its
// command in a shell here, with tarnwick on its PATH.
TEST_F(Recipes, GnuParallelAcrossMachines) {
  if (shell("parallel --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no GNU parallel";
  ASSERT_EQ(recipes_.count("parallel"), 1U) << "README.md has no <!-- recipe: parallel --> block";
  const fs::path ssh = dir_ / "ssh";
  write_file(ssh,
             "#!/bin/sh\n"
             "# ssh [options] host -- command: the command in a shell, as the host runs it,\n"
             "# with the login's SHELL as sshd sets it (parallel's worker runs the command\n"
             "# with $SHELL, and without one its output is lost with status 0)\n"
             "while [ $# -gt 0 ] && [ \"$1\" != -- ]; do shift; done\n"
             "shift\n"
             "SHELL=/bin/sh PATH=" +
                 (dir_ / "bin").string() + ":$PATH exec /bin/sh -c \"$*\"\n");
  fs::permissions(ssh, fs::perms::owner_all);
  std::string recipe = recipes_["parallel"];
  ASSERT_NE(recipe.find("--sshlogin"), std::string::npos) << recipe;
  ASSERT_NE(recipe.find("--block -1"), std::string::npos) << recipe;
  ASSERT_NE(recipe.find("--row-errors-ok"), std::string::npos) << recipe;
  const std::size_t at = recipe.find("parallel ");
  ASSERT_NE(at, std::string::npos);
  recipe.insert(at + 9, "--will-cite --ssh " + ssh.string() + " ");
  const fs::path script = dir_ / "recipe.sh";
  write_file(script, "set -e\n" + here(recipe));
  EXPECT_EQ(shell("sh " + script.string() + " 2>/dev/null"), 0) << recipe;
  std::string one;
  shell(std::string(TARNWICK_BINARY) + " rh --batch " + obs_.string() + " > " +
        (dir_ / "one.csv").string() + " 2>/dev/null");
  EXPECT_TRUE(read_file(dir_ / "out.csv") == read_file(dir_ / "one.csv"))
      << "the parts joined are not one process's output";
}

// The tarnwick command line of the Hadoop mapper, and of RDD.pipe.
std::string hadoop_mapper(const std::string& recipe) {
  std::smatch match;
  static const std::regex mapper("-mapper '([^']*)'");
  return std::regex_search(recipe, match, mapper) ? match[1].str() : "";
}

std::string spark_pipe(const std::string& recipe) {
  const std::size_t open = recipe.find(".pipe(");
  if (open == std::string::npos) return "";
  std::string command;
  static const std::regex literal("\"([^\"]*)\"");
  const std::string rest = recipe.substr(open, recipe.find(')', open) - open);
  for (std::sregex_iterator it(rest.begin(), rest.end(), literal), end; it != end; ++it) {
    command += (*it)[1].str();
  }
  return command;
}

TEST_F(Recipes, HadoopAndSparkMappersUnderTheirContract) {
  for (const char* engine : {"hadoop", "spark"}) {
    SCOPED_TRACE(engine);
    ASSERT_EQ(recipes_.count(engine), 1U) << "README.md has no recipe block";
    const std::string mapper = std::string(engine) == "hadoop" ? hadoop_mapper(recipes_[engine])
                                                               : spark_pipe(recipes_[engine]);
    ASSERT_EQ(mapper.rfind("tarnwick ", 0), 0U) << recipes_[engine];
    std::string file = read_file(obs_);
    // Hadoop reads files without their header; Spark filters it out.
    const std::string body = file.substr(file.find('\n') + 1);
    const fs::path headerless = dir_ / "body.csv";
    write_file(headerless, body);
    const std::string one = one_process(mapper.substr(9), headerless);
    ASSERT_GT(one.size(), body.size());
    for (const bool as_delivered : {false, true}) {
      SCOPED_TRACE(as_delivered ? "lines as the engine delivers them" : "the file's own bytes");
      const std::vector<std::string> parts = line_parts(body, as_delivered);
      EXPECT_TRUE(map_parts(mapper, parts) == one) << "the parts joined are not one process's";
    }
    // The header of the joined parts.
    const fs::path header = dir_ / "header.csv";
    EXPECT_EQ(shell(std::string(TARNWICK_BINARY) + " " +
                    std::regex_replace(mapper.substr(9), std::regex(" --no-header-out"), "") +
                    " --header-only < /dev/null > " + header.string()),
              0);
    EXPECT_EQ(read_file(header),
              "station,temperature_f,dew_point_f,relative_humidity_pct,status\n");
  }
  // A mapper line naming fewer columns than the file has fails the task.
  EXPECT_EQ(shell(std::string(TARNWICK_BINARY) +
                  " rh --batch --no-header --columns temperature_f,dew_point_f --no-header-out "
                  "--row-errors-ok < " +
                  obs_.string() + " > /dev/null 2>&1"),
            2);
}

}  // namespace
