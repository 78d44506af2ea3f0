// The ball pool: the seeded spin of a launch, kinds, the last tick of a life, and resetting.
#include "physics/ball_pool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

TEST(BallPool, LaunchSpinComesFromTheSeededSourceInOrder) {
  SetBallRandomState(1);
  Ball b = {};
  BallLaunch(&b, {1, 2, 3}, {0, 0.2f, 0}, 7);
  EXPECT_EQ(b.flags, BallActive | BallLaunching);
  EXPECT_EQ(b.kind, 0);  // out of range
  EXPECT_EQ(b.life, 240);
  EXPECT_EQ(b.radius, 0.5f);
  EXPECT_EQ(b.world.m[3][0], 1.0f);
  EXPECT_EQ(b.world.m[3][2], 3.0f);
  EXPECT_EQ(b.world.m[0][0], 1.0f);
  // The first four draws from state 1 are 41, 18467, 6334 and 26500: low bytes 41, 35, 190, 132.
  const double ax = 41 * 0.0078431377f - 1.0, ay = 35 * 0.0078431377f - 1.0,
               az = 190 * 0.0078431377f - 1.0;
  // The scaling takes a byte from 0..255 to -1..1, so the axis is about (-0.678, -0.725, 0.490)
  // and must be normalised before it enters the quaternion.
  const double len = std::sqrt(ax * ax + ay * ay + az * az);
  // The fourth byte sets the angle on a scale of 0 to 0.4 radians: 132 gives about 0.207, and the
  // quaternion uses half of that.
  const double half = 132 * 0.0015686274f / 2.0;
  EXPECT_NEAR(b.spin.x, ax / len * std::sin(half), 1e-7);
  EXPECT_NEAR(b.spin.y, ay / len * std::sin(half), 1e-7);
  EXPECT_NEAR(b.spin.z, az / len * std::sin(half), 1e-7);
  EXPECT_NEAR(b.spin.w, std::cos(half), 1e-7);
  EXPECT_EQ(BallRandomDraw(), 19169u);  // the fifth draw: four were used

  BallLaunch(&b, {0, 0, 0}, {0, 0, 0}, -1);
  EXPECT_EQ(b.kind, 0);
  // Kind 4 is kept while 7 fell back to 0, so the range check does not simply zero its input.
  BallLaunch(&b, {0, 0, 0}, {0, 0, 0}, 4);
  EXPECT_EQ(b.kind, 4);
}

TEST(BallPool, TheLastUpdateFreesTheBallAndTouchesNothingElse) {
  Ball b = {};
  BallLaunch(&b, {0, 5, 0}, {0.1f, 0, 0}, 2);
  b.life = 1;
  // Copied after life is set, so the bytewise comparisons below see only what the update changes.
  const Ball before = b;
  BallUpdate(&b);
  EXPECT_EQ(b.flags, 0u);
  EXPECT_EQ(b.life, 0);
  EXPECT_EQ(std::memcmp(&b.velocity, &before.velocity, sizeof b.velocity), 0);
  EXPECT_EQ(std::memcmp(&b.world, &before.world, sizeof b.world), 0);
  EXPECT_EQ(std::memcmp(&b.spin, &before.spin, sizeof b.spin), 0);
}

TEST(BallPool, TheLauncherFlagClearsOnceTheBallIsWhollyOutside) {
  // Both limits are strict and either one suffices: y above 1.5 or z above 0.5 clears the flag.
  // Being at x = 1 or x = -1 does not.
  struct Case {
    Vec3 position;
    bool launching;
  } cases[] = {{{0, 1.5f, 0}, true},  {{0, 1.5001f, 0}, false},  {{1, 0.5f, -1}, true},
               {{-1, 1, 0.5f}, true}, {{-1, 1, 0.5001f}, false}, {{0, 0, 0}, true}};
  for (const Case& k : cases) {
    Ball b = {};
    BallLaunch(&b, k.position, {0, 0, 0}, 0);
    BallUpdate(&b);
    EXPECT_EQ((b.flags & BallLaunching) != 0, k.launching) << k.position.x << " " << k.position.y;
    EXPECT_EQ(b.world.m[3][1], k.position.y);  // the update never moves the ball
  }
}

TEST(BallPool, ResetFreesEveryRecordAndRestartsTheKinds) {
  // Every record is made live and moved off the origin first, or a reset that did nothing could
  // pass on a fresh pool.
  for (Ball& b : Balls.balls) BallLaunch(&b, {1, 1, 1}, {0, 0, 0}, 3);
  Balls.nextKind = 3;
  LauncherMatrices[0].m[1][0] = 0.5f;
  LauncherMatrices[2].m[3][0] = 4.0f;
  BallPoolReset();
  EXPECT_EQ(Balls.nextKind, 0);
  for (const Ball& b : Balls.balls) {
    EXPECT_EQ(b.flags, 0u);
    EXPECT_EQ(std::memcmp(&b.world, &Mat4Identity, sizeof b.world), 0);
  }
  for (const Mat4& m : LauncherMatrices) EXPECT_EQ(std::memcmp(&m, &Mat4Identity, sizeof m), 0);
}

}  // namespace
