// The rules every 3D device applies alike (platform/common/device_rules.h), as one table run on
// every device: the headless one, OpenGL off screen and Direct3D 7 under Wine. A backend's test
// defines DeviceTarget (its off-screen target: Open, Close and the handles) and
// DEVICE_RULES_SUITE (the test's suite name, one per device) and then includes this file.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "platform/device_test_shapes.h"
#include "platform/platform_device.h"

namespace {

// Every row goes through one open device inside one scene: the inputs are built first, the table
// pairs calls with the answer wanted, and the loop at the end makes the calls and compares. Only
// the returned bool is checked, no pixels are read back.
TEST(DEVICE_RULES_SUITE, EveryDeviceRefusesAndTakesTheSameCalls) {
  DeviceTarget target;
  ASSERT_TRUE(target.Open(TargetSize, TargetSize));
  PlatformDevice* d = target.device;
  // The draw rows need an open scene, so it is begun before the table runs and ended only after
  // the last row.
  ASSERT_TRUE(PlatformBeginScene(d));
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Zeroed first, so the fields not set below are 0 and the direction is the unit vector (0, 0,
  // 1).
  DeviceLight light = {};
  light.type = LightDirectional;
  light.diffuse = {1, 1, 1, 1};
  light.direction[2] = 1;
  light.range = 100;
  // Differs from the accepted light in its type alone, so a refusal can only come from the type.
  DeviceLight noType = light;
  noType.type = 0;
  const DeviceMaterial material = {{1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0};
  const uint32_t size = TargetSize;
  // With a 64-pixel target, beyond starts at x = 1 and is 64 wide, so it ends at 65, one pixel too
  // far. The empty one has no width but full height: one zero side is enough to be refused.
  const DeviceViewport whole = {0, 0, size, size, 0, 1}, empty = {0, 0, 0, size, 0, 1},
                       beyond = {1, 0, size, size, 0, 1};
  const std::array<ScreenVertex, 4> quad = ScreenQuad(0, 0, 8, 8, 0.5f, 0xFFFFFFFF);
  // The quad has vertices 0 to 3, so index 4 is the first one outside.
  const uint16_t inside[3] = {0, 1, 2}, outside[3] = {0, 1, 4};
  auto draw = [&](uint32_t primitive, uint32_t format, const void* vertices, uint32_t count) {
    return PlatformDrawPrimitive(d, primitive, format, vertices, count, 0);
  };
  // The vertices and their count of 4 stay fixed, so the rows vary only the indices and their
  // count.
  auto indexed = [&](const uint16_t* indices, uint32_t count) {
    return PlatformDrawIndexedPrimitive(d, PrimitiveTriangleList, FvfScreenVertex, quad.data(), 4,
                                        indices, count, 0);
  };
  // The calls are stored, not made, while the table is built. They capture the locals above by
  // reference, so those must outlive the loop.
  struct Case {
    const char* what;
    std::function<bool()> call;
    bool taken;
  };
  // Rows run from top to bottom on the same device, so state set by an accepted row is still there
  // for later ones. A null array is accepted with a count of 0 and refused with a count of 3 or 4.
  const Case cases[] = {
      {"a render state", [&] { return PlatformSetRenderState(d, RsLighting, 0); }, true},
      {"render state beyond the last",
       [&] { return PlatformSetRenderState(d, RenderStateCount, 0); }, false},
      {"a stage state",
       [&] { return PlatformSetTextureStageState(d, 0, TsColorOp, TexOpModulate); }, true},
      {"stage state 0", [&] { return PlatformSetTextureStageState(d, 0, 0, 0); }, false},
      {"stage state beyond the last",
       [&] { return PlatformSetTextureStageState(d, 0, TextureStageStateCount, 0); }, false},
      {"a stage beyond the last",
       [&] { return PlatformSetTextureStageState(d, TextureStageCount, TsColorOp, 1); }, false},
      {"no texture on stage 7", [&] { return PlatformSetTexture(d, 7, nullptr); }, true},
      {"a texture on stage 8", [&] { return PlatformSetTexture(d, TextureStageCount, nullptr); },
       false},
      {"the world transform", [&] { return PlatformSetTransform(d, TransformWorld, identity); },
       true},
      {"transform slot 0", [&] { return PlatformSetTransform(d, 0, identity); }, false},
      {"transform slot 4", [&] { return PlatformSetTransform(d, 4, identity); }, false},
      {"a transform without a matrix",
       [&] { return PlatformSetTransform(d, TransformView, nullptr); }, false},
      {"light 0", [&] { return PlatformSetLight(d, 0, &light); }, true},
      {"light 1", [&] { return PlatformSetLight(d, 1, &light); }, false},
      {"a light of no type", [&] { return PlatformSetLight(d, 0, &noType); }, false},
      {"no light", [&] { return PlatformSetLight(d, 0, nullptr); }, false},
      {"light 0 on", [&] { return PlatformLightEnable(d, 0, true); }, true},
      {"light 1 on", [&] { return PlatformLightEnable(d, 1, true); }, false},
      {"a material", [&] { return PlatformSetMaterial(d, &material); }, true},
      {"no material", [&] { return PlatformSetMaterial(d, nullptr); }, false},
      {"the whole target", [&] { return PlatformSetViewport(d, &whole); }, true},
      {"an empty viewport", [&] { return PlatformSetViewport(d, &empty); }, false},
      {"a viewport beyond the target", [&] { return PlatformSetViewport(d, &beyond); }, false},
      {"no viewport", [&] { return PlatformSetViewport(d, nullptr); }, false},
      {"a strip", [&] { return draw(PrimitiveTriangleStrip, FvfScreenVertex, quad.data(), 4); },
       true},
      {"no vertices to draw",
       [&] { return draw(PrimitiveTriangleStrip, FvfScreenVertex, nullptr, 0); }, true},
      {"primitive 0", [&] { return draw(0, FvfScreenVertex, quad.data(), 4); }, false},
      {"primitive 7", [&] { return draw(7, FvfScreenVertex, quad.data(), 4); }, false},
      {"a vertex format without a position",
       [&] { return draw(PrimitiveTriangleStrip, 0, quad.data(), 4); }, false},
      {"vertices missing",
       [&] { return draw(PrimitiveTriangleStrip, FvfScreenVertex, nullptr, 4); }, false},
      {"indices inside", [&] { return indexed(inside, 3); }, true},
      {"no indices to draw", [&] { return indexed(nullptr, 0); }, true},
      {"an index beyond the vertices", [&] { return indexed(outside, 3); }, false},
      {"indices missing", [&] { return indexed(nullptr, 3); }, false},
  };
  // EXPECT lets the remaining rows run after a mismatch, names the failing row and still reaches
  // the clean-up below.
  for (const Case& c : cases) EXPECT_EQ(c.call(), c.taken) << c.what;
  PlatformEndScene(d);
  target.Close();
}

}  // namespace
