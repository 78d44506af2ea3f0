// The launcher aim: lean from the cursor's distance, heading through the given view, no twist.
#include "physics/launcher.h"

#include <gtest/gtest.h>

#include <cmath>

#include "math/matrix.h"
#include "physics/ball_pool.h"

namespace {

/// A camera view from eye towards the origin (left-handed, as the camera builds it).
Mat4 ViewFrom(Vec3 eye) {
  Mat4 v;
  const Vec3 origin = {0, 0, 0}, up = {0, 1, 0};
  MatrixLookAt(&v, &origin, &eye, &up);
  return v;
}

TEST(Launcher, CursorAtTheCentreGivesIdentity) {
  BallPoolReset();
  const Mat4 view = ViewFrom({3, 10, 5});
  LauncherAim(0.0f, 0.0f, &view);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(LauncherMatrices[0].m[r][c], r == c ? 1.0f : 0.0f);
  }
  const Vec3 up = LauncherUpAxis();
  EXPECT_EQ(up.x, 0.0f);
  EXPECT_EQ(up.y, 1.0f);
  EXPECT_EQ(up.z, 0.0f);
}

TEST(Launcher, LeanIsLimitedAndTheFrameNeverTwists) {
  BallPoolReset();
  const Mat4 view = ViewFrom({0, 10, 5});
  // Around the centre at several distances, the corner included.
  for (int step = 0; step < 16; ++step) {
    for (float reach : {0.2f, 0.5f, 1.0f, 1.4142135f}) {
      const double a = step * 0.39269908;
      const float x = static_cast<float>(reach * std::cos(a));
      const float y = static_cast<float>(reach * std::sin(a));
      LauncherAim(x, y, &view);
      const Mat4& l = LauncherMatrices[0];
      const double lean = std::acos(static_cast<double>(l.m[1][1]));
      EXPECT_NEAR(lean, std::min(reach, 0.5f), 1e-6) << x << " " << y;
      EXPECT_EQ(l.m[0][2], 0.0f);  // row 0 in the x-y plane
      EXPECT_EQ(l.m[0][3], 0.0f);
      EXPECT_EQ(l.m[1][3], 0.0f);
      EXPECT_EQ(l.m[2][3], 0.0f);
      EXPECT_EQ(l.m[3][0], 0.0f);
      EXPECT_EQ(l.m[3][3], 1.0f);
      const double d01 =
          static_cast<double>(l.m[0][0]) * l.m[1][0] + static_cast<double>(l.m[0][1]) * l.m[1][1];
      EXPECT_NEAR(d01, 0.0, 1e-6);
    }
  }
  LauncherAim(1.0f, 1.0f, &view);  // the corner
  EXPECT_EQ(LauncherUpAxis().y, std::cos(0.5f));
}

TEST(Launcher, LeansTowardsTheCursorAsTheCameraSeesIt) {
  BallPoolReset();
  // Camera at +z looking towards -z: in this left-handed world screen right is world -x.
  const Mat4 south = ViewFrom({0, 10, 5});
  LauncherAim(0.25f, 0.0f, &south);
  EXPECT_LT(LauncherUpAxis().x, -0.2f);
  EXPECT_NEAR(LauncherUpAxis().z, 0.0f, 1e-6);
  LauncherAim(0.0f, -0.25f, &south);  // cursor up the screen: away from the camera
  EXPECT_LT(LauncherUpAxis().z, -0.2f);

  // Camera at +x looking towards -x: screen right is world +z.
  const Mat4 east = ViewFrom({5, 10, 0});
  LauncherAim(0.25f, 0.0f, &east);
  EXPECT_GT(LauncherUpAxis().z, 0.2f);
  EXPECT_NEAR(LauncherUpAxis().x, 0.0f, 1e-6);

  // No view: all zero, the heading is atan2(0, 0) = 0, towards +z.
  LauncherAim(0.25f, 0.0f, nullptr);
  EXPECT_NEAR(LauncherUpAxis().z, std::sin(0.25), 1e-6);
}

}  // namespace
