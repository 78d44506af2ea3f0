// kulo01-sim as a program: its command line and script errors, start-up failures, a golden
// trace of a scripted run on a small collision-mesh fixture, and identical bytes on two runs.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/damaged_data.h"
#include "format/archive_writer.h"
#include "format/collision_writer.h"
#include "resource/extent.h"
#include "sim_fixture.h"

namespace {

/// A file of this test's source folder, by an absolute path (the runs' folders are elsewhere).
std::string SourceFile(const char* name) {
  return (std::filesystem::absolute(KULO01_SIM_TEST_DIR) / name).string();
}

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
      {{"--every", "2"}, "kulo01-sim: --every needs --frames\n"},
      {{"--frames", "f", "--every", "0"},
       "kulo01-sim: --every: '0' is not a number of ticks (1 to 2147483647)\n"},
      {{"--size", "640", "5000"},
       "kulo01-sim: --size: '5000' is not a width and a height (1 to 4096)\n"},
      {{"--frames"}, "kulo01-sim: --frames needs a folder\n"},
      {{"--script", "/dev/zero"}, "kulo01-sim: script line 1: contains a NUL byte\n"},
      {{"--ticks", std::string(20000, '9')},  // Windows takes at most 32767 on a command line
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
  const std::string Keys =
      "UP DOWN LEFT RIGHT SHIFT CONTROL F1 F2 ESCAPE F12 RETURN SPACE PRIOR NEXT HOME END MENU F3 "
      "F11 OEM_MINUS SUBTRACT OEM_PLUS ADD M F5";
  const struct {
    std::string script;
    std::string message;
  } cases[] = {
      {"0 move 1 2\n\n# comment\n3 jump\n", "script line 4: unknown event 'jump'"},
      {"x1 ldown\n", "script line 1: bad tick 'x1'"},
      {"-1 ldown\n", "script line 1: bad tick '-1'"},
      {"99999999999999999999 ldown\n", "script line 1: bad tick '99999999999999999999'"},
      {"5\n", "script line 1: tick 5 has no event"},
      {"9223372036854775807 end\n",
       "script line 1: tick '9223372036854775807' is past the last tick a run reaches "
       "(2147483646)"},
      {"2147483647 ldown\n",
       "script line 1: tick '2147483647' is past the last tick a run reaches (2147483646)"},
      {"2 ldown\n" +
           [] {
             std::string lines;
             for (int i = 0; i < 10001; ++i) lines += "3 move 1 1\n";
             return lines;
           }(),
       "script line 10002: more than 10000 events on tick 3"},
      {"1 keydown Q\n", "script line 1: unknown key 'Q' (" + Keys + ")"},
      {"1 keyup\n", "script line 1: 'keyup' needs a key (" + Keys + ")"},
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
      {"1 size 800\n", "script line 1: 'size' needs a width and a height"},
      {"1 size 800 0\n", "script line 1: bad size '0' (a whole number from 1 to 65535)"},
      {"1 close now\n", "script line 1: unexpected 'now' after the event"},
      {"3 end\n4 ldown\n", "script line 2: nothing may follow the end line (line 1)"},
      {"desktop 800\n", "script line 1: 'desktop' needs a width and a height"},
      {"mode 800 600 12\n", "script line 1: bad depth '12' (8, 16, 24 or 32 bits per pixel)"},
      {"client 640 480 32\n", "script line 1: unexpected '32' after the client"},
      {"0 move 1 1\ndesktop 800 600\n",
       "script line 2: 'desktop' belongs to the header, before the first event"},
      {"client 640 480\nclient 800 600\n", "script line 2: a second 'client' line"},
      {[] {
         std::string modes;
         for (int i = 0; i < 65; ++i) modes += "mode 640 480 32\n";
         return modes;
       }(),
       "script line 65: more than 64 display modes"},
      // Tokens are quoted cut to 40 characters, with bytes that do not print escaped.
      {"1 keydown \x1b[2J" + std::string(100, 'K') + "\n",
       "script line 1: unknown key '\\x1b[2JKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK...' (" + Keys +
           ")"},
      {"0 ldown\n" + std::string(4097, ' ') + "\n", "script line 2: longer than 4096 bytes"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string path = dir + "/script" + std::to_string(n++) + ".txt";
    WriteFile(path, c.script);
    RunResult r = Run({"--script", path, "--data", dir + "/nowhere/data"});
    EXPECT_EQ(r.status, 2) << c.script;
    EXPECT_EQ(r.err, "kulo01-sim: " + c.message + "\n");
  }
}

TEST_F(SimTest, EndlessOrHugeScriptsAreRefusedWithoutReadingThemWhole) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a named pipe and fork";
#else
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
#endif
}

// A folder named with --data is the only place looked at: one without the four files ends the
// run at start-up with one line saying where it looked, before any trace line.
TEST_F(SimTest, HelpExplainsAndANamedFolderWithoutTheDataFailsStartUp) {
  RunResult help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: kulo01-sim"), std::string::npos);
  EXPECT_NE(help.out.find("--data DIR"), std::string::npos);

  ASSERT_TRUE(std::filesystem::create_directories(dir + "/empty/field"));
  const struct {
    std::string data;
    std::string named;
  } cases[] = {
      {dir + "/empty/field", dir + "/empty/field"},
      {dir + "/empty/field/", dir + "/empty/field"},
      {"empty/field", "empty/field"},
      {dir + "/nowhere", dir + "/nowhere"},
  };
  for (const auto& c : cases) {
    RunResult r = Run({"--data", c.data, "--ticks", "3"});
    EXPECT_EQ(r.status, 1) << c.data;
    EXPECT_EQ(r.err,
              "kulo01-sim: cannot find the game's data (ball.bin, fld.bin, common.bin, "
              "ascii8.tximlz); looked in " +
                  c.named + " (--data)\n");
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
                SourceFile("golden_script.txt"), "--trace", dir + "/" + traceName});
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

  const std::string goldenPath = SourceFile("golden_trace.jsonl");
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
  RunResult toStdout =
      Run({"--data", dir + "/data", "--ticks", "300", "--script", SourceFile("golden_script.txt")});
  EXPECT_EQ(toStdout.status, 0);
  EXPECT_TRUE(toStdout.out == a);
}

TEST_F(SimRunTest, ATraceThatCannotBeWrittenEndsTheRunAtItsFirstWrite) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a device that is always full (/dev/full)";
#endif
  // Run for as long as a run can: only stopping at the first failed write ends it soon.
  const std::vector<std::string> endless = {"--data", dir + "/data", "--ticks", "2147483647"};
  std::vector<std::string> toFile = endless;
  toFile.insert(toFile.end(), {"--trace", "/dev/full"});
  RunResult file = Run(toFile);
  EXPECT_EQ(file.status, 1);
  EXPECT_EQ(file.err, "kulo01-sim: cannot write the trace to /dev/full: No space left on device\n");
  RunResult standardOutput = RunSim(endless, dir, {}, "/dev/full");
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

TEST_F(SimRunTest, AHeaderReplaysTheMachineAndEventsResizeCloseAndEnd) {
  // The desktop sets the window (600 x 450 on 800 x 600), the modes replace the display's
  // (two 32-bit ones behind the window: three rows in the list), and the client line sets the
  // window's client area (400 x 300). The command line wins over both. Each run pauses, opens
  // the display-mode list, closes the menu and aims at the centre of the client area.
  const std::string machine =
      "desktop 800 600\nmode 800 600 32\nmode 640 480 16\nmode 1024 768 32\n";
  const struct {
    std::string header;
    std::vector<std::string> options;
    int width, height;  ///< the client area the game gets
  } cases[] = {
      {machine, {}, 600, 450},
      {machine + "client 400 300\n", {}, 400, 300},
      {machine + "client 400 300\n", {"--size", "640", "480"}, 640, 480},
      {machine, {"--desktop", "1920", "1080"}, 640, 480},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string path = dir + "/machine" + std::to_string(n++) + ".txt";
    // (100, 90) of the 640 x 480 overlay is the pause menu's "Display mode" row.
    const std::string list = "0 rdown\n1 rup\n3 move " + std::to_string(100 * c.width / 640) + " " +
                             std::to_string(90 * c.height / 480) + "\n4 ldown\n5 lup\n";
    WriteFile(path, c.header + list + "6 rdown\n7 rup\n9 move " + std::to_string(c.width / 2) +
                        " " + std::to_string(c.height / 2) + "\n");
    std::vector<std::string> args = {"--data", dir + "/data", "--ticks", "11", "--script", path};
    args.insert(args.end(), c.options.begin(), c.options.end());
    RunResult r = Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 11u) << c.header;
    EXPECT_NE(lines[10].find("\"launcher\":[0,1,0]"), std::string::npos) << c.width;
    EXPECT_NE(lines[5].find("\"rows\":3"), std::string::npos) << lines[5];
  }

  // A size event moves the centre; the end line stops the run there without --ticks; a close
  // ends it; events after the end never come.
  const std::string events = dir + "/events.txt";
  WriteFile(events, "0 size 500 400\n1 move 250 200\n3 close\n4 end\n");
  RunResult closed = Run({"--data", dir + "/data", "--script", events});
  ASSERT_EQ(closed.status, 0) << closed.err;
  std::vector<std::string> lines = Lines(closed.out);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[1].find("\"launcher\":[0,1,0]"), std::string::npos) << lines[1];
  EXPECT_EQ(lines[3], "{\"tick\":3,\"ended\":true}");
  WriteFile(events, "0 move 10 10\n30 end\n");
  RunResult ended = Run({"--data", dir + "/data", "--script", events});
  lines = Lines(ended.out);
  ASSERT_EQ(lines.size(), 31u);
  EXPECT_EQ(lines[30], "{\"tick\":30,\"ended\":true}");
  RunResult shorter = Run({"--data", dir + "/data", "--script", events, "--ticks", "5"});
  EXPECT_EQ(Lines(shorter.out).size(), 5u);
}

// The menu worked from the keys alone: Escape pauses, Down twice makes "End game" hot (the
// camera keeps still), Return picks it. Keys that only change what the player sees and hears
// (the overlays, the volume, mute) leave the trace as it is.
TEST_F(SimRunTest, TheMenuFromTheKeysEndsTheGameAndTheOverlayAndVolumeKeysChangeNoTrace) {
  const std::string menu = dir + "/menu.txt";
  WriteFile(menu,
            "0 move 320 400\n2 keydown ESCAPE\n2 keyup ESCAPE\n5 keydown DOWN\n5 keyup DOWN\n"
            "7 keydown DOWN\n7 keyup DOWN\n9 keydown RETURN\n9 keyup RETURN\n");
  RunResult r = Run({"--data", dir + "/data", "--ticks", "40", "--script", menu});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 11u) << r.out;
  EXPECT_NE(lines[4].find("\"hot\":-1"), std::string::npos) << lines[4];
  EXPECT_NE(lines[5].find("\"hot\":0"), std::string::npos) << lines[5];
  EXPECT_NE(lines[7].find("\"hot\":1"), std::string::npos) << lines[7];
  auto eye = [](const std::string& line) { return line.substr(0, line.find("\"launcher\"")); };
  EXPECT_EQ(eye(lines[4]).substr(eye(lines[4]).find("\"eye\"")),
            eye(lines[8]).substr(eye(lines[8]).find("\"eye\"")));
  EXPECT_EQ(lines[10], "{\"tick\":10,\"ended\":true}");

  const std::string plain = dir + "/plain.txt", keyed = dir + "/keyed.txt";
  const std::string start = "0 move 300 200\n10 ldown\n11 lup\n", end = "30 ldown\n31 lup\n";
  WriteFile(plain, start + end);
  WriteFile(keyed, start +
                       "12 keydown F3\n12 keyup F3\n14 keydown OEM_MINUS\n15 keyup OEM_MINUS\n"
                       "16 keydown M\n16 keyup M\n18 keydown ADD\n18 keyup ADD\n" +
                       end);
  RunResult a = Run({"--data", dir + "/data", "--ticks", "60", "--script", plain});
  RunResult b = Run({"--data", dir + "/data", "--ticks", "60", "--script", keyed});
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(a.out, b.out);
  EXPECT_NE(a.out.find("\"sounds\":[{"), std::string::npos) << "the run plays sounds";
}

}  // namespace
