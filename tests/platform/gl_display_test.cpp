// The SDL backend's display on the display-less driver: modes it cannot show are refused, so
// that a full-screen request fails where the flip chain is made and the context falls back.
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

}  // namespace
