// kulo01-sim as a program: its command line and script errors, start-up failures, a golden
// trace of a scripted run on a small collision-mesh fixture, and identical bytes on two runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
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

#include "app/damaged_data.h"
#include "format/archive_writer.h"
#include "format/collision_writer.h"
#include "resource/extent.h"

extern char** environ;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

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

/// Runs kulo01-sim with args in the folder dir, collecting both outputs.
RunResult RunSim(const std::vector<std::string>& args, const std::string& dir) {
  const std::string outPath = dir + "/stdout.txt", errPath = dir + "/stderr.txt";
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
  result.out = ReadFile(outPath);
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
      {{"--script", "/dev/zero"}, "kulo01-sim: script line 1: contains a NUL byte\n"},
      {{"--ticks", std::string(100000, '9')},
       "kulo01-sim: --ticks: '9999999999999999999999999999999999999999...' is not a number of "
       "ticks (0 to 2147483647)\n"},
      {{"--\t\x7f" + std::string(50, 'o')},
       "kulo01-sim: unknown option '--\\x09\\x7foooooooooooooooooooooooooooooooooooo...' (try "
       "--help)\n"},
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
      // Tokens are quoted cut to 40 characters, with bytes that do not print escaped.
      {"1 keydown \x1b[2J" + std::string(100, 'K') + "\n",
       "script line 1: unknown key '\\x1b[2JKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK...' (UP DOWN "
       "LEFT RIGHT SHIFT CONTROL F1 F2)"},
      {"0 ldown\n" + std::string(4097, ' ') + "\n", "script line 2: longer than 4096 bytes"},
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

TEST_F(SimTest, EndlessOrHugeScriptsAreRefusedWithoutReadingThemWhole) {
  const std::string huge = dir + "/huge.txt";
  {
    std::ofstream out(huge, std::ios::binary);
    const std::string lines = [] {
      std::string s;
      for (int i = 0; i < 1000; ++i) s += "1 ldown\n";
      return s;
    }();
    for (size_t written = 0; written <= (size_t{16} << 20); written += lines.size()) out << lines;
  }
  const std::string fifo = dir + "/endless";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    // An endless stream of short, good lines: only the size cap can stop it.
    std::FILE* out = std::fopen(fifo.c_str(), "w");
    while (out && std::fputs("0 lup\n", out) >= 0) {
    }
    _exit(0);
  }
  RunResult endless = Run({"--script", fifo});
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);
  EXPECT_EQ(endless.status, 2);
  EXPECT_EQ(endless.err, "kulo01-sim: the script " + fifo + " is larger than 16 MiB\n");
  RunResult big = Run({"--script", huge});
  EXPECT_EQ(big.status, 2);
  EXPECT_EQ(big.err, "kulo01-sim: the script " + huge + " is larger than 16 MiB\n");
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

TEST_F(SimTest, DamagedDataIsRefusedWithOneLineAndWhatIsToleratedRuns) {
  int n = 0;
  for (const damage::Case& c : damage::Cases()) {
    // The lines name data/...: the copy is at damaged<n>/data under the run's folder.
    const std::string folder = "damaged" + std::to_string(n++);
    damage::WriteDamaged(KULO01_TEST_DATA_DIR, dir + "/" + folder + "/data", c);
    RunResult r = Run({"--data", folder + "/data", "--ticks", "5"});
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_TRUE(damage::IsLine(r.err, "kulo01-sim: " + folder + "/" + c.message))
        << c.name << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.name;
  }
  for (const damage::Case& c : damage::ToleratedCases()) {
    const std::string data = dir + "/tolerated" + std::to_string(n++) + "/data";
    damage::WriteDamaged(KULO01_TEST_DATA_DIR, data, c);
    const std::string script = dir + "/launch.txt";
    WriteFile(script, "0 move 300 200\n1 ldown\n2 lup\n40 rdown\n41 rup\n");
    RunResult r = Run({"--data", data, "--ticks", "60", "--script", script});
    EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
    EXPECT_EQ(Lines(r.out).size(), 60u) << c.name;
  }
}

// --- Runs on real data -------------------------------------------------------------------

/// Entry i of a container file, from its offset to the next entry's (or the end).
Bytes ContainerEntryBytes(const std::string& file, int32_t i) {
  Extent e = {reinterpret_cast<uint8_t*>(const_cast<char*>(file.data())),
              static_cast<int32_t>(file.size())};
  const int32_t count = ContainerCount(e);
  std::vector<int64_t> starts;
  for (int32_t k = 0; k < count; ++k) starts.push_back(LoadU32(e.data + 4 + 4 * k));
  const int64_t start = starts[static_cast<size_t>(i)];
  int64_t end = e.size;
  for (int64_t s : starts)
    if (s > start) end = std::min(end, s);
  return Bytes(e.data + start, e.data + end);
}

/// The fixture field: a 40 x 40 floor at y = -2 between two walls at x = -6 and x = 6 that
/// face the origin.
Bytes FixtureCollisionMesh() {
  std::vector<CollisionPolygonData> polygons = {
      CollisionPolygonFromVertices({{-20, -2, -20}, {-20, -2, 20}, {20, -2, 20}, {20, -2, -20}}),
      CollisionPolygonFromVertices({{6, -2, -20}, {6, -2, 20}, {6, 8, 20}, {6, 8, -20}}),
      CollisionPolygonFromVertices({{-6, -2, -20}, {-6, 8, -20}, {-6, 8, 20}, {-6, -2, 20}}),
  };
  EXPECT_GT(polygons[0].normal.y, 0.99f) << "the floor faces up";
  EXPECT_LT(polygons[1].normal.x, -0.99f) << "the wall at x = 6 faces the origin";
  EXPECT_GT(polygons[2].normal.x, 0.99f) << "the wall at x = -6 faces the origin";
  const CollisionGrid grid = {4, 4, -20.0f, -20.0f, 10.0f, 10.0f};
  CollisionMeshImage image;
  std::string error;
  EXPECT_TRUE(WriteCollisionMesh(grid, polygons, BucketCollisionPolygons(grid, polygons, 0.5f),
                                 &image, &error))
      << error;
  return image.bytes;
}

/// A data folder dir/data: the built data with the fixture as fld.bin's collision mesh.
bool MakeFixtureData(const std::string& dir) {
  const std::string from = KULO01_TEST_DATA_DIR;
  const std::string to = dir + "/data";
  if (mkdir(to.c_str(), 0755) != 0) return false;
  for (const char* name : {"ball.bin", "common.bin", "ascii8.tximlz"}) {
    const std::string bytes = ReadFile(from + "/" + name);
    if (bytes.empty()) return false;
    WriteFile(to + "/" + name, bytes);
  }
  const std::string field = ReadFile(from + "/fld.bin");
  Extent e = {reinterpret_cast<uint8_t*>(const_cast<char*>(field.data())),
              static_cast<int32_t>(field.size())};
  const int32_t count = ContainerCount(e);
  if (count < 4) return false;
  std::vector<Bytes> entries;
  for (int32_t i = 0; i < count; ++i) entries.push_back(ContainerEntryBytes(field, i));
  entries[2] = FixtureCollisionMesh();
  WriteBytes(to + "/fld.bin", WriteContainer(entries));
  return true;
}

class SimRunTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    ASSERT_TRUE(MakeFixtureData(dir)) << "cannot make the fixture from " << KULO01_TEST_DATA_DIR;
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
