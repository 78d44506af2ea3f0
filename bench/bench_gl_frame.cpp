// Cost of a whole frame of the game at 640 x 480 on the real backend's OpenGL device (SDL's
// offscreen driver, Mesa's software renderer), against its anchor measured in the same run: an
// empty frame (clear and present) on the same device. Runs of ten frames of each kind
// alternate, so that a frame follows one of its own kind as in the game; each is finished
// before the next starts, and the counters are medians of the process CPU time
// (the renderer's own threads included) and of the wall time, and the mean allocations per
// frame and per tick of the game's own ticks between the frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "allocation_count.h"
#include "app/game.h"
#include "app/main_loop.h"
#include "bench_stats.h"
#include "graphics/d3d_context.h"
#include "overlay/menu.h"
#include "platform/sdl/frame_capture.h"
#include "platform/sdl/testing/sdl_testing.h"
#include "profiler/profiler.h"
#include "resource/archives.h"
#include "scene/particles.h"
#include "sound/sound_system.h"

namespace {

double ProcessSeconds() {
  timespec t = {};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double ThreadSeconds() {
  timespec t = {};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double WallSeconds() {
  timespec t = {};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

/// The game started once on the offscreen driver, silent.
bool Started() {
  static int started = -1;
  if (started < 0) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    SetDataFolder(KULO01_BENCH_DATA_DIR);
    // A 640 x 480 window, whatever the offscreen desktop's size.
    CD3DContext* context = GetD3DContext();
    context->Width = context->WindowedWidth = 640;
    context->Height = context->WindowedHeight = 480;
    started = AppStart() ? 1 : 0;
  }
  return started == 1;
}

void Pump() {
  Message message = {};
  while (PlatformPeekMessage(&message)) {
    if (message.kind != MessageKind::Quit) PlatformDispatchMessage(&message);
  }
}

/// Frames of one kind drawn one after the other.
constexpr int64_t RunLength = 10;

/// What the scene of a frame holds.
enum class Scene { Still, Full, Paused };

/// One tick of the game for the scene: in the full scene a click every 15 ticks keeps all 16
/// balls in play and the particles are topped up to all 32.
/// Returns the allocations of the tick itself (the game's tick and the sound update).
uint64_t Step(Scene scene, int64_t tick) {
  if (scene == Scene::Full && tick % 15 == 0) {
    SdlSimulateButton(SimulatedButton::Left, true, 200 + static_cast<int>(tick % 90), 150);
    SdlSimulateButton(SimulatedButton::Left, false, 200 + static_cast<int>(tick % 90), 150);
  }
  Pump();
  const uint64_t before = AllocationsSoFar();
  AppRunTick();
  GetSoundSystem()->Update();
  const uint64_t allocations = AllocationsSoFar() - before;
  if (scene == Scene::Full) {
    for (int i = 0; i < ParticleCapacity; ++i) {
      const Vec3 at = {static_cast<float>(i % 8) - 4.0f, 1.0f + static_cast<float>(i / 8), 0};
      const Vec3 drift = {0.01f, 0.02f, 0};
      if (!EmitParticle(&at, &drift, 0)) break;
    }
  }
  return allocations;
}

/// Sets the game up for a scene: a fresh start of play, then enough ticks for it to fill.
void Prepare(Scene scene) {
  CGame* game = GetGame();
  game->Reset();
  InGameMenuClose();
  for (int64_t tick = 0; tick < 300; ++tick) Step(scene, tick);
  if (scene == Scene::Full) InGameMenuOpen();
  if (scene == Scene::Paused) {
    game->RequestRun(1);
    Step(scene, 0);
  }
}

/// A frame as the main loop draws it, finished.
void DrawFrame() {
  AppDrawFrame();
  PlatformFinishFrame();
}

/// The anchor: clear and present on the same device, finished.
void DrawEmptyFrame() {
  CD3DContext* context = GetD3DContext();
  context->SetViewport(nullptr);
  PlatformClear(context->Device, ClearTarget | ClearZBuffer | ClearStencil, 0x00000080u, 1.0f, 0);
  context->Present();
  PlatformFinishFrame();
}

void Frames(benchmark::State& state, Scene scene) {
  if (!Started()) {
    state.SkipWithError("the game does not start on the offscreen driver");
    return;
  }
  Prepare(scene);
  // The first frames make the renderer's shaders and the device's buffers: not counted.
  int64_t tick = 1000;
  for (int i = 0; i < 10; ++i) {
    Step(scene, tick++);
    DrawFrame();
    DrawEmptyFrame();
  }
  std::vector<double> cpu, wall, own, emptyCpu, emptyWall;
  uint64_t frameAllocations = 0, emptyAllocations = 0, tickAllocations = 0;
  int64_t iteration = 0;
  for (auto _ : state) {
    const bool game = (iteration++ / RunLength) % 2 == 0;
    if (game) tickAllocations += Step(scene, tick++);
    const double c = ProcessSeconds(), w = WallSeconds(), t = ThreadSeconds();
    const uint64_t a = AllocationsSoFar();
    if (game) {
      DrawFrame();
    } else {
      DrawEmptyFrame();
    }
    const uint64_t made = AllocationsSoFar() - a;
    (game ? frameAllocations : emptyAllocations) += made;
    (game ? cpu : emptyCpu).push_back(ProcessSeconds() - c);
    (game ? wall : emptyWall).push_back(WallSeconds() - w);
    if (game) own.push_back(ThreadSeconds() - t);
    state.SetIterationTime(WallSeconds() - w);
  }
  if (AllocationsCounted() && !cpu.empty()) {
    const double frames = static_cast<double>(cpu.size());
    state.counters["allocs_per_frame"] = static_cast<double>(frameAllocations) / frames;
    state.counters["anchor_allocs_per_frame"] =
        static_cast<double>(emptyAllocations) / static_cast<double>(emptyCpu.size());
    state.counters["allocs_per_tick"] = static_cast<double>(tickAllocations) / frames;
  }
  const double frame = Median(cpu), empty = Median(emptyCpu);
  state.counters["cpu_ms"] = 1e3 * frame;
  state.counters["wall_ms"] = 1e3 * Median(wall);
  state.counters["main_thread_ms"] = 1e3 * Median(own);
  state.counters["anchor_cpu_ms"] = 1e3 * empty;
  state.counters["anchor_wall_ms"] = 1e3 * Median(emptyWall);
  state.counters["x_anchor"] = empty > 0 ? frame / empty : 0;
}

void BM_FrameNothingMoving(benchmark::State& state) { Frames(state, Scene::Still); }
BENCHMARK(BM_FrameNothingMoving)->UseManualTime()->Iterations(400)->Unit(benchmark::kMillisecond);

void BM_FrameFull(benchmark::State& state) { Frames(state, Scene::Full); }
BENCHMARK(BM_FrameFull)->UseManualTime()->Iterations(400)->Unit(benchmark::kMillisecond);

void BM_FramePaused(benchmark::State& state) { Frames(state, Scene::Paused); }
BENCHMARK(BM_FramePaused)->UseManualTime()->Iterations(400)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
