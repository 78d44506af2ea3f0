// The frame render: the order of a frame on the recording device, the two stencil passes of
// the shadow volumes and the tint, the text, and the aiming of a ball's shadow volume.
#include "scene/frame_render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "camera/camera.h"
#include "graphics/d3d_context.h"
#include "graphics/graphics_fixture.h"
#include "platform/headless/headless_device.h"
#include "scene/ball_visuals.h"

namespace {

/// A mesh of one batch: a strip of three untransformed points, no commands, no material.
std::vector<uint8_t> TriangleMesh() {
  std::vector<uint8_t> m(80, 0);
  auto put32 = [&m](size_t at, uint32_t v) { std::memcpy(&m[at], &v, 4); };
  auto put16 = [&m](size_t at, uint16_t v) { std::memcpy(&m[at], &v, 2); };
  put32(8, 1);    // batch count
  put32(12, 16);  // first batch
  put32(16, 64);  // batch size
  put16(20, 0x002);
  put16(28, 3);  // vertices
  put16(30, 1);  // at batch + 16
  const float v[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  std::memcpy(&m[32], v, sizeof v);
  return m;
}

class FrameRenderTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    ASSERT_TRUE(Start());
    context = ctx.get();
    ASSERT_TRUE(context->Clock.SetRate(60));
    camera->Attach(context);
    camera->SetTarget(&DefaultTarget);
    camera->Update(0);
    for (Ball& b : Balls.balls) b.flags = 0;
    HeadlessClearCalls();
  }
  void TearDown() override {
    BallLook = BallVisuals{};
    for (Ball& b : Balls.balls) b.flags = 0;
    GraphicsTest::TearDown();
  }

  /// Index of the first recorded call of a kind at or after from; -1 when none.
  static int Find(DeviceCallKind kind, int from = 0) {
    for (int i = from; i < HeadlessCallCount(); ++i)
      if (HeadlessCall(i).kind == kind) return i;
    return -1;
  }
  /// The last value set for a render state before call index before.
  static int64_t StateBefore(uint32_t state, int before) {
    int64_t value = -1;
    for (int i = 0; i < before; ++i) {
      const DeviceCall& c = HeadlessCall(i);
      if (c.kind == DeviceCallKind::RenderState && c.state == state) value = c.value;
    }
    return value;
  }
  /// The x of the first vertex of a screen-space draw.
  static float FirstX(const DeviceCall& call) {
    float x;
    std::memcpy(&x, HeadlessCallVertices(call), 4);
    return x;
  }

  CD3DContext* context = nullptr;
  CCamera own;
  CCamera* camera = &own;
};

TEST_F(FrameRenderTest, LightClearSceneAndTheDefaultsAfterwards) {
  RenderFrame(context, camera);
  int light = Find(DeviceCallKind::Light);
  ASSERT_EQ(light, 0);
  const DeviceLight& l = HeadlessCall(light).light;
  EXPECT_EQ(l.type, static_cast<uint32_t>(LightPoint));
  EXPECT_EQ(l.position[0], 10.8453f);
  EXPECT_EQ(l.position[1], 11.763f);
  EXPECT_EQ(l.position[2], 3.6515f);
  EXPECT_EQ(l.range, static_cast<float>(std::sqrt(double(std::numeric_limits<float>::max()))));
  EXPECT_EQ(l.attenuation0, 1.0f);
  EXPECT_EQ(l.ambient.b, 0.7f);
  EXPECT_EQ(HeadlessCall(light + 1).kind, DeviceCallKind::LightEnable);
  int clear = Find(DeviceCallKind::Clear);
  ASSERT_GT(clear, light);
  EXPECT_EQ(HeadlessCall(clear).value, 7u);
  EXPECT_EQ(HeadlessCall(clear).color, 0x00000080u);
  EXPECT_EQ(HeadlessCall(clear).z, 1.0f);
  int begin = Find(DeviceCallKind::BeginScene);
  int end = Find(DeviceCallKind::EndScene);
  ASSERT_GT(begin, clear);
  ASSERT_GT(end, begin);
  // After the scene the device is back in its defaults.
  int n = HeadlessCallCount();
  EXPECT_EQ(StateBefore(RsStencilEnable, n), 0);
  EXPECT_EQ(StateBefore(RsCullMode, n), CullCcw);
  EXPECT_EQ(StateBefore(RsAlphaBlendEnable, n), 0);
  EXPECT_EQ(StateBefore(RsZWriteEnable, n), 1);
}

TEST_F(FrameRenderTest, AFailedSceneStartDrawsNothing) {
  HeadlessFailDeviceCalls(DeviceCallKind::BeginScene, true);
  RenderFrame(context, camera);
  EXPECT_EQ(Find(DeviceCallKind::Draw), -1);
  EXPECT_EQ(Find(DeviceCallKind::EndScene), -1);
}

TEST_F(FrameRenderTest, BallShadowsCountFrontThenBackFacesAndTheTintTestsTheCount) {
  std::vector<uint8_t> mesh = TriangleMesh();
  Extent shadow = {mesh.data(), static_cast<int32_t>(mesh.size())};
  ASSERT_TRUE(RegisterBallVisual(0, Extent{nullptr, 0}, shadow, nullptr));
  Ball& ball = Balls.balls[3];
  ball.flags = BallActive;
  ball.kind = 0;
  ball.world = Mat4Identity;
  ball.world.m[3][0] = 2.0f;
  RenderFrame(context, camera);

  std::vector<int> volumes;  // the two draws of the ball's shadow volume
  for (int i = 0; i < HeadlessCallCount(); ++i) {
    const DeviceCall& c = HeadlessCall(i);
    if (c.kind == DeviceCallKind::Draw && c.vertexFormat == 0x002) volumes.push_back(i);
  }
  ASSERT_EQ(volumes.size(), 2u);
  EXPECT_EQ(StateBefore(RsStencilPass, volumes[0]), StencilOpIncrSat);
  EXPECT_EQ(StateBefore(RsCullMode, volumes[0]), CullCcw);
  EXPECT_EQ(StateBefore(RsStencilPass, volumes[1]), StencilOpDecrSat);
  EXPECT_EQ(StateBefore(RsCullMode, volumes[1]), CullCw);
  for (int v : volumes) {
    EXPECT_EQ(StateBefore(RsZWriteEnable, v), 0);
    EXPECT_EQ(StateBefore(RsSrcBlend, v), BlendZero);
    EXPECT_EQ(StateBefore(RsDestBlend, v), BlendOne);
    EXPECT_EQ(StateBefore(RsStencilEnable, v), 1);
    EXPECT_EQ(StateBefore(RsStencilFunc, v), CmpAlways);
  }
  // The world of the volume's draw: +z from the light through the ball, origin at the ball.
  Mat4 expected = BallShadowMatrix(Vec3{2.0f, 0.0f, 0.0f});
  int world = -1;
  for (int i = 0; i < volumes[0]; ++i) {
    const DeviceCall& c = HeadlessCall(i);
    if (c.kind == DeviceCallKind::Transform && c.state == TransformWorld) world = i;
  }
  ASSERT_GE(world, 0);
  EXPECT_EQ(std::memcmp(HeadlessCall(world).matrix, expected.m, sizeof expected.m), 0);

  // The tint: one screen quad of black at alpha 0x60 where the count is above 0.
  int tint = -1;
  for (int i = volumes[1]; i < HeadlessCallCount() && tint < 0; ++i) {
    const DeviceCall& c = HeadlessCall(i);
    if (c.kind == DeviceCallKind::Draw && c.vertexFormat == FvfScreenVertex) tint = i;
  }
  ASSERT_GT(tint, 0);
  uint32_t diffuse;
  std::memcpy(&diffuse, HeadlessCallVertices(HeadlessCall(tint)) + 16, 4);
  EXPECT_EQ(diffuse, 0x60000000u);
  EXPECT_EQ(StateBefore(RsStencilFunc, tint), CmpLess);
  EXPECT_EQ(StateBefore(RsStencilRef, tint), 0);
  EXPECT_EQ(StateBefore(RsStencilPass, tint), StencilOpKeep);
  EXPECT_EQ(StateBefore(RsSrcBlend, tint), BlendSrcAlpha);
  EXPECT_EQ(StateBefore(RsDestBlend, tint), BlendInvSrcAlpha);
}

TEST_F(FrameRenderTest, TheFrameRateIsPrintedAtTheTopRight) {
  context->Clock.AverageFps = 7.5f;
  RenderFrame(context, camera);
  int end = Find(DeviceCallKind::EndScene);
  std::vector<int> glyphs;
  for (int i = 0; i < end; ++i) {
    const DeviceCall& c = HeadlessCall(i);
    if (c.kind == DeviceCallKind::Draw && c.vertexFormat == FvfScreenVertex) glyphs.push_back(i);
  }
  // "7.50fps", seven glyphs 13 apart from x = 520, drawn last in the scene.
  ASSERT_GE(glyphs.size(), 7u);
  float sx = static_cast<float>(context->Width) * 0.0015625f;
  for (int k = 0; k < 7; ++k) {
    const DeviceCall& c = HeadlessCall(glyphs[glyphs.size() - 7 + k]);
    EXPECT_FLOAT_EQ(FirstX(c), static_cast<float>(520 + 13 * k) * sx) << k;
  }
}

/// The screen-space draws of one frame, in order.
std::vector<int> ScreenDraws() {
  std::vector<int> draws;
  for (int i = 0; i < HeadlessCallCount(); ++i) {
    const DeviceCall& c = HeadlessCall(i);
    if (c.kind == DeviceCallKind::Draw && c.vertexFormat == FvfScreenVertex) draws.push_back(i);
  }
  return draws;
}

TEST_F(FrameRenderTest, HiddenOverlaysDrawNeitherCaptionNorRateAndNoRateBeforeTheFirstSecond) {
  context->Clock.AverageFps = 60.0f;
  RenderFrame(context, camera);
  const size_t shown = ScreenDraws().size();
  HeadlessClearCalls();
  FrameOverlaysShown = false;
  RenderFrame(context, camera);
  FrameOverlaysShown = true;
  // "Kulo01", "Release" and "60.00fps": 21 glyphs fewer; the tint stays.
  EXPECT_EQ(ScreenDraws().size() + 21, shown);
  HeadlessClearCalls();
  context->Clock.AverageFps = 0.0f;  // the first second's frames are still being counted
  RenderFrame(context, camera);
  EXPECT_EQ(ScreenDraws().size() + 8, shown);
}

TEST(FrameRateText, StaysInsideTheRightEdge) {
  const struct { int32_t length, x; } cases[] = {{7, 520}, {8, 520}, {9, 508}, {12, 469}, {0, 520}};
  for (const auto& c : cases) {
    EXPECT_EQ(FrameRateTextX(c.length), c.x) << c.length;
    if (c.length > 0) {
      EXPECT_LE(c.x + (c.length - 1) * 13 + 20, 632) << c.length;
    }
  }
}

TEST_F(FrameRenderTest, ANoticeShowsForItsTicksAndThenGoes) {
  context->Clock.AverageFps = 60.0f;
  RenderFrame(context, camera);
  const size_t plain = ScreenDraws().size();
  ShowFrameNotice("Volume 7/10", 2);
  HeadlessClearCalls();
  RenderFrame(context, camera);
  EXPECT_EQ(ScreenDraws().size(), plain + 1 + 11);  // its band and its glyphs
  FrameNoticeTick();
  EXPECT_STREQ(FrameNotice(), "Volume 7/10");
  FrameNoticeTick();
  EXPECT_EQ(FrameNotice(), nullptr);
  HeadlessClearCalls();
  RenderFrame(context, camera);
  EXPECT_EQ(ScreenDraws().size(), plain);
}

TEST(BallShadowMatrix, PointsAwayFromTheLightAndCollapsesStraightBelowIt) {
  Vec3 p = {0, 0, 0};
  Mat4 m = BallShadowMatrix(p);
  double dx = -10.8453, dy = -11.763, dz = -3.6515;
  double len = std::sqrt(dx * dx + dy * dy + dz * dz);
  EXPECT_NEAR(m.m[2][0], dx / len, 1e-6);
  EXPECT_NEAR(m.m[2][1], dy / len, 1e-6);
  EXPECT_NEAR(m.m[2][2], dz / len, 1e-6);
  EXPECT_EQ(m.m[0][1], 0.0f) << "x lies in the ground plane";
  EXPECT_EQ(m.m[3][3], 1.0f);
  Mat4 below = BallShadowMatrix(Vec3{10.8453f, 0.0f, 3.6515f});
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(below.m[0][c], 0.0f);
    EXPECT_EQ(below.m[1][c], 0.0f);
  }
}

}  // namespace
