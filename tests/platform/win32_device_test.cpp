// Pixel tests of the Direct3D 7 device, rendered into an off-screen back buffer: the tests every
// real device passes (shared_device_tests.h), and what is Direct3D's own: the device types and
// their depth formats, the state a new device starts with, draws outside a scene, and frames
// written as pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/common/device_defaults.h"
#include "platform/platform_capture.h"
#include "platform/win32/device_types.h"
#include "platform/win32/directx_handles.h"
#include "platform/win32_fixture.h"
#include "scratch_dir.h"

using DeviceTarget = D3DTarget;
#include "platform/shared_device_tests.h"
#define DEVICE_RULES_SUITE D3DDeviceRules
#include "platform/device_rules_tests.h"

namespace {

// Every device type is made on a video-memory back buffer, each offers a depth format with 8
// stencil bits, and numbers outside 1 to 4 are no device type.
TEST(D3DDeviceTypes, EveryTypeHasAStencilFormatAndCreates) {
  for (int32_t type = 1; type <= DeviceTypeCount; ++type) {
    D3DTarget t;
    EXPECT_TRUE(t.Open(32, 32, type)) << "device type " << type;
    t.Close();
  }
  D3DTarget t;
  ASSERT_TRUE(t.Open(32, 32));
  for (int32_t type : {0, 5, -1}) {
    PixelFormat f = {};
    EXPECT_FALSE(PlatformEnumDepthFormats(t.object, type, TakeStencilFormat, &f)) << type;
    EXPECT_EQ(PlatformCreateDevice(t.object, type, t.back), nullptr) << type;
  }
  t.Close();
}

// A new device holds the shared table's value in every state it is given from it.
TEST(D3DDeviceTypes, ANewDeviceStartsFromTheDefaultStateTable) {
  D3DTarget t;
  ASSERT_TRUE(t.Open(32, 32));
  static uint32_t rs[RenderStateCount];
  static uint32_t ts[TextureStageCount][TextureStageStateCount];
  SetDefaultDeviceStates(true, rs, ts);
  for (uint32_t state : d3d7::DefaultedRenderStates) {
    DWORD value = 0xDEADBEEF;
    ASSERT_TRUE(SUCCEEDED(
        Native(t.device)->GetRenderState(static_cast<D3DRENDERSTATETYPE>(state), &value)));
    EXPECT_EQ(value, rs[state]) << "render state " << state;
  }
  for (uint32_t stage : {0u, 1u, 7u})
    for (uint32_t state : d3d7::DefaultedStageStates) {
      DWORD value = 0xDEADBEEF;
      ASSERT_TRUE(SUCCEEDED(Native(t.device)->GetTextureStageState(
          stage, static_cast<D3DTEXTURESTAGESTATETYPE>(state), &value)));
      EXPECT_EQ(value, ts[stage][state]) << "stage " << stage << " state " << state;
    }
  t.Close();
}

// A device the game has released is no screenshot's, even while Direct3D still holds a
// reference to it.
TEST(D3DDeviceTypes, AReleasedDeviceIsNoLongerTheScreenshotsEvenWhileStillReferenced) {
  D3DTarget t;
  ASSERT_TRUE(t.Open(32, 32));
  IDirect3DDevice7* native = Native(t.device);
  ASSERT_EQ(d3d7::Win32LastDevice(), native);
  native->AddRef();  // a reference held elsewhere
  PlatformReleaseDevice(t.device);
  t.device = nullptr;
  EXPECT_EQ(d3d7::Win32LastDevice(), nullptr);
  const std::filesystem::path dir = MakeScratchDir("kulo01-shot");
  ASSERT_FALSE(dir.empty());
  EXPECT_FALSE(PlatformWriteScreenshot((dir / "shot.png").string().c_str(), nullptr, 0));
  native->Release();
  std::filesystem::remove_all(dir);
  t.Close();
}

// The profiler's bars are drawn after the frame's scene has ended; the device draws them.
TEST_F(DevicePixels, DrawsOutsideAScene) {
  ASSERT_TRUE(PlatformEndScene(device));
  EXPECT_TRUE(Draw(ScreenQuad(0, 0, 32, 64, 0.5f, 0xFF00FF00)));
  picture = target.Read();
  EXPECT_EQ(PixelAt(picture, Size, 8, 8), 0x00FF00u);
  EXPECT_EQ(PixelAt(picture, Size, 40, 8), 0x000000u);
  ASSERT_TRUE(PlatformBeginScene(device));
}

}  // namespace

// A frame read back and written as a picture, and the screenshot of the device made last: the
// file is a PNG of the target's size.
TEST_F(DevicePixels, FramesCanBeReadAndWrittenAsPng) {
  ASSERT_TRUE(Draw(ScreenQuad(0, 0, 32, 64, 0.5f, 0xFF00FF00)));
  ASSERT_TRUE(PlatformEndScene(device));
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(PlatformCaptureSurface(target.back, &rgba, &w, &h));
  EXPECT_EQ(PixelAt(rgba, w, 8, 8), 0x00FF00u);
  EXPECT_EQ(PixelAt(rgba, w, 40, 8), 0x000000u);
  const std::filesystem::path dir = MakeScratchDir("kulo01-png");
  ASSERT_FALSE(dir.empty());
  const std::string written = (dir / "frame.png").string(), shot = (dir / "shot.png").string();
  ASSERT_TRUE(WritePng(written.c_str(), rgba.data(), w, h));
  char reason[128] = "";
  ASSERT_TRUE(PlatformWriteScreenshot(shot.c_str(), reason, sizeof reason));
  // A screenshot never goes over what has its name.
  EXPECT_FALSE(PlatformWriteScreenshot(written.c_str(), reason, sizeof reason));
  EXPECT_STRNE(reason, "");
  ASSERT_TRUE(PlatformBeginScene(device));
  for (const std::string& path : {written, shot}) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr) << path;
    unsigned char head[24] = {};
    EXPECT_EQ(std::fread(head, 1, sizeof head, f), sizeof head);
    std::fclose(f);
    EXPECT_EQ(std::memcmp(head, "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16), 0) << path;
    EXPECT_EQ(head[19], Size) << path;  // width, big-endian
    EXPECT_EQ(head[23], Size) << path;  // height
  }
  std::filesystem::remove_all(dir);
  // With no device there is nothing to take.
  PlatformReleaseDevice(device);
  device = target.device = nullptr;
  EXPECT_FALSE(PlatformWriteScreenshot(shot.c_str(), reason, sizeof reason));
  EXPECT_STREQ(reason, "no frame has been drawn");
}
