// Start-up to the first frame: the game from the start of its process to its first frame
// shown and finished (SDL's offscreen driver, 640 x 480, the built data), against its anchor
// in the same run: a bare SDL and GL program from its start to a window cleared and shown.
// Both run as fresh processes of this program, alternately, timed from their spawn to the
// moment they report their frame finished; the counters are medians.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "app/main_loop.h"
#include "bench_stats.h"
#include "graphics/d3d_context.h"
#include "platform/sdl/frame_capture.h"
#include "platform/sdl/testing/sdl_testing.h"
#include "resource/archives.h"

extern char** environ;

namespace {

constexpr const char* ChildOption = "--start-up-child";

/// The game's start-up and first frame, in the child process.
int StartGame() {
  SetDataFolder(KULO01_BENCH_DATA_DIR);
  CD3DContext* context = GetD3DContext();
  context->Width = context->WindowedWidth = 640;
  context->Height = context->WindowedHeight = 480;
  if (!AppStart()) return 1;
  AppRunTick();
  AppDrawFrame();
  PlatformFinishFrame();
  return 0;
}

/// The monotonic clock in seconds, the same in every process.
double Now() {
  timespec t = {};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

/// Seconds from the spawn of a child process to the moment it reports its start-up done (it
/// writes the clock then on its standard output); negative when it fails.
double TimedChild(const char* what) {
  int out[2];
  if (pipe(out) != 0) return -1;
  char self[] = "/proc/self/exe";
  char option[64], kind[16];
  std::strncpy(option, ChildOption, sizeof option - 1);
  option[sizeof option - 1] = 0;
  std::strncpy(kind, what, sizeof kind - 1);
  kind[sizeof kind - 1] = 0;
  char* argv[] = {self, option, kind, nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const double start = Now();
  pid_t pid = 0;
  const bool spawned = posix_spawn(&pid, self, &actions, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  char text[64] = {};
  ssize_t n = spawned ? read(out[0], text, sizeof text - 1) : -1;
  close(out[0]);
  int status = 0;
  if (!spawned || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0 || n <= 0)
    return -1;
  return std::strtod(text, nullptr) - start;
}

void BM_StartUpToFirstFrame(benchmark::State& state) {
  std::vector<double> game, bare;
  for (auto _ : state) {
    const double g = TimedChild("game"), b = TimedChild("bare");
    if (g < 0 || b < 0) {
      state.SkipWithError("a start-up failed");
      return;
    }
    game.push_back(g);
    bare.push_back(b);
    state.SetIterationTime(g);
  }
  state.counters["game_ms"] = 1e3 * Median(game);
  state.counters["anchor_ms"] = 1e3 * Median(bare);
  state.counters["x_anchor"] = Median(game) / Median(bare);
}
BENCHMARK(BM_StartUpToFirstFrame)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("ALSOFT_DRIVERS", "null", 1);
  if (argc == 3 && std::strcmp(argv[1], ChildOption) == 0) {
    const int status = std::strcmp(argv[2], "game") == 0 ? StartGame()
                       : SdlBareWindowFrame(640, 480)    ? 0
                                                         : 1;
    // The start-up is done; the end of the process is not part of it.
    std::printf("%.9f\n", Now());
    std::fflush(stdout);
    _exit(status);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
