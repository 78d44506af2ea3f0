// The game's graphics context on the real interfaces: the main window at its 4:3 size, the
// mode list of the display, the device searches, textures made from the image format,
// switches to full screen and back with the fallback of a refused mode, and a present that
// restores lost surfaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "graphics/d3d_context.h"
#include "platform/platform_capture.h"
#include "platform/win32/directx_handles.h"
#include "platform/win32_fixture.h"
#include "scratch_dir.h"

namespace {

/// One image of the texture format: a 32-byte header, then the pixels (0xAARRGGBB each).
std::vector<uint8_t> Image32(uint16_t width, uint16_t height, uint32_t argb) {
  std::vector<uint8_t> b(32 + size_t{width} * height * 4, 0);
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
  put32(0, 32);
  std::memcpy(&b[4], &width, 2);
  std::memcpy(&b[6], &height, 2);
  b[8] = 1;
  put32(16, 32);
  for (size_t i = 0; i < size_t{width} * height; ++i) put32(32 + 4 * i, argb);
  return b;
}

CD3DContext* Context = nullptr;

/// The game's handling of a move: the windowed place follows the window.
int64_t MovingProc(PlatformWindow* window, Message* message) {
  if (message->kind == MessageKind::Move && Context) Context->OnWindowMove(message->x, message->y);
  return RecordingProc(window, message);
}

class Win32Context : public ::testing::Test {
 protected:
  void SetUp() override {
    Context = context.get();
    ASSERT_TRUE(PlatformRegisterWindowClass("Kulo01Context", MovingProc));
    ASSERT_TRUE(context->CreateMainWindow(0, "Kulo01Context", "Kulo01", 0));
    ASSERT_TRUE(context->InitDirectDraw());
    ASSERT_TRUE(context->CreateDevice());
  }
  void TearDown() override {
    context->Shutdown();
    PlatformDestroyWindow(context->Window);
    DrainMessages();
    Context = nullptr;
  }
  SurfaceDesc BackBufferDesc() {
    SurfaceDesc desc = {};
    EXPECT_TRUE(PlatformGetSurfaceDesc(context->BackBuffer, &desc));
    return desc;
  }
  std::unique_ptr<CD3DContext> context = std::make_unique<CD3DContext>();
};

// On a 1024 x 768 screen: a 640 x 480 client area, the list of the window and the screen's
// one 32-bit mode, and the first device type (hardware transform) for depth and device.
TEST_F(Win32Context, StartsAWindowWithTheScreensModesAndTheFirstDeviceType) {
  int32_t w = 0, h = 0;
  PlatformDesktopSize(&w, &h);
  ASSERT_EQ(w, 1024) << "the tests run on a 1024 x 768 screen";
  ASSERT_EQ(h, 768);
  WindowRect client = PlatformGetClientRect(context->Window);
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 480);
  EXPECT_EQ(PlatformGetWindowStyle(context->Window), WindowStyle::Framed);
  ASSERT_EQ(context->ModeCount(), 2);
  const DisplayMode* window = context->GetMode(0);
  const DisplayMode* screen = context->GetMode(1);
  EXPECT_EQ(window->Width, 640);
  EXPECT_EQ(window->Height, 480);
  EXPECT_EQ(window->Kind, WindowKindWindowed);
  EXPECT_EQ(screen->Width, 1024);
  EXPECT_EQ(screen->Height, 768);
  EXPECT_EQ(screen->BitsPerPixel, 32);
  EXPECT_EQ(screen->Kind, WindowKindFullScreen);
  EXPECT_TRUE(context->IsCurrentMode(*window));
  EXPECT_TRUE(context->IsReady());
  EXPECT_EQ(context->DepthDeviceType, DeviceTransformHardware);
  EXPECT_EQ(context->CreatedDeviceType, DeviceTransformHardware);
  SurfaceDesc back = BackBufferDesc();
  EXPECT_EQ(back.width, 640);
  EXPECT_EQ(back.height, 480);
}

// A 32-bit image becomes a managed texture in the format with the most alpha bits, with its
// pixels as they were.
TEST_F(Win32Context, TexturesTakeTheFormatWithTheMostAlphaBits) {
  std::vector<uint8_t> image = Image32(4, 2, 0x80FF4020);
  TextureGroup* group =
      context->CreateTexture(Extent{image.data(), int32_t(image.size())}, TextureLayoutChain);
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->Count, 1);
  PlatformSurface* surface = group->Slots[0].Surface;
  ASSERT_NE(surface, nullptr);
  SurfaceDesc desc = {};
  ASSERT_TRUE(PlatformGetSurfaceDesc(surface, &desc));
  EXPECT_EQ(desc.format.bitCount, 32u);
  EXPECT_EQ(desc.format.alphaMask, 0xFF000000u);
  EXPECT_TRUE(desc.caps2 & Caps2TextureManage);
  SurfaceLock lock = {};
  ASSERT_TRUE(PlatformLockSurface(surface, LockWait, &lock));
  uint32_t pixel = 0;
  std::memcpy(&pixel, lock.bits + lock.pitch + 12, 4);
  PlatformUnlockSurface(surface);
  EXPECT_EQ(pixel, 0x80FF4020u);
}

// Full screen in the screen's mode and back to the window, which comes back where it was moved
// to (the frame of the new style passes through no place of its own); a mode the screen cannot
// show falls back to the window as it was, ready again; a window resize makes the buffers
// follow.
TEST_F(Win32Context, ModeSwitchesAndTheirFallback) {
  WindowRect moved = {300, 200, 940, 680};
  PlatformAdjustWindowRect(WindowStyle::Framed, &moved);
  PlatformSetWindowPos(context->Window, moved.left, moved.top, moved.right - moved.left,
                       moved.bottom - moved.top, false);
  ASSERT_EQ(context->WindowX, 300);
  ASSERT_EQ(context->WindowY, 200);
  ASSERT_TRUE(context->TrySetMode(1024, 768, 32, WindowKindFullScreen));
  EXPECT_EQ(context->Kind, WindowKindFullScreen);
  EXPECT_EQ(PlatformGetWindowStyle(context->Window), WindowStyle::Popup);
  EXPECT_EQ(BackBufferDesc().width, 1024);
  EXPECT_TRUE(BackBufferDesc().caps & CapsBackBuffer);
  context->Present();  // a flip

  ASSERT_TRUE(context->TrySetMode(640, 480, 32, WindowKindWindowed));
  EXPECT_EQ(context->Kind, WindowKindWindowed);
  EXPECT_EQ(PlatformGetWindowStyle(context->Window), WindowStyle::Framed);
  EXPECT_EQ(PlatformGetClientRect(context->Window).right, 640);
  // The client area is back at the remembered position.
  int32_t x = 0, y = 0;
  PlatformClientToScreen(context->Window, &x, &y);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 200);
  EXPECT_EQ(context->WindowX, 300);
  EXPECT_EQ(context->WindowY, 200);

  EXPECT_TRUE(context->TrySetMode(1234, 567, 32, WindowKindFullScreen)) << "the fallback";
  EXPECT_TRUE(context->IsReady());
  EXPECT_EQ(context->Kind, WindowKindWindowed);
  EXPECT_EQ(context->Width, 640);
  EXPECT_EQ(BackBufferDesc().width, 640);

  ASSERT_TRUE(context->TrySetMode(300, 200, -1, 0));
  EXPECT_EQ(BackBufferDesc().width, 300);
  SurfaceDesc depth = {};
  ASSERT_TRUE(PlatformGetSurfaceDesc(context->DepthStencil, &depth));
  EXPECT_EQ(depth.height, 200);
  EXPECT_EQ(context->ModeCount(), 2);
}

// F12 in full screen saves the picture on the screen: the frame presented last, not the one
// the flip left in the back buffer.
TEST_F(Win32Context, AScreenshotInFullScreenIsTheFrameShown) {
  ASSERT_TRUE(context->TrySetMode(1024, 768, 32, WindowKindFullScreen));
  const std::filesystem::path dir = MakeScratchDir("kulo01-shot");
  ASSERT_FALSE(dir.empty());
  const std::string shot = (dir / "shot.png").string();
  for (uint32_t colour : {0xFF0000u, 0x0000FFu}) {
    ASSERT_TRUE(PlatformClear(context->Device, ClearTarget, colour, 1, 0));
    context->Present();
  }
  char reason[128] = "";
  ASSERT_TRUE(PlatformWriteScreenshot(shot.c_str(), reason, sizeof reason)) << reason;
  std::FILE* f = std::fopen(shot.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::vector<uint8_t> bytes(4096);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  // The image data is stored: past the chunk's name, the zlib header (2 bytes), the stored
  // block's header (5) and the first row's filter byte, the first pixel's red, green, blue.
  const char name[] = "IDAT";
  auto idat = std::search(bytes.begin(), bytes.end(), name, name + 4);
  ASSERT_LT(idat + 4 + 2 + 5 + 1 + 3, bytes.end());
  auto pixel = idat + 4 + 2 + 5 + 1;
  EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 3), (std::vector<uint8_t>{0, 0, 255}))
      << "the shot is not the blue frame shown";
  std::filesystem::remove_all(dir);
}

// The surfaces lost to a full-screen switch of the display are restored by the next present.
TEST_F(Win32Context, PresentRestoresLostSurfaces) {
  ASSERT_TRUE(PlatformSetCooperativeLevel(context->Display, context->Window,
                                          CoopFullScreen | CoopAllowReboot | CoopExclusive));
  ASSERT_TRUE(PlatformSetDisplayMode(context->Display, 1024, 768, 16, 0, 0));
  ASSERT_TRUE(PlatformRestoreDisplayMode(context->Display));
  ASSERT_TRUE(PlatformSetCooperativeLevel(context->Display, context->Window, CoopNormal));
  PlatformSurface* surfaces[] = {context->PrimarySurface, context->BackBuffer,
                                 context->DepthStencil};
  for (PlatformSurface* s : surfaces) ASSERT_TRUE(PlatformSurfaceIsLost(s));
  context->Present();
  for (PlatformSurface* s : surfaces) EXPECT_FALSE(PlatformSurfaceIsLost(s));
  EXPECT_TRUE(PlatformClear(context->Device, ClearTarget, 0xFF0000, 1, 0));
}

}  // namespace
