// Speed of the physics tick: 16 balls bouncing in a small walled arena with a block.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "physics/ball_pool.h"
#include "physics/collision_mesh.h"
#include "physics/physics_tick.h"

namespace {

// A point p of the plane satisfies dot(normal, p) + dist = 0: the wall at x = 6 has normal -x and
// dist 6, giving -6 + 6 = 0. Normal and dist must be changed together with the corners.
struct Quad {
  Vec3 normal;
  float dist;
  Vec3 v[4];
};

void Put32(std::vector<uint8_t>& b, size_t at, const void* value) { std::memcpy(&b[at], value, 4); }

/// The arena's block: 8 x 8 cells of 2 units over -8..8, every quad listed in every cell its
/// x-z bounds touch (little-endian host assumed, as on every machine we build for).
std::vector<uint8_t> ArenaBlock() {
  const float f = -1, top = 3;
  // The floor and four walls with normals facing inward, then the block's top at 0.5 and its faces
  // at x = 2 and x = 3.
  const std::vector<Quad> quads = {
      {{0, 1, 0}, 1, {{-6, f, -6}, {-6, f, 6}, {6, f, 6}, {6, f, -6}}},
      {{-1, 0, 0}, 6, {{6, f, -6}, {6, top, -6}, {6, top, 6}, {6, f, 6}}},
      {{1, 0, 0}, 6, {{-6, f, -6}, {-6, top, -6}, {-6, top, 6}, {-6, f, 6}}},
      {{0, 0, -1}, 6, {{-6, f, 6}, {-6, top, 6}, {6, top, 6}, {6, f, 6}}},
      {{0, 0, 1}, 6, {{-6, f, -6}, {-6, top, -6}, {6, top, -6}, {6, f, -6}}},
      {{0, 1, 0}, -0.5f, {{2, 0.5f, 2}, {2, 0.5f, 3}, {3, 0.5f, 3}, {3, 0.5f, 2}}},
      {{-1, 0, 0}, 2, {{2, f, 2}, {2, 0.5f, 2}, {2, 0.5f, 3}, {2, f, 3}}},
      {{1, 0, 0}, -3, {{3, f, 2}, {3, 0.5f, 2}, {3, 0.5f, 3}, {3, f, 3}}},
  };
  const uint32_t n = 8;
  std::vector<std::vector<uint32_t>> cells(n * n);
  for (uint32_t q = 0; q < quads.size(); ++q) {
    float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
    for (const Vec3& v : quads[q].v) {
      x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), z0 = std::min(z0, v.z),
      z1 = std::max(z1, v.z);
    }
    for (uint32_t z = 0; z < n; ++z) {
      for (uint32_t x = 0; x < n; ++x) {
        const float cx = -8.0f + 2.0f * x, cz = -8.0f + 2.0f * z;
        // The comparisons include the edges, so a quad on a cell border is listed on both sides.
        // The block's top spans 2..3 in x and z and touches columns and rows 4 (0..2) and 5
        // (2..4), so four cells list it.
        if (x1 >= cx && x0 <= cx + 2 && z1 >= cz && z0 <= cz + 2) cells[z * n + x].push_back(q);
      }
    }
  }
  // The cell table follows the 32-byte header, the lists start at 32 + 8 * 64 = 544, and the
  // polygon records come after the last list, so their start depends on the number of list
  // entries.
  size_t lists = 32 + 8 * n * n, polygons = lists;
  for (const auto& c : cells) polygons += 4 * c.size();
  std::vector<uint8_t> b(polygons + quads.size() * (16 + 64), 0);
  const uint32_t table = 32, columns = n;
  const float origin = -8, size = 2;
  Put32(b, 0, &table);
  Put32(b, 8, &columns);
  Put32(b, 12, &columns);
  Put32(b, 16, &origin);
  Put32(b, 20, &origin);
  Put32(b, 24, &size);
  Put32(b, 28, &size);
  size_t at = lists;
  for (size_t c = 0; c < cells.size(); ++c) {
    const uint32_t list = static_cast<uint32_t>(at);
    const uint16_t count = static_cast<uint16_t>(cells[c].size());
    Put32(b, 32 + 8 * c, &list);
    std::memcpy(&b[32 + 8 * c + 4], &count, 2);
    for (uint32_t q : cells[c]) {
      // Offsets count from the start of the block. A quad listed in several cells has one record
      // of 80 bytes that they share.
      const uint32_t record = static_cast<uint32_t>(polygons + q * (16 + 64));
      Put32(b, at, &record);
      at += 4;
    }
  }
  for (size_t q = 0; q < quads.size(); ++q) {
    const size_t r = polygons + q * (16 + 64);
    std::memcpy(&b[r], &quads[q].normal, 12);
    Put32(b, r + 12, &quads[q].dist);
    const uint16_t four = 4;
    // Each corner has 16 bytes but fills 12. The corner count sits at 30, in the spare bytes
    // 28..31 of the first corner, so the copies below leave it intact.
    std::memcpy(&b[r + 30], &four, 2);
    for (int i = 0; i < 4; ++i) std::memcpy(&b[r + 16 + 16 * i], &quads[q].v[i], 12);
  }
  return b;
}

void PhysicsTick16Balls(benchmark::State& state) {
  std::vector<uint8_t> block = ArenaBlock();
  if (!SetCollisionMesh(Extent{block.data(), static_cast<int32_t>(block.size())})) {
    state.SkipWithError("arena mesh refused");
    return;
  }
  const Mat4 view = Mat4Identity;
  const PhysicsEffects none = {nullptr, nullptr};
  BallPoolReset();
  // Fill the pool with balls fanned out from the launcher, and let them fly and settle a bit.
  for (int tick = 0; tick < 16 * 6 + 30; ++tick) {
    // The periods 7 and 5 share no factor with the launch period 6, so successive launches aim
    // differently: tick 6 gives x = 0.45 and y = -0.225.
    const float x = 0.45f * static_cast<float>((tick % 7) - 3) / 3.0f;
    const float y = 0.45f * static_cast<float>((tick % 5) - 2) / 2.0f;
    // The button is down for one tick in six, which makes 21 separate presses in the 126 ticks.
    PhysicsTick(true, PhysicsInput{tick % 6 == 0 ? LaunchButton : 0u, x, y, &view}, none);
  }
  const BallPool start = Balls;
  int active = 0;
  // Counts the balls really in play at the start of each measured tick, reported as a counter
  // beside the time.
  for (const Ball& b : Balls.balls) active += BallIsActive(b) ? 1 : 0;
  for (auto _ : state) {
    // Every pass ticks the same saved state; otherwise the balls would move on and the work would
    // change with the iteration count. The copy is timed.
    Balls = start;
    PhysicsTick(true, PhysicsInput{0, 0.2f, 0.1f, &view}, none);
    benchmark::DoNotOptimize(Balls);
  }
  state.counters["balls"] = active;
  // Cleared while block still holds the bytes the mesh was set from.
  ClearCollisionMesh();
}
BENCHMARK(PhysicsTick16Balls);

}  // namespace

BENCHMARK_MAIN();
