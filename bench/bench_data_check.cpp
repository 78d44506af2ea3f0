// Speed of the start-up check of the game's data: reading the four files and checking every
// resource as its reader reads it (the textures decoded once), on the generated data.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "app/data_check.h"
#include "platform/failure.h"
#include "platform/headless/headless.h"
#include "resource/archives.h"

namespace {

void BM_CheckGameData(benchmark::State& state) {
  HeadlessReset();
  SetDataFolder(KULO01_BENCH_DATA_DIR);
  for (auto _ : state) {
    ClearFailure();
    if (!CheckGameData()) {
      state.SkipWithError(LastFailure());
      break;
    }
  }
}
BENCHMARK(BM_CheckGameData)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
