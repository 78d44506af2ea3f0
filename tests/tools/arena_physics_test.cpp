// The shipped arenas under the game's own physics: balls fired at every aim stay inside the
// walls and never sink through what they roll on.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "data_fixture.h"
#include "physics/ball_pool.h"
#include "physics/collision_mesh.h"
#include "physics/physics_tick.h"

namespace {

void NoSound(uint16_t, const Vec3*, float) {}
void NoParticle(const Vec3&, const Vec3&) {}

TEST(ArenaPhysics, BallsFiredEverywhereStayInPlayOnEveryShippedArena) {
  const struct {
    const char* name;
    double reach;   // the walls' inner faces: |x| and |z| stay below this minus a radius
    double lowest;  // the lowest floor: ball centres stay a radius above it
  } arenas[] = {
      {"halfpipe", 8.0, -0.3},
      {"pillars", 8.0 / std::cos(3.14159265358979 / 32), -0.25},
      {"terraces", 8.0, -1.0},
  };
  for (const auto& arena : arenas) {
    SCOPED_TRACE(arena.name);
    HeadlessReset();
    LoadedFile file = {};
    const std::string path = (std::filesystem::path(KULO01_TEST_DATA_DIR) / "fields" /
                              (std::string(arena.name) + ".bin"))
                                 .string();
    ASSERT_NE(ReadWholeFile(path.c_str(), 16, &file), nullptr) << LastFailure();
    ASSERT_TRUE(SetCollisionMesh(ContainerEntryBounded(LoadedExtent(file), 2))) << LastFailure();
    BallPoolReset();
    const Mat4 view = Mat4Identity;
    const PhysicsEffects effects = {NoSound, NoParticle};
    bool launching[BallCapacity] = {}, lost[BallCapacity] = {};
    int lostCount = 0, launched = 0;
    double farthest = 0;
    for (int tick = 0; tick < 900; ++tick) {
      PhysicsInput input = {0, 0, 0, &view};
      if (tick % 12 == 0 && tick < 720) {
        const double a = tick * 0.61, r = 0.05 + 0.9 * std::fmod(tick * 0.137, 1.0);
        input = {LaunchButton, static_cast<float>(r * std::cos(a)),
                 static_cast<float>(r * std::sin(a)), &view};
      }
      PhysicsTick(true, input, effects);
      for (int i = 0; i < BallCapacity; ++i) {
        const Ball& b = Balls.balls[i];
        if (!BallIsActive(b)) continue;
        const Vec3 p = BallPosition(b);
        if (b.flags & BallLaunching) {
          launched += !launching[i];
          launching[i] = true;
          continue;
        }
        if (launching[i]) {
          // Knocked back down by another ball while still inside the launcher.
          launching[i] = false;
          lost[i] = p.y < 0.2f;
          lostCount += lost[i];
        }
        if (lost[i]) continue;
        farthest = std::max<double>(farthest, std::max(std::fabs(p.x), std::fabs(p.z)));
        // A ball pressed against a wall may dent into it a little (as on the octagon); one that
        // gets this far has gone through.
        ASSERT_LT(std::max(std::fabs(p.x), std::fabs(p.z)), arena.reach - 0.35)
            << "tick " << tick << ": a ball went through a wall at " << p.x << ", " << p.y << ", "
            << p.z;
        ASSERT_GT(p.y, arena.lowest + 0.5 - 0.15)
            << "tick " << tick << ": a ball sank through the floor at " << p.x << ", " << p.y
            << ", " << p.z;
      }
    }
    ClearCollisionMesh();
    FreeLoadedFile(&file);
    EXPECT_GE(launched, 40);
    EXPECT_LE(lostCount, 3);
    EXPECT_GT(farthest, 5.0);  // balls reached the outer parts
  }
}

}  // namespace
