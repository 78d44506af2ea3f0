// The real game binary (SDL2, OpenGL offscreen, OpenAL's silent driver) as a user starts it,
// under the sanitizers of the test build: damaged data is refused with one line before a
// window opens, tolerated damage plays and exits without a sanitizer report, a hang-up ends
// the game as a termination request does, and a window destroyed by another client ends it
// cleanly with one line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/damaged_data.h"
#include "test_home.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;  ///< exit status; -1 when it did not exit normally
  std::string out, err;
};

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class GameBinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kulo01-game-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    home_ = std::make_unique<TestHome>(dir_ / "user");
    // A settings file of the test's own, so that the game has no first-run line to say.
    ASSERT_TRUE(home_->WriteSettings("# none yet\n"));
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }

  /// Starts argv in folder with a home of its own (home_) and the environment with extra
  /// applied ("NAME=value" sets, a bare "NAME" removes); after signalAfter seconds (when not 0)
  /// sends sig; waits for the end.
  Outcome Start(const std::vector<std::string>& args, const fs::path& folder,
                const std::vector<std::string>& extra, int signalAfter = 0, int sig = SIGTERM) {
    const std::string out = (dir_ / "out.txt").string(), err = (dir_ / "err.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<std::string> own;
    for (char** e = environ; *e; ++e) own.emplace_back(*e);
    std::vector<std::string> env =
        MergeEnvironment(MergeEnvironment(own, home_->Environment()), extra);
    std::vector<char*> envp, argv;
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::vector<std::string> all = args;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    Outcome r;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
      if (signalAfter > 0) {
        std::this_thread::sleep_for(std::chrono::seconds(signalAfter));
        kill(pid, sig);
      }
      int wstatus = 0;
      if (waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
    }
    posix_spawn_file_actions_destroy(&actions);
    r.out = ReadText(out);
    r.err = ReadText(err);
    return r;
  }

  /// The game in folder, drawing offscreen with silent sound.
  Outcome Game(const fs::path& folder, int signalAfter = 0, int sig = SIGTERM) {
    return Start({KULO01_GAME_PATH}, folder, {"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null"},
                 signalAfter, sig);
  }

  fs::path dir_;
  std::unique_ptr<TestHome> home_;  ///< the home, settings and folders every child gets
};

TEST_F(GameBinaryTest, DamagedDataIsRefusedWithOneLineAndNoReport) {
  const std::vector<damage::Case> cases = damage::Cases();
  int n = 0;
  for (const char* name :
       {"an entry inside its own offset table", "a batch walk that runs past its entry",
        "an image wider than its decoded bytes", "a negative sound count"}) {
    for (const damage::Case& c : cases) {
      if (std::string(c.name) != name) continue;
      const fs::path folder = dir_ / ("damaged" + std::to_string(n++));
      damage::WriteDamaged(KULO01_TEST_DATA_DIR, folder / "data", c);
      Outcome r = Game(folder);
      EXPECT_EQ(r.status, 1) << c.name;
      EXPECT_TRUE(damage::IsLine(r.err, "kulo01: " + c.message)) << c.name << ": " << r.err;
    }
  }
  EXPECT_EQ(n, 4);
}

TEST_F(GameBinaryTest, ToleratedDamagePlaysAndEndsWithoutASanitizerReport) {
  int n = 0;
  for (const damage::Case& c : damage::ToleratedCases()) {
    const fs::path folder = dir_ / ("tolerated" + std::to_string(n++));
    damage::WriteDamaged(KULO01_TEST_DATA_DIR, folder / "data", c);
    // Alternately ended by a termination request and by a hang-up: both end it cleanly.
    Outcome r = Game(folder, 2, n % 2 ? SIGTERM : SIGHUP);
    EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
    EXPECT_EQ(r.err, "") << c.name;
  }
}

TEST_F(GameBinaryTest, AWindowDestroyedFromOutsideEndsTheGameWithOneLine) {
  if (std::system("command -v xvfb-run >/dev/null && command -v xdotool >/dev/null") != 0)
    GTEST_SKIP() << "needs xvfb-run and xdotool";
  fs::copy(KULO01_TEST_DATA_DIR, dir_ / "data", fs::copy_options::recursive);
  const std::string script =
      "\"$0\" 2>game.err & game=$!; "
      "for i in $(seq 1 100); do w=$(xdotool search --name '^Kulo01$' 2>/dev/null | head -1); "
      "[ -n \"$w\" ] && break; sleep 0.1; done; sleep 1; xdotool windowclose \"$w\"; "
      "wait $game; echo \"status $?\"";
  Outcome r = Start({"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 1024x768x24", "/bin/sh", "-c",
                     script, KULO01_GAME_PATH},
                    dir_, {"ALSOFT_DRIVERS=null"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "status 0\n");
  EXPECT_EQ(ReadText(dir_ / "game.err"),
            "kulo01: the window was destroyed from outside; the game ends\n");
}

// Without a display, and without the runtime folder a Wayland display needs, the game says
// what is missing in one line of its own: the libraries' complaints on the way stay unsaid.
TEST_F(GameBinaryTest, NoDisplayAndNoRuntimeFolderIsOneLine) {
  fs::copy(KULO01_TEST_DATA_DIR, dir_ / "data", fs::copy_options::recursive);
  Outcome r = Start({KULO01_GAME_PATH}, dir_,
                    {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR",
                     "KULO01_DEBUG", "ALSOFT_DRIVERS=null"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "kulo01: cannot open a window: no display (set DISPLAY, or SDL_VIDEODRIVER=offscreen "
            "to draw without one)\n");
}

// Nothing of the window system starts before it is needed: the static objects ask nothing of
// it, so that help and the version print without a display and without its complaints.
TEST_F(GameBinaryTest, HelpAndVersionTouchNoDisplay) {
  for (const char* option : {"--help", "--version"}) {
    Outcome r = Start({KULO01_GAME_PATH, option}, dir_,
                      {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"});
    EXPECT_EQ(r.status, 0) << option;
    EXPECT_EQ(r.err, "") << option;
    EXPECT_NE(r.out, "") << option;
  }
}

}  // namespace
