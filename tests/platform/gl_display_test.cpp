// The SDL backend's display on the display-less driver: modes it cannot show are refused, so
// that a full-screen request fails where the flip chain is made and the context falls back;
// surfaces attach and count their references.
#include <gtest/gtest.h>

#include "platform/gl_fixture.h"

namespace {

TEST(GlDisplay, FullScreenInAModeTheDisplayCannotShowFails) {
  GlTarget t;
  ASSERT_TRUE(t.Open(32, 32));
  int modes = 0;
  ASSERT_TRUE(PlatformEnumDisplayModes(
      t.display,
      [](const SurfaceDesc* mode, void* count) {
        EXPECT_GT(mode->width, 0);  // no mode without a size is listed
        ++*static_cast<int*>(count);
        return int32_t{EnumContinue};
      },
      &modes));
  EXPECT_FALSE(PlatformSetDisplayMode(t.display, 1234, 567, 32, 0, 0)) << "not exclusive";
  ASSERT_TRUE(PlatformSetCooperativeLevel(t.display, t.window,
                                          CoopFullScreen | CoopAllowReboot | CoopExclusive));
  EXPECT_FALSE(PlatformSetDisplayMode(t.display, 1234, 567, 32, 0, 0));
  SurfaceDesc chain = {};
  chain.flags = SdCaps | SdBackBufferCount;
  chain.backBufferCount = 1;
  chain.caps = CapsPrimarySurface | CapsFlip | CapsComplex | Caps3DDevice;
  EXPECT_EQ(PlatformCreateSurface(t.display, &chain), nullptr);
  // Back to a window: its primary surface and blits work again.
  ASSERT_TRUE(PlatformSetCooperativeLevel(t.display, t.window, CoopNormal));
  SurfaceDesc primary = {};
  primary.flags = SdCaps;
  primary.caps = CapsPrimarySurface;
  PlatformSurface* again = PlatformCreateSurface(t.display, &primary);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(PlatformGetAttachedSurface(again, CapsBackBuffer), nullptr);
  PlatformReleaseSurface(again);
  t.Close();
}

TEST(GlDisplay, DepthBuffersAttachOnceAndOnlyAtTheirSize) {
  GlTarget t;
  ASSERT_TRUE(t.Open(32, 32));
  // The fixture's depth buffer is attached: a second one is refused, as is one of another size.
  SurfaceDesc desc = {};
  desc.flags = SdCaps | SdWidth | SdHeight | SdPixelFormat;
  desc.width = 32;
  desc.height = 32;
  desc.caps = CapsZBuffer | CapsVideoMemory;
  desc.format =
      PixelFormat{PixelFormatSize, PfZBuffer | PfStencilBuffer, 0, 32, 8, 0xFFFFFF00, 0xFF, 0};
  PlatformSurface* second = PlatformCreateSurface(t.display, &desc);
  desc.width = 16;
  PlatformSurface* small = PlatformCreateSurface(t.display, &desc);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(small, nullptr);
  EXPECT_FALSE(PlatformAddAttachedSurface(t.back, second));
  ASSERT_TRUE(PlatformDeleteAttachedSurfaces(t.back));
  EXPECT_FALSE(PlatformAddAttachedSurface(t.back, small));
  EXPECT_TRUE(PlatformAddAttachedSurface(t.back, second));
  // The back buffer holds its own reference: dropping ours leaves the attachment working.
  PlatformReleaseSurface(second);
  PlatformReleaseSurface(small);
  EXPECT_TRUE(PlatformClear(t.device, ClearZBuffer | ClearStencil, 0, 1.0f, 0));
  t.Close();
}

}  // namespace
