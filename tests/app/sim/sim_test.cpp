// kulo01-sim as a program: its command line and script errors, start-up failures, a golden
// trace of a scripted run on a small collision-mesh fixture, and identical bytes on two runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/sim/sim_fixture.h"

extern char** environ;

namespace {

/// A fresh folder under the test's temporary directory.
std::string MakeTempDir(const char* name) {
  std::string tmp = ::testing::TempDir();
  if (tmp.empty() || tmp.back() != '/') tmp += '/';
  std::string path = tmp + "kulo01_sim_" + name + "_XXXXXX";
  std::vector<char> buffer(path.begin(), path.end());
  buffer.push_back(0);
  if (!mkdtemp(buffer.data())) return {};
  return buffer.data();
}

struct RunResult {
  int status;       ///< exit status, or -1 when the program did not exit normally
  std::string out;  ///< standard output
  std::string err;  ///< standard error
};

/// Runs kulo01-sim with args in the folder dir, collecting both outputs; standard output goes
/// to outPath instead when one is given (and is not collected).
RunResult RunSim(const std::vector<std::string>& args, const std::string& dir,
                 std::string outPath = {}) {
  if (outPath.empty()) outPath = dir + "/stdout.txt";
  const std::string errPath = dir + "/stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  std::vector<std::string> all = {KULO01_SIM_PATH};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  RunResult result = {-1, {}, {}};
  if (posix_spawn(&pid, KULO01_SIM_PATH, &actions, nullptr, argv.data(), environ) == 0) {
    int wstatus = 0;
    if (waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus))
      result.status = WEXITSTATUS(wstatus);
  }
  posix_spawn_file_actions_destroy(&actions);
  if (outPath == dir + "/stdout.txt") result.out = ReadFile(outPath);
  result.err = ReadFile(errPath);
  return result;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class SimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = MakeTempDir("run");
    ASSERT_FALSE(dir.empty());
  }
  void TearDown() override {
    // A failed test keeps its folder (runs, fixture, trace) to look at.
    if (HasFailure()) {
      std::printf("kept %s\n", dir.c_str());
    } else if (!dir.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    }
  }
  RunResult Run(const std::vector<std::string>& args) { return RunSim(args, dir); }
  std::string dir;
};

TEST_F(SimTest, BadCommandLinesExitWithStatusTwoAndOneLine) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--bogus"}, "kulo01-sim: unknown option '--bogus' (try --help)\n"},
      {{"--ticks"}, "kulo01-sim: --ticks needs a number of ticks\n"},
      {{"--ticks", "12x"},
       "kulo01-sim: --ticks: '12x' is not a number of ticks (0 to 2147483647)\n"},
      {{"--ticks", "-1"}, "kulo01-sim: --ticks: '-1' is not a number of ticks (0 to 2147483647)\n"},
      {{"--desktop", "800"}, "kulo01-sim: --desktop needs a width and a height\n"},
      {{"--desktop", "0", "600"},
       "kulo01-sim: --desktop: '0' is not a width and a height (1 to 65535)\n"},
      {{"--script"}, "kulo01-sim: --script needs a file\n"},
      {{"--trace", ""}, "kulo01-sim: --trace needs a file\n"},
      {{"--script", "missing.txt"},
       "kulo01-sim: cannot open the script missing.txt: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    RunResult r = Run(c.args);
    EXPECT_EQ(r.status, 2) << c.args[0];
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(SimTest, BadScriptLinesNameTheLine) {
  const struct {
    std::string script;
    const char* message;
  } cases[] = {
      {"0 move 1 2\n\n# comment\n3 jump\n", "script line 4: unknown event 'jump'"},
      {"x1 ldown\n", "script line 1: bad tick 'x1'"},
      {"-1 ldown\n", "script line 1: bad tick '-1'"},
      {"99999999999999999999 ldown\n", "script line 1: bad tick '99999999999999999999'"},
      {"5\n", "script line 1: tick 5 has no event"},
      {"1 keydown SPACE\n",
       "script line 1: unknown key 'SPACE' (UP DOWN LEFT RIGHT SHIFT "
       "CONTROL F1 F2)"},
      {"1 keyup\n", "script line 1: 'keyup' needs a key (UP DOWN LEFT RIGHT SHIFT CONTROL F1 F2)"},
      {"1 move 10\n", "script line 1: 'move' needs x and y"},
      {"1 move 10 4e2\n",
       "script line 1: bad coordinate '4e2' (a whole number from -32768 to "
       "32767)"},
      {"1 move 40000 0\n",
       "script line 1: bad coordinate '40000' (a whole number from -32768 "
       "to 32767)"},
      {"1 command\n", "script line 1: 'command' needs a number"},
      {"1 command -5\n", "script line 1: bad command number '-5'"},
      {"1 ldown now\n", "script line 1: unexpected 'now' after the event"},
      {"2 ldown\n2 lup\r\n1 ldown\n",
       "script line 3: tick 1 comes after tick 2 (ticks must not decrease)"},
      {std::string("1 ldown\n2 l\0up\n", 15), "script line 2: contains a NUL byte"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string path = dir + "/script" + std::to_string(n++) + ".txt";
    WriteFile(path, c.script);
    RunResult r = Run({"--script", path, "--data", dir + "/nowhere/data"});
    EXPECT_EQ(r.status, 2) << c.script;
    EXPECT_EQ(r.err, std::string("kulo01-sim: ") + c.message + "\n");
  }
}

TEST_F(SimTest, HelpExplainsAndMissingDataFailsStartUpNamingTheFile) {
  RunResult help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: kulo01-sim"), std::string::npos);
  EXPECT_NE(help.out.find("--data DIR"), std::string::npos);

  ASSERT_EQ(mkdir((dir + "/empty").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir + "/empty/field").c_str(), 0755), 0);
  const struct {
    std::string data;
    std::string named;
  } cases[] = {
      {dir + "/empty/field", dir + "/empty/field/ball.bin"},
      {dir + "/empty/field/", dir + "/empty/field/ball.bin"},
      {"empty/field", "empty/field/ball.bin"},
      {dir + "/nowhere", dir + "/nowhere/ball.bin"},
  };
  for (const auto& c : cases) {
    RunResult r = Run({"--data", c.data, "--ticks", "3"});
    EXPECT_EQ(r.status, 1) << c.data;
    EXPECT_EQ(r.err, "kulo01-sim: cannot open " + c.named + ": No such file or directory\n");
    EXPECT_EQ(r.out, "") << "no trace line before start-up succeeded";
  }
}

// --- Runs on real data -------------------------------------------------------------------

class SimRunTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    ASSERT_TRUE(MakeFixtureData(dir, KULO01_TEST_DATA_DIR))
        << "cannot make the fixture from " << KULO01_TEST_DATA_DIR;
  }
  /// The golden run's trace.
  RunResult GoldenRun(const std::string& traceName) {
    return Run({"--data", dir + "/data", "--ticks", "300", "--script",
                std::string(KULO01_SIM_TEST_DIR) + "/golden_script.txt", "--trace",
                dir + "/" + traceName});
  }
};

TEST_F(SimRunTest, SimGoldenTraceOfAScriptedRun) {
  RunResult r = GoldenRun("trace.jsonl");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "") << "the trace goes to its file";
  const std::string trace = ReadFile(dir + "/trace.jsonl");
  const std::vector<std::string> lines = Lines(trace);
  ASSERT_EQ(lines.size(), 261u) << "ticks 0 to 259, then the close before tick 260";
  EXPECT_EQ(lines.back(), "{\"tick\":260,\"ended\":true}");

  const std::string goldenPath = std::string(KULO01_SIM_TEST_DIR) + "/golden_trace.jsonl";
  const char* update = std::getenv("KULO01_UPDATE_GOLDEN");
  if (update && update[0] == '1') {
    ASSERT_FALSE(HasFailure()) << "not written: the run itself is wrong";
    WriteFile(goldenPath, trace);
    std::printf("wrote %s\n", goldenPath.c_str());
    return;
  }
  const std::vector<std::string> golden = Lines(ReadFile(goldenPath));
  ASSERT_FALSE(golden.empty()) << "no golden trace at " << goldenPath
                               << " (KULO01_UPDATE_GOLDEN=1 writes it)";
  // Report the first line that differs, which names its tick.
  for (size_t i = 0; i < std::min(lines.size(), golden.size()); ++i)
    ASSERT_EQ(lines[i], golden[i]) << "first difference at line " << i + 1;
  EXPECT_EQ(lines.size(), golden.size());
}

TEST_F(SimRunTest, TwoRunsGiveIdenticalBytes) {
  RunResult first = GoldenRun("first.jsonl");
  RunResult second = GoldenRun("second.jsonl");
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(second.status, 0) << second.err;
  const std::string a = ReadFile(dir + "/first.jsonl");
  EXPECT_FALSE(a.empty());
  EXPECT_TRUE(a == ReadFile(dir + "/second.jsonl"));
  // Standard output carries the same lines when no trace file is named.
  RunResult toStdout = Run({"--data", dir + "/data", "--ticks", "300", "--script",
                            std::string(KULO01_SIM_TEST_DIR) + "/golden_script.txt"});
  EXPECT_EQ(toStdout.status, 0);
  EXPECT_TRUE(toStdout.out == a);
}

TEST_F(SimRunTest, ATraceThatCannotBeWrittenEndsTheRunAtItsFirstWrite) {
  // Run for as long as a run can: only stopping at the first failed write ends it soon.
  const std::vector<std::string> endless = {"--data", dir + "/data", "--ticks", "2147483647"};
  std::vector<std::string> toFile = endless;
  toFile.insert(toFile.end(), {"--trace", "/dev/full"});
  RunResult file = Run(toFile);
  EXPECT_EQ(file.status, 1);
  EXPECT_EQ(file.err, "kulo01-sim: cannot write the trace to /dev/full: No space left on device\n");
  RunResult standardOutput = RunSim(endless, dir, "/dev/full");
  EXPECT_EQ(standardOutput.status, 1);
  EXPECT_EQ(standardOutput.err,
            "kulo01-sim: cannot write the trace to standard output: No space left on device\n");
}

TEST_F(SimRunTest, DesktopSizeSetsTheClientAreaTheAimIsTakenIn) {
  // (200, 150) is the centre of the 400 x 300 window of a 600 x 400 desktop, so the launcher
  // stands straight up; in the 640 x 480 window of the default desktop it leans.
  const std::string script = dir + "/centre.txt";
  WriteFile(script, "0 move 200 150\n");
  RunResult small =
      Run({"--data", dir + "/data", "--ticks", "5", "--desktop", "600", "400", "--script", script});
  ASSERT_EQ(small.status, 0) << small.err;
  const std::vector<std::string> lines = Lines(small.out);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0],
            "{\"tick\":0,\"state\":1,\"eye\":[0,10,5],\"launcher\":[0,1,0],"
            "\"balls\":[],\"particles\":[],\"sounds\":[],\"menu\":[]}");
  RunResult large = Run({"--data", dir + "/data", "--ticks", "1", "--script", script});
  ASSERT_EQ(large.status, 0) << large.err;
  EXPECT_EQ(large.out.find("\"launcher\":[0,1,0]"), std::string::npos) << large.out;

  RunResult none = Run({"--data", dir + "/data", "--ticks", "0"});
  EXPECT_EQ(none.status, 0) << none.err;
  EXPECT_EQ(none.out, "");
}

}  // namespace
