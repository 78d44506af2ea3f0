// Speed of the headless runner: ticks a second of a run that keeps all 16 balls in play with
// its trace written to /dev/null, against the same run without trace lines (the anchor), on
// the runner tests' fixture field (a floor between two walls) and on the game's own field.
// Runs with and without the trace alternate; the counters are medians over the runs, and the
// allocations per tick (trace line included) after each run's first second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "app/main_loop.h"
#include "app/sim/field_fixture.h"
#include "app/sim/sim_run.h"
#include "app/sim/sim_trace.h"
#include "bench_stats.h"
#include "resource/archives.h"

namespace {

constexpr int64_t RunTicks = 3000;

/// A click every 15 ticks: each ball lives 240 ticks, so from tick 240 on all 16 are in play.
const std::vector<ScriptEvent>& Clicks() {
  static std::vector<ScriptEvent> events;
  if (events.empty()) {
    std::string script;
    for (int64_t t = 0; t < RunTicks; t += 15)
      script += std::to_string(t) + " ldown\n" + std::to_string(t + 1) + " lup\n";
    std::string error;
    ParseScript(script, &events, &error);
  }
  return events;
}

/// The fixture's data folder, made once in a temporary folder.
std::string FixtureData() {
  static std::string data;
  if (data.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/kulo01_bench_XXXXXX";
    if (mkdtemp(pattern.data()) && MakeFixtureData(pattern, KULO01_BENCH_DATA_DIR))
      data = pattern + "/data";
  }
  return data;
}

/// Allocations of the ticks and trace lines of the last run, after its first second.
uint64_t RunAllocations = 0;

/// Seconds a run of RunTicks ticks from start-up takes (start-up not counted), writing its
/// trace to sink or, without one, no trace lines; negative when the game does not start or
/// a line is not written.
double TimedRun(const std::string& data, std::FILE* sink) {
  static TraceWriter writer = {};
  SetDataFolder(data.c_str());
  const SimMachine machine;  // the default 1920 x 1080 desktop and the headless modes
  SimPrepareMachine(machine);
  if (!SimStartGame(machine)) return -1;
  writer.out = sink;
  size_t next = 0;
  bool written = true;
  const auto start = std::chrono::steady_clock::now();
  uint64_t counted = 0;
  for (int64_t tick = 0; tick < RunTicks && written; ++tick) {
    if (tick == 60) counted = AllocationsSoFar();
    if (!SimRunTick(Clicks(), &next, tick)) break;
    if (sink) written = WriteTickLine(&writer, tick);
  }
  RunAllocations = AllocationsSoFar() - counted;
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  AppShutdown();
  return written ? elapsed.count() : -1;
}

void RunnerTicks(benchmark::State& state, const std::string& data) {
  std::FILE* sink = std::fopen("/dev/null", "wb");
  if (data.empty() || !sink) {
    state.SkipWithError("no data folder or no /dev/null");
    if (sink) std::fclose(sink);
    return;
  }
  std::vector<double> traced, untraced;
  uint64_t allocations = 0;
  for (auto _ : state) {
    const double with = TimedRun(data, sink);
    allocations += RunAllocations;
    const double without = TimedRun(data, nullptr);
    if (with < 0 || without < 0) {
      state.SkipWithError("the run did not start or its trace was not written");
      break;
    }
    traced.push_back(with);
    untraced.push_back(without);
    state.SetIterationTime(with);
  }
  std::fclose(sink);
  const double with = Median(traced), without = Median(untraced);
  if (with <= 0 || without <= 0) return;
  state.counters["ticks_per_s"] = static_cast<double>(RunTicks) / with;
  state.counters["anchor_ticks_per_s"] = static_cast<double>(RunTicks) / without;
  state.counters["x_anchor"] = with / without;
  if (AllocationsCounted())
    state.counters["allocs_per_tick"] =
        static_cast<double>(allocations) / static_cast<double>(traced.size() * (RunTicks - 60));
}

void BM_RunnerTicksOnTheFixtureField(benchmark::State& state) { RunnerTicks(state, FixtureData()); }
BENCHMARK(BM_RunnerTicksOnTheFixtureField)
    ->UseManualTime()
    ->Iterations(11)
    ->Unit(benchmark::kMillisecond);

void BM_RunnerTicksOnTheGameField(benchmark::State& state) {
  RunnerTicks(state, KULO01_BENCH_DATA_DIR);
}
BENCHMARK(BM_RunnerTicksOnTheGameField)
    ->UseManualTime()
    ->Iterations(11)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
