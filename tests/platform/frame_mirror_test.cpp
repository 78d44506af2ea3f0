// The frame writer's mirror on the real device of the build (OpenGL here, Direct3D 7 under
// Wine), driven by the game's own context on the headless backend: the headless device offers
// the real device's texture formats, so that what the game chooses, the real device makes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/graphics_fixture.h"
#include "platform/mirror/graphics_mirror.h"

namespace {

class FrameMirror : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    std::string error;
    mirror = FrameMirrorOpen(&error);
    ASSERT_NE(mirror, nullptr) << error;
    HeadlessSetMirror(mirror);
  }
  void TearDown() override {
    GraphicsTest::TearDown();
    HeadlessSetMirror(nullptr);
    FrameMirrorClose();
  }
  const GraphicsMirror* mirror = nullptr;
};

int32_t Collect(const PixelFormat* format, void* out) {
  static_cast<std::vector<PixelFormat>*>(out)->push_back(*format);
  return EnumContinue;
}

// A palettised image and a true-colour one are uploaded in the formats the game picks from
// what the headless device offers, which is the real device's list; the real device makes
// them all (a palettised texture only where it takes them).
TEST_F(FrameMirror, TheGameChoosesAmongTheRealDevicesFormatsAndTheRealDeviceMakesThem) {
  ASSERT_TRUE(Start());
  std::vector<PixelFormat> offered;
  ASSERT_TRUE(PlatformEnumTextureFormats(ctx->Device, Collect, &offered));
  ASSERT_EQ(offered.size(), static_cast<size_t>(mirror->textureFormatCount));
  for (size_t i = 0; i < offered.size(); ++i)
    EXPECT_EQ(std::memcmp(&offered[i], &mirror->textureFormats[i], sizeof(PixelFormat)), 0) << i;
  DeviceCaps caps = {};
  ASSERT_TRUE(PlatformGetDeviceCaps(ctx->Device, &caps));
  EXPECT_EQ(caps.renderBitDepth, mirror->renderBitDepth);

  TestImage palettised;
  palettised.format = 8;
  palettised.width = palettised.height = 8;
  palettised.indices.assign(64, 1);
  palettised.palette = {0xFF102030, 0x80405060};
  Placed placed(ImageChain({palettised, Solid32(8, 8, 0x80FF8040)}));
  TextureGroup* group = ctx->CreateTexture(placed.extent(), 1);
  ASSERT_NE(group, nullptr);
  ASSERT_TRUE(ctx->UploadTexture(group));
  for (int i = 0; i < 2; ++i) ASSERT_NE(group->Slots[i].Surface, nullptr) << i;
  EXPECT_EQ(FrameMirrorFailure(), "");
}

}  // namespace
