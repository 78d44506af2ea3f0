// The camera: its fixed projection, the orbit and zoom by the held keys with their limits,
// the view it rebuilds every tick, and the hand-over of its matrices to its context.
#include "camera/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "graphics/graphics_fixture.h"
#include "input/input_bits.h"

namespace {

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    camera->Attach(nullptr);
    camera->SetTarget(&DefaultTarget);
  }
  /// Holds the keys of input for n ticks.
  void Hold(uint32_t input, int n) {
    for (int i = 0; i < n; ++i) camera->Update(input);
  }
  double Distance() const {
    const Vec3& e = camera->Eye;
    return std::sqrt(static_cast<double>(e.x) * e.x + static_cast<double>(e.y) * e.y +
                     static_cast<double>(e.z) * e.z);
  }
  /// Y.y: the cosine of the angle at which the view looks down.
  float UpY() const { return camera->View.m[1][1]; }
  CCamera own;
  CCamera* camera = &own;
};

bool SameMatrix(const Mat4& a, const Mat4& b) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (a.m[r][c] != b.m[r][c]) return false;
  return true;
}

TEST_F(CameraTest, StartsAboveTheFieldLookingAtTheOrigin) {
  camera->Update(0);
  const Mat4& p = camera->Projection;
  EXPECT_EQ(p.m[0][0], 2.0f);
  EXPECT_EQ(p.m[1][1], 2.7272727f);
  EXPECT_EQ(p.m[2][2], 1.001001f);
  EXPECT_EQ(p.m[2][3], 1.0f);
  EXPECT_EQ(p.m[3][2], -1.001001f);
  EXPECT_EQ(p.m[3][3], 0.0f);

  const Mat4& v = camera->View;
  // Columns: right (-1, 0, 0), up (0, 1, -2)/sqrt 5, forward (0, -2, -1)/sqrt 5.
  const double s5 = std::sqrt(5.0);
  const double expected[4][4] = {{-1, 0, 0, 0},
                                 {0, 1 / s5, -2 / s5, 0},
                                 {0, -2 / s5, -1 / s5, 0},
                                 {0, 0, std::sqrt(125.0), 1}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(v.m[r][c], expected[r][c], 1e-6) << r << c;
}

TEST_F(CameraTest, NoKeysKeepTheEyeAndRebuildTheSameView) {
  camera->Update(0);
  const Vec3 eye = camera->Eye;
  const Mat4 view = camera->View;
  Hold(0, 10);
  EXPECT_EQ(camera->Eye.x, eye.x);
  EXPECT_EQ(camera->Eye.y, eye.y);
  EXPECT_EQ(camera->Eye.z, eye.z);
  EXPECT_TRUE(SameMatrix(camera->View, view));
}

TEST_F(CameraTest, ControlBlocksEveryMoveAlsoWithShift) {
  const uint32_t arrows[] = {InputUp,    InputDown,           InputLeft,
                             InputRight, InputUp | InputLeft, InputDown | InputRight};
  for (uint32_t modifiers :
       {static_cast<uint32_t>(InputControl), static_cast<uint32_t>(InputControl | InputShift)}) {
    for (uint32_t keys : arrows) {
      SetUp();
      Hold(modifiers | keys, 20);
      EXPECT_EQ(camera->Eye.x, 0.0f) << modifiers << " " << keys;
      EXPECT_EQ(camera->Eye.y, 10.0f) << modifiers << " " << keys;
      EXPECT_EQ(camera->Eye.z, 5.0f) << modifiers << " " << keys;
    }
  }
}

TEST_F(CameraTest, OpposedKeysCancel) {
  // Up and Down cancel only between the limits, which the start (Y.y = 0.447) is.
  for (uint32_t keys : {static_cast<uint32_t>(InputLeft | InputRight),
                        static_cast<uint32_t>(InputUp | InputDown)}) {
    SetUp();
    Hold(keys, 50);
    EXPECT_NEAR(camera->Eye.x, 0.0f, 1e-5) << keys;
    EXPECT_NEAR(camera->Eye.y, 10.0f, 1e-5) << keys;
    EXPECT_NEAR(camera->Eye.z, 5.0f, 1e-5) << keys;
  }
}

TEST_F(CameraTest, OrbitStopsAtTheViewingAngleLimits) {
  // Up raises the camera until Y.y is at most 0.35 and then it stays; one step may pass.
  camera->Update(0);
  int ticks = 0;
  while (UpY() > 0.35f && ticks < 1000) {
    camera->Update(InputUp);
    ++ticks;
  }
  ASSERT_LT(ticks, 1000);
  EXPECT_GT(UpY(), 0.33f);
  const Vec3 top = camera->Eye;
  Hold(InputUp, 50);
  EXPECT_EQ(camera->Eye.y, top.y) << "no rise beyond the limit";
  EXPECT_EQ(camera->Eye.z, top.z);

  // Down lowers it until Y.y is at least 0.95.
  ticks = 0;
  while (UpY() < 0.95f && ticks < 1000) {
    camera->Update(InputDown);
    ++ticks;
  }
  ASSERT_LT(ticks, 1000);
  EXPECT_LT(UpY(), 0.96f);
  const Vec3 bottom = camera->Eye;
  Hold(InputDown, 50);
  EXPECT_EQ(camera->Eye.y, bottom.y) << "no fall beyond the limit";

  // Sideways orbiting is not limited by the angle and keeps about the same distance.
  const double distance = Distance();
  Hold(InputLeft, 100);
  EXPECT_NEAR(Distance(), distance, distance * 0.01);
  EXPECT_NE(camera->Eye.x, bottom.x);
}

TEST_F(CameraTest, ShiftZoomsGeometricallyAndNeverReachesTheTarget) {
  const double start = std::sqrt(125.0);
  Hold(InputShift | InputUp, 100);
  EXPECT_NEAR(Distance() / start, std::pow(0.99, 100), 1e-4);
  // The direction to the target is kept.
  EXPECT_NEAR(camera->Eye.y / camera->Eye.z, 2.0, 1e-4);
  Hold(InputShift | InputUp, 3000);
  EXPECT_GT(Distance(), 0.0);
  EXPECT_FALSE(std::isnan(camera->View.m[3][2]));

  SetUp();
  Hold(InputShift | InputDown, 100);
  EXPECT_NEAR(Distance() / start, std::pow(1.01, 100), 1e-4);
  // Shift with the side keys does nothing.
  const Vec3 eye = camera->Eye;
  Hold(InputShift | InputLeft | InputRight, 10);
  EXPECT_EQ(camera->Eye.x, eye.x);
  EXPECT_EQ(camera->Eye.z, eye.z);
}

TEST_F(CameraTest, LooksAtTheTargetsTranslationRow) {
  Mat4 target = Mat4Identity;
  target.m[3][0] = 2.0f;
  target.m[3][1] = 1.0f;
  target.m[3][2] = -3.0f;
  camera->SetTarget(&target);
  Hold(InputLeft, 5);
  // The target lies straight ahead: view-space (0, 0, distance).
  const Vec3 t = {2.0f, 1.0f, -3.0f};
  const Mat4& v = camera->View;
  double p[3];
  for (int c = 0; c < 3; ++c)
    p[c] = t.x * v.m[0][c] + t.y * v.m[1][c] + t.z * v.m[2][c] + v.m[3][c];
  EXPECT_NEAR(p[0], 0.0, 1e-5);
  EXPECT_NEAR(p[1], 0.0, 1e-5);
  EXPECT_GT(p[2], 1.0);

  camera->SetTarget(nullptr);  // none: the origin
  camera->Update(0);
  EXPECT_NEAR(camera->View.m[3][0], 0.0, 1e-5);
  EXPECT_NEAR(camera->View.m[3][1], 0.0, 1e-5);
}

using CameraApplyTest = GraphicsTest;

TEST_F(CameraApplyTest, ApplyHandsViewAndProjectionToTheContextWithOrWithoutAWorld) {
  ASSERT_TRUE(Start());
  Mat4 view = Mat4Identity;
  view.m[3][0] = 5;
  Mat4 world = Mat4Identity;
  world.m[3][1] = 2;
  CCamera camera;
  camera.Attach(ctx.get());
  camera.View = view;
  camera.Projection = Mat4Identity;
  camera.Projection.m[2][3] = 1;
  camera.Projection.m[3][3] = 0;
  HeadlessClearCalls();
  camera.Apply();
  EXPECT_EQ(0, std::memcmp(&ctx->WorldMatrix, &Mat4Identity, sizeof(Mat4)));
  EXPECT_EQ(0, std::memcmp(&ctx->WorldViewMatrix, &view, sizeof(Mat4)));
  auto t = CallsOf(DeviceCallKind::Transform);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].state, TransformView);
  EXPECT_EQ(t[0].matrix[12], 5.0f);
  EXPECT_EQ(t[1].state, TransformWorld);
  EXPECT_EQ(t[1].matrix[13], 0.0f);
  EXPECT_EQ(t[2].state, TransformProjection);
  EXPECT_EQ(t[2].matrix[11], 1.0f);

  camera.ApplyWorld(&world);
  EXPECT_EQ(HeadlessDevice().transform[TransformWorld][13], 2.0f);
  EXPECT_EQ(ctx->WorldViewMatrix.m[3][1], 2.0f);

  camera.Attach(nullptr);  // no context: nothing is handed over
  HeadlessClearCalls();
  camera.Apply();
  EXPECT_EQ(HeadlessCallCount(), 0);
}

}  // namespace
