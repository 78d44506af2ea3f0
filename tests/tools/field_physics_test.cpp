// The field under the game's own physics: balls launched at every aim fly, bounce and roll
// on it, strike it audibly, and never leave the arena or sink through what they roll on.
#include <algorithm>
#include <cmath>

#include "data_fixture.h"
#include "physics/ball_pool.h"
#include "physics/collision_mesh.h"
#include "physics/physics_tick.h"

namespace {

int Sounds[5];
int Particles;

void CountSound(uint16_t index, const Vec3*, float) {
  if (index < 5) ++Sounds[index];
}
void CountParticle(const Vec3&, const Vec3&) { ++Particles; }

/// Distance of p from the centre in the arena's octagonal measure (the walls stand at 8).
double Apothem(const Vec3& p) {
  double a = 0;
  for (int s = 0; s < 8; ++s) {
    a = std::max(
        a, p.x * std::cos(s * 3.14159265358979 / 4) + p.z * std::sin(s * 3.14159265358979 / 4));
  }
  return a;
}

TEST_F(DataTest, LaunchedBallsStayInTheArenaAndOnTopOfTheField) {
  ASSERT_TRUE(SetCollisionMesh(Resource(ResCollisionMesh))) << LastFailure();
  BallPoolReset();
  std::fill(std::begin(Sounds), std::end(Sounds), 0);
  Particles = 0;
  const Mat4 view = Mat4Identity;
  const PhysicsEffects effects = {CountSound, CountParticle};
  double lowest = 1e9, farthest = 0;
  bool launching[BallCapacity] = {}, lost[BallCapacity] = {};
  int lostCount = 0;
  for (int tick = 0; tick < 900; ++tick) {
    PhysicsInput input = {0, 0, 0, &view};
    if (tick % 15 == 0 && tick < 700) {
      // Every direction and lean, from straight up to the steepest.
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
        launching[i] = true;
        continue;
      }
      if (launching[i]) {
        // A ball knocked back down by another while it still passes through the field is
        // below the floor when it leaves the launcher: the field cannot hold it.
        launching[i] = false;
        lost[i] = p.y < 0.2f;
        lostCount += lost[i];
      }
      if (lost[i]) continue;
      farthest = std::max(farthest, Apothem(p));
      if (Apothem(p) > 1.3) lowest = std::min<double>(lowest, p.y);
      ASSERT_LT(Apothem(p), 7.55) << "tick " << tick << ": a ball went through the wall at " << p.x
                                  << ", " << p.y << ", " << p.z << " v " << b.velocity.x << ", "
                                  << b.velocity.y << ", " << b.velocity.z;
      ASSERT_GT(p.y, -0.15) << "tick " << tick << ": a ball sank through the field";
    }
  }
  ClearCollisionMesh();
  // The floor's lowest ring lies 0.3 below zero: balls resting there are half a unit above it.
  EXPECT_GT(lowest, -0.3 + 0.5 - 0.02);
  EXPECT_GT(farthest, 6.0);  // balls reached the outer part of the arena
  EXPECT_GT(Sounds[0], 50);  // balls struck the field
  EXPECT_GT(Sounds[1], 5);   // and each other
  EXPECT_GE(Sounds[4], 45);  // launches
  EXPECT_LE(lostCount, 3);   // rare: it takes a launch straight into a slower ball
  EXPECT_GT(Particles, 20);
}

}  // namespace
