// The frame profiler: buffers and marks, and the bars it draws on the recording device.
#include "profiler/profiler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/d3d_context.h"
#include "graphics/graphics_fixture.h"
#include "platform/headless/headless_device.h"
#include "platform/platform_device.h"

namespace {

/// A screen quad: its left and right x and its colour.
struct Quad {
  float x0, x1, y0, y1;
  uint32_t colour;
};

class ProfilerTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    HeadlessSetFrequency(6000);  // one tick is 100 counter units
    ASSERT_TRUE(Start());
    context = ctx.get();
    ASSERT_TRUE(context->Clock.SetRate(60));
    ProfilerReset();
  }

  /// The quads ProfilerDraw draws, in overlay coordinates. (The game draws them after the
  /// scene has ended; the recording device keeps only draws inside a scene.)
  std::vector<Quad> Draw() {
    HeadlessClearCalls();
    PlatformBeginScene(context->Device);
    ProfilerDraw(context);
    PlatformEndScene(context->Device);
    std::vector<Quad> quads;
    float sx = static_cast<float>(context->Width) / 640.0f;
    float sy = static_cast<float>(context->Height) / 480.0f;
    for (int i = 0; i < HeadlessCallCount(); ++i) {
      const DeviceCall& c = HeadlessCall(i);
      if (c.kind != DeviceCallKind::Draw) continue;
      const uint8_t* v = HeadlessCallVertices(c);
      float a[2], b[2];
      uint32_t colour;
      std::memcpy(a, v, 8);
      std::memcpy(b, v + 3 * 32, 8);
      std::memcpy(&colour, v + 16, 4);
      quads.push_back({a[0] / sx, b[0] / sx, a[1] / sy, b[1] / sy, colour});
    }
    return quads;
  }
  CD3DContext* context = nullptr;
};

TEST_F(ProfilerTest, ATickOfOnePeriodSpansTheScale) {
  HeadlessSetCounter(1000);
  ProfilerBegin(0);
  HeadlessSetCounter(1100);
  ProfilerMark(0, 0, nullptr);
  std::vector<Quad> quads = Draw();
  ASSERT_EQ(quads.size(), 2u) << "the tick's bar, then the scale line";
  EXPECT_NEAR(quads[0].x0, 32, 1e-3);
  EXPECT_NEAR(quads[0].x1, 608, 1e-3);
  EXPECT_NEAR(quads[0].y0, 456, 1e-3);
  EXPECT_EQ(quads[0].colour, 0xFF00FF00u);
  EXPECT_NEAR(quads[1].x0, 32, 1e-3);
  EXPECT_NEAR(quads[1].x1, 608, 1e-3);
  EXPECT_EQ(quads[1].colour, 0x80FFFFFFu);
}

TEST_F(ProfilerTest, FrameSectionsGrowLeftWithTheirColoursBelow) {
  HeadlessSetCounter(0);
  ProfilerRecordBuffer(2);
  ProfilerBegin(1);
  HeadlessSetCounter(25);
  ProfilerMark(1, 0xFFC00000u, "a");
  HeadlessSetCounter(50);
  ProfilerMark(1, 0, nullptr);
  ProfilerShowBuffer(2);
  std::vector<Quad> quads = Draw();
  // Buffer 0 holds only its start (nothing drawn); the frame buffer: segment 1 without a
  // section colour, segment 2 with the mark's colour in its lower half; then the scale.
  ASSERT_EQ(quads.size(), 4u);
  EXPECT_NEAR(quads[0].x0, 608, 1e-3);
  EXPECT_NEAR(quads[0].x1, 464, 1e-3);
  EXPECT_EQ(quads[0].colour, 0xFF0000FFu);
  EXPECT_NEAR(quads[1].x0, 464, 1e-3);
  EXPECT_NEAR(quads[1].x1, 320, 1e-3);
  EXPECT_NEAR(quads[2].y0, 464, 1e-3);
  EXPECT_EQ(quads[2].colour, 0xFFC00000u);
}

TEST_F(ProfilerTest, BuffersKeepSixteenEntriesAndIndicesOnlyOneOrTwo) {
  ProfilerBegin(0);
  for (int i = 0; i < 20; ++i) ProfilerMark(0, 0, nullptr);
  EXPECT_EQ(ProfilerBuffers[0].Count, ProfilerEntryCapacity);
  for (int32_t bad : {0, 3, -1}) {
    ProfilerRecordBuffer(bad);
    ProfilerShowBuffer(bad);
    EXPECT_EQ(ProfilerRecordIndex, 1);
    EXPECT_EQ(ProfilerShowIndex, 1);
  }
  HeadlessFailCounter(true);
  ProfilerBegin(-1);
  EXPECT_EQ(ProfilerBuffers[0].Count, ProfilerEntryCapacity) << "a failed read changes nothing";
}

TEST_F(ProfilerTest, ALongSectionWrapsInThirtyTwoBits) {
  HeadlessSetCounter(0);
  ProfilerBegin(0);
  // 576 x t wraps past 2^32 for t = 2^32 / 576 + 1: a short segment.
  HeadlessSetCounter(int64_t{4294967296} / 576 + 1);
  ProfilerMark(0, 0, nullptr);
  std::vector<Quad> quads = Draw();
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_LT(quads[0].x1 - quads[0].x0, 576.0f);
}

}  // namespace
