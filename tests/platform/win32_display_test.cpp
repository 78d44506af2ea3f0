// The DirectDraw display under the layer: its mode list, full screen with its flip chain,
// locks, and lost surfaces restored.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win32/surface_desc.h"
#include "platform/win32_fixture.h"

namespace {

constexpr uint32_t FullScreen = CoopFullScreen | CoopAllowReboot | CoopExclusive;

SurfaceDesc DepthDesc(int w, int h, const PixelFormat& format) {
  SurfaceDesc desc = {};
  desc.flags = SdCaps | SdWidth | SdHeight | SdPixelFormat;
  desc.width = w;
  desc.height = h;
  desc.caps = CapsZBuffer | CapsVideoMemory;
  desc.format = format;
  return desc;
}

PixelFormat StencilFormat(Platform3D* object) {
  PixelFormat f = {};
  PlatformEnumDepthFormats(object, DeviceHardware, TakeStencilFormat, &f);
  return f;
}

// Descriptions cross to DirectDraw and back unchanged in every field the layer knows; flags
// the layer does not know are dropped, and a pitch counts only with its flag.
TEST(D3DDisplay, DescriptionsTranslateBothWays) {
  const PixelFormat depth = {
      PixelFormatSize, PfZBuffer | PfStencilBuffer, 0, 32, 8, 0xFFFFFF, 0xFF000000, 0};
  const PixelFormat argb = {PixelFormatSize, PfRgb | PfAlphaPixels, 0, 32, 0xFF0000, 0xFF00, 0xFF,
                            0xFF000000};
  const SurfaceDesc descs[] = {
      {SdCaps | SdBackBufferCount,
       0,
       0,
       0,
       1,
       CapsPrimarySurface | CapsFlip | CapsComplex | Caps3DDevice,
       0,
       {}},
      {SdCaps | SdWidth | SdHeight, 640, 480, 0, 0, CapsOffscreenPlain | Caps3DDevice, 0, {}},
      {SdCaps | SdWidth | SdHeight | SdPixelFormat, 300, 200, 0, 0, CapsZBuffer | CapsSystemMemory,
       0, depth},
      {SdCaps | SdWidth | SdHeight | SdPixelFormat | SdPitch, 64, 32, 256, 0, CapsTexture,
       Caps2TextureManage, argb},
  };
  for (const SurfaceDesc& d : descs) {
    DDSURFACEDESC2 native = d3d7::DirectDrawDescOf(d);
    EXPECT_EQ(native.dwSize, sizeof native);
    EXPECT_EQ(native.ddpfPixelFormat.dwSize,
              (d.flags & SdPixelFormat) ? sizeof(DDPIXELFORMAT) : 0u);
    SurfaceDesc back = d3d7::SurfaceDescOf(native);
    EXPECT_EQ(std::memcmp(&back, &d, sizeof d), 0) << "caps " << std::hex << d.caps;
  }
  EXPECT_EQ(d3d7::DirectDrawPixelFormatOf(depth).dwStencilBitDepth, 8u);
  EXPECT_EQ(d3d7::DirectDrawPixelFormatOf(depth).dwZBitMask, 0xFFFFFFu);
  DDSURFACEDESC2 mode = {};
  mode.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_REFRESHRATE;
  mode.dwWidth = 800;
  mode.lPitch = 3200;
  SurfaceDesc listed = d3d7::SurfaceDescOf(mode);
  EXPECT_EQ(listed.flags, uint32_t{SdWidth | SdHeight});
  EXPECT_EQ(listed.width, 800);
  EXPECT_EQ(listed.pitch, 0);
}

// The screen's own size is listed at 32 bits with what the context's list needs to take it.
TEST(D3DDisplay, TheModeListHoldsTheScreenAt32Bits) {
  D3DTarget t;
  ASSERT_TRUE(t.Open(32, 32));
  struct Found {
    int32_t width, height;
    int screen = 0, modes = 0;
  } found = {};
  PlatformDesktopSize(&found.width, &found.height);
  ASSERT_TRUE(PlatformEnumDisplayModes(
      t.display,
      [](const SurfaceDesc* mode, void* context) {
        auto* f = static_cast<Found*>(context);
        ++f->modes;
        constexpr uint32_t needed = SdWidth | SdHeight | SdPixelFormat;
        if ((mode->flags & needed) == needed && (mode->format.flags & PfRgb) &&
            mode->format.bitCount == 32 && mode->width == f->width && mode->height == f->height)
          ++f->screen;
        return int32_t{EnumContinue};
      },
      &found));
  EXPECT_EQ(found.screen, 1) << "of " << found.modes << " modes";
  t.Close();
}

// In exclusive full screen the flip chain's back buffer has the mode's size, the device draws
// into it and a flip shows it. A mode the screen cannot show is refused, and the chain then
// keeps the screen's size, so a depth buffer of the refused size does not attach to it.
TEST(D3DDisplay, FullScreenFlipChainShowsItsBackBuffer) {
  D3DTarget t;
  ASSERT_TRUE(t.Open(32, 32));
  int32_t w = 0, h = 0;
  PlatformDesktopSize(&w, &h);
  PixelFormat depthFormat = StencilFormat(t.object);
  PlatformReleaseDevice(t.device);
  t.device = nullptr;
  PlatformReleaseSurface(t.primary);
  t.primary = nullptr;
  ASSERT_TRUE(PlatformSetCooperativeLevel(t.display, t.window, FullScreen));
  EXPECT_FALSE(PlatformSetDisplayMode(t.display, 1234, 567, 32, 0, 0));
  ASSERT_TRUE(PlatformSetDisplayMode(t.display, w, h, 32, 0, 0));
  SurfaceDesc chain = {};
  chain.flags = SdCaps | SdBackBufferCount;
  chain.backBufferCount = 1;
  chain.caps = CapsPrimarySurface | CapsFlip | CapsComplex | Caps3DDevice;
  PlatformSurface* primary = PlatformCreateSurface(t.display, &chain);
  ASSERT_NE(primary, nullptr);
  PlatformSurface* back = PlatformGetAttachedSurface(primary, CapsBackBuffer);
  ASSERT_NE(back, nullptr);
  SurfaceDesc desc = {};
  ASSERT_TRUE(PlatformGetSurfaceDesc(back, &desc));
  EXPECT_EQ(desc.width, w);
  EXPECT_EQ(desc.height, h);
  EXPECT_TRUE(desc.caps & CapsBackBuffer);

  SurfaceDesc refused = DepthDesc(1234, 567, depthFormat);
  PlatformSurface* wrong = PlatformCreateSurface(t.display, &refused);
  EXPECT_FALSE(PlatformAddAttachedSurface(back, wrong));
  PlatformReleaseSurface(wrong);
  SurfaceDesc fits = DepthDesc(w, h, depthFormat);
  PlatformSurface* depth = PlatformCreateSurface(t.display, &fits);
  ASSERT_TRUE(PlatformAddAttachedSurface(back, depth));
  PlatformDevice* device = PlatformCreateDevice(t.object, DeviceHardware, back);
  ASSERT_NE(device, nullptr);
  ASSERT_TRUE(PlatformClear(device, ClearTarget | ClearZBuffer | ClearStencil, 0xFF0000, 1, 0));
  ASSERT_TRUE(PlatformFlip(primary, FlipWait));
  std::vector<uint8_t> shown;
  int sw = 0, sh = 0;
  ASSERT_TRUE(PlatformCaptureSurface(primary, &shown, &sw, &sh));
  EXPECT_EQ(PixelAt(shown, sw, sw / 2, sh / 2), 0xFF0000u);
  // Detaching takes the depth buffer alone: the chain's back buffer stays attached.
  ASSERT_TRUE(PlatformDeleteAttachedSurfaces(back));
  PlatformSurface* still = PlatformGetAttachedSurface(primary, CapsBackBuffer);
  EXPECT_NE(still, nullptr);
  PlatformReleaseSurface(still);

  PlatformReleaseDevice(device);
  PlatformReleaseSurface(depth);
  PlatformReleaseSurface(back);
  PlatformReleaseSurface(primary);
  EXPECT_TRUE(PlatformRestoreDisplayMode(t.display));
  EXPECT_TRUE(PlatformSetCooperativeLevel(t.display, t.window, CoopNormal));
  t.Close();
}

// Textures lock with room for their rows; back buffers and depth buffers do not lock.
TEST(D3DDisplay, OnlyTexturesLock) {
  D3DTarget t;
  ASSERT_TRUE(t.Open(32, 32));
  SurfaceDesc desc = {};
  desc.flags = SdCaps | SdWidth | SdHeight | SdPixelFormat;
  desc.width = 5;
  desc.height = 3;
  desc.caps = CapsTexture;
  desc.caps2 = Caps2TextureManage;
  desc.format = {PixelFormatSize, PfRgb | PfAlphaPixels, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
  PlatformSurface* texture = PlatformCreateSurface(t.display, &desc);
  ASSERT_NE(texture, nullptr);
  SurfaceLock lock = {};
  ASSERT_TRUE(PlatformLockSurface(texture, LockWait, &lock));
  EXPECT_NE(lock.bits, nullptr);
  EXPECT_GE(lock.pitch, 5 * 4);
  EXPECT_EQ(lock.width, 5);
  EXPECT_EQ(lock.height, 3);
  EXPECT_TRUE(PlatformUnlockSurface(texture));
  EXPECT_FALSE(PlatformLockSurface(t.back, LockWait, &lock));
  EXPECT_FALSE(PlatformLockSurface(t.depth, LockWait, &lock));
  PlatformReleaseSurface(texture);
  t.Close();
}

// The display's own full-screen switch loses the window's surfaces; each comes back with a
// restore, and the device draws into the back buffer again.
TEST(D3DDisplay, LostSurfacesAreRestoredInPlace) {
  D3DTarget t;
  ASSERT_TRUE(t.Open(32, 32));
  int32_t w = 0, h = 0;
  PlatformDesktopSize(&w, &h);
  PlatformSurface* surfaces[] = {t.primary, t.back, t.depth};
  for (PlatformSurface* s : surfaces) EXPECT_FALSE(PlatformSurfaceIsLost(s));
  ASSERT_TRUE(PlatformSetCooperativeLevel(t.display, t.window, FullScreen));
  ASSERT_TRUE(PlatformSetDisplayMode(t.display, w, h, 16, 0, 0));
  ASSERT_TRUE(PlatformRestoreDisplayMode(t.display));
  ASSERT_TRUE(PlatformSetCooperativeLevel(t.display, t.window, CoopNormal));
  for (PlatformSurface* s : surfaces) EXPECT_TRUE(PlatformSurfaceIsLost(s));
  for (PlatformSurface* s : surfaces) EXPECT_TRUE(PlatformRestoreSurface(s));
  for (PlatformSurface* s : surfaces) EXPECT_FALSE(PlatformSurfaceIsLost(s));
  ASSERT_TRUE(PlatformClear(t.device, ClearTarget | ClearZBuffer | ClearStencil, 0x00FF00, 1, 0));
  std::vector<uint8_t> rgba = t.Read();
  ASSERT_FALSE(rgba.empty());
  EXPECT_EQ(PixelAt(rgba, 32, 16, 16), 0x00FF00u);
  t.Close();
}

}  // namespace
