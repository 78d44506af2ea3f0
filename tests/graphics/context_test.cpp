// The context's window, display modes, surfaces, device searches, mode switches and present on
// the headless display.
#include "graphics_fixture.h"
#include "platform/platform_clock.h"

namespace {

using ContextTest = GraphicsTest;

TEST_F(ContextTest, WindowedSizeIsTheLargestFourToThreeInsideThreeQuartersOfTheDesktop) {
  struct Case {
    int32_t desktopWidth, desktopHeight, width, height;
  };
  // Three quarters of the desktop, cut to 4:3 and then held between 160 x 120 and 640 x 480. For
  // 600 x 400 that is 450 x 300, and a height of 300 allows a width of 400. In the last row three
  // times the width no longer fits in 32 bits, so the sum must not overflow.
  const Case cases[] = {
      {1024, 768, 640, 480},   // 768 x 576, clamped
      {600, 400, 400, 300},    // w = 450, t = 400: w = t
      {200, 150, 160, 120},    // 149 x 112, raised to the minimum
      {800, 600, 600, 450},    // already 4:3
      {1000, 2000, 640, 480},  // tall: h = 3w/4 = 562, clamped
      {2000000000, 2000000000, 640, 480},
  };
  for (const Case& c : cases) {
    // The reset comes before the new context, so that no window or desktop size from the previous
    // row reaches it.
    HeadlessReset();
    CD3DContext& context = Make();
    // The desktop is asked when the main window is made, not when the context is.
    HeadlessSetDesktopSize(c.desktopWidth, c.desktopHeight);
    ASSERT_TRUE(context.CreateMainWindow(0, "C", "Kulo01", 0));
    EXPECT_EQ(context.Width, c.width) << c.desktopWidth << "x" << c.desktopHeight;
    EXPECT_EQ(context.Height, c.height) << c.desktopWidth << "x" << c.desktopHeight;
    EXPECT_EQ(context.WindowedWidth, c.width);
    EXPECT_EQ(context.WindowedHeight, c.height);
    EXPECT_EQ(context.BitsPerPixel, 32);
  }
  // The last context has a window but no display yet: its mode list is empty, no depth format has
  // been searched for (-1) and it is not ready.
  EXPECT_EQ(ctx->Kind, WindowKindWindowed);
  EXPECT_EQ(ctx->DepthDeviceType, -1);
  EXPECT_EQ(ctx->Clock.Rate, 30);
  EXPECT_FALSE(ctx->IsReady());
  EXPECT_EQ(ctx->ModeCount(), 0);
  EXPECT_EQ(ctx->LightVector.y, 1.0f);
}

TEST_F(ContextTest, WindowedMainWindowHasAClientAreaOfTheBackBufferSize) {
  HeadlessSetDesktopSize(1024, 768);
  CD3DContext& context = Make();
  ASSERT_TRUE(context.CreateMainWindow(0, "C", "Kulo01", 0));
  ASSERT_EQ(context.Window, HeadlessWindow());
  // The client area, not the outer window, has to match the back buffer; the frame comes on top of
  // the 640 x 480.
  WindowRect client = PlatformGetClientRect(context.Window);
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 480);
  WindowRect outer = PlatformGetWindowRect(context.Window);
  EXPECT_EQ(context.WindowX, outer.left);
  EXPECT_EQ(context.WindowY, outer.top);
  EXPECT_EQ(PlatformGetWindowStyle(context.Window), WindowStyle::Framed);
}

TEST_F(ContextTest, FullScreenMainWindowIsAPopupOverTheDesktop) {
  HeadlessSetDesktopSize(1280, 1024);
  CD3DContext& context = Make();
  ASSERT_TRUE(context.CreateMainWindow(0, "C", "Kulo01", WindowKindFullScreen));
  EXPECT_EQ(context.Kind, WindowKindFullScreen);
  EXPECT_EQ(PlatformGetWindowStyle(context.Window), WindowStyle::Popup);
  // No display mode has been set at this point, so the popup takes the size of the desktop as it
  // is.
  WindowRect outer = PlatformGetWindowRect(context.Window);
  EXPECT_EQ(outer.left, 0);
  EXPECT_EQ(outer.right, 1280);
  EXPECT_EQ(outer.bottom, 1024);
}

TEST_F(ContextTest, FailedWindowOrDisplayFailsStartUp) {
  HeadlessFailCreateWindow(true);
  CD3DContext& context = Make();
  EXPECT_FALSE(context.CreateMainWindow(0, "C", "Kulo01", 0));
  EXPECT_EQ(context.Window, nullptr);
  // The failed attempt must leave the context usable: the same object makes its window on the
  // second try.
  HeadlessFailCreateWindow(false);
  ASSERT_TRUE(context.CreateMainWindow(0, "C", "Kulo01", 0));
  HeadlessFailCreateDisplay(true);
  EXPECT_FALSE(context.InitDirectDraw());
  EXPECT_EQ(context.Display, nullptr);
  // Shutdown has to cope with a context that has a window but never got a display.
  context.Shutdown();
}

TEST_F(ContextTest, AStepTheDisplayRefusesFailsStartUpAndKeepsNoSurfaceOfItsOwn) {
  struct Case {
    const char* name;
    void (*fail)(bool);
    bool surfacesFail;  ///< the display's surfaces fail; else the device after them
  };
  // The first two faults stop InitDirectDraw. The other two let it succeed and stop CreateDevice,
  // which runs after it.
  const Case cases[] = {
      {"cooperative level", HeadlessFailCooperativeLevel, true},
      {"clip window", HeadlessFailClipWindow, true},
      {"3D object", HeadlessFailGet3D, false},
      {"depth buffer attached", HeadlessFailAttach, false},
  };
  for (const Case& c : cases) {
    // Also clears the fault of the previous row, which the loop never turns off. If it stayed on,
    // the later rows would fail at the wrong step.
    HeadlessReset();
    CD3DContext& context = Make();
    c.fail(true);
    ASSERT_TRUE(context.CreateMainWindow(0, "C", "Kulo01", 0)) << c.name;
    bool surfaces = context.InitDirectDraw();
    EXPECT_EQ(surfaces, !c.surfacesFail) << c.name;
    if (surfaces) {
      EXPECT_FALSE(context.CreateDevice()) << c.name;
      EXPECT_EQ(context.Object3D, nullptr) << c.name;
    } else {
      EXPECT_EQ(context.PrimarySurface, nullptr) << c.name;
      EXPECT_EQ(context.BackBuffer, nullptr) << c.name;
      // Checked before Shutdown: the failing step itself has to release the surfaces it had
      // already made.
      EXPECT_EQ(HeadlessDisplay().liveSurfaces, 0) << c.name;
    }
    EXPECT_FALSE(context.IsReady()) << c.name;
    EXPECT_FALSE(HeadlessDevice().live) << c.name;
    context.Shutdown();
    // When only the device failed, the display's surfaces may live until Shutdown, so the count is
    // checked for both kinds of failure here.
    EXPECT_EQ(HeadlessDisplay().liveSurfaces, 0) << c.name;
  }
}

TEST_F(ContextTest, ModeListIsTheWindowThenEvery32BitModeInDriverOrder) {
  HeadlessSetDesktopSize(1024, 768);
  ASSERT_TRUE(Start());
  // Width, height, bits and kind, where kind 1 is the window and 2 is full screen. The window's
  // own size comes first and may appear again as a full-screen mode.
  const int16_t expected[][4] = {{640, 480, 32, 1},   {640, 480, 32, 2},  {800, 600, 32, 2},
                                 {1024, 768, 32, 2},  {1280, 960, 32, 2}, {1280, 1024, 32, 2},
                                 {1600, 1200, 32, 2}, {1920, 1080, 32, 2}};
  ASSERT_EQ(ctx->ModeCount(), 8);  // 640x480x16 and the palettised 320x240 are left out
  for (int i = 0; i < 8; ++i) {
    const DisplayMode* m = ctx->GetMode(i);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Width, expected[i][0]) << i;
    EXPECT_EQ(m->Height, expected[i][1]) << i;
    EXPECT_EQ(m->BitsPerPixel, expected[i][2]) << i;
    EXPECT_EQ(m->Kind, expected[i][3]) << i;
  }
  // An index just outside either end gives null rather than a neighbouring entry.
  EXPECT_EQ(ctx->GetMode(-1), nullptr);
  EXPECT_EQ(ctx->GetMode(8), nullptr);
  EXPECT_TRUE(ctx->IsCurrentMode(*ctx->GetMode(0)));
  EXPECT_FALSE(ctx->IsCurrentMode(*ctx->GetMode(1)));  // same size, but full screen
}

TEST_F(ContextTest, ModesWithoutSizeFormatOrAsPalettesAreNotListed) {
  // Each of the first three modes has 32 bits and breaks one other condition: no valid-format
  // flag, a palette, or no RGB flag. A check of the bit count alone would let them through.
  SurfaceDesc noFormatFlag = HeadlessModeDesc(800, 600, 32);
  noFormatFlag.flags &= ~SdPixelFormat;
  SurfaceDesc palettised32 = HeadlessModeDesc(1024, 768, 32);
  palettised32.format.flags |= PfPaletteIndexed8;
  SurfaceDesc notRgb = HeadlessModeDesc(1280, 960, 32);
  notRgb.format.flags = 0;
  const SurfaceDesc modes[] = {noFormatFlag,
                               palettised32,
                               notRgb,
                               HeadlessModeDesc(640, 480, 24),
                               HeadlessModeDesc(640, 480, 16),
                               HeadlessModeDesc(320, 200, 8),
                               HeadlessModeDesc(1280, 720, 32),
                               HeadlessModeDesc(1280, 720, 32)};
  HeadlessSetDisplayModes(modes, 8);
  ASSERT_TRUE(Start());
  // The window entry plus the two equal 1280 x 720 modes.
  ASSERT_EQ(ctx->ModeCount(), 3);  // duplicates stay
  EXPECT_EQ(ctx->GetMode(1)->Width, 1280);
  EXPECT_EQ(ctx->GetMode(2)->Height, 720);
}

TEST_F(ContextTest, NoThirtyTwoBitModeLeavesOnlyTheWindowAndStartUpSucceeds) {
  const SurfaceDesc modes[] = {HeadlessModeDesc(640, 480, 16), HeadlessModeDesc(320, 240, 8)};
  HeadlessSetDisplayModes(modes, 2);
  EXPECT_TRUE(Start());
  // The window entry does not come from the driver's list, so it is there even when the driver
  // offers nothing usable.
  EXPECT_EQ(ctx->ModeCount(), 1);
  EXPECT_EQ(ctx->GetMode(0)->Kind, WindowKindWindowed);
  EXPECT_TRUE(ctx->IsReady());
}

TEST_F(ContextTest, DevicePreferenceOutsideZeroToFourIsRefused) {
  CD3DContext& context = Make();
  EXPECT_TRUE(context.SetDevicePreference(3));
  EXPECT_FALSE(context.SetDevicePreference(5));
  EXPECT_FALSE(context.SetDevicePreference(-1));
  // The refused 5 and -1 leave the last accepted value in place.
  EXPECT_EQ(context.DevicePreference, 3);
  // 0 is accepted too: it stands for no preference, under which the device types are tried in
  // turn.
  EXPECT_TRUE(context.SetDevicePreference(0));
  EXPECT_EQ(context.DevicePreference, 0);
}

TEST_F(ContextTest, WindowedStartUpMakesClippedPrimaryBackBufferAndDepthStencil) {
  HeadlessSetDesktopSize(1024, 768);
  ASSERT_TRUE(Start());
  EXPECT_TRUE(ctx->IsReady());
  EXPECT_EQ(HeadlessDisplay().cooperativeLevel, static_cast<uint32_t>(CoopNormal));
  // The clipper keeps blits to the shared primary surface inside the visible part of the window.
  EXPECT_TRUE(HeadlessSurfaceClipped(ctx->PrimarySurface));
  SurfaceDesc back = {}, depth = {};
  ASSERT_TRUE(PlatformGetSurfaceDesc(ctx->BackBuffer, &back));
  ASSERT_TRUE(PlatformGetSurfaceDesc(ctx->DepthStencil, &depth));
  // In a window the back buffer is a separate off-screen surface that is blitted. It needs the 3D
  // capability to serve as the render target.
  EXPECT_EQ(back.caps & (CapsOffscreenPlain | Caps3DDevice), CapsOffscreenPlain | Caps3DDevice);
  EXPECT_EQ(back.width, 640);
  EXPECT_EQ(depth.width, 640);
  EXPECT_EQ(depth.height, 480);
  // The depth surface has to be attached to the back buffer before the device is made on it.
  EXPECT_EQ(HeadlessAttachedDepth(ctx->BackBuffer), ctx->DepthStencil);
  EXPECT_EQ(HeadlessDevice().target, ctx->BackBuffer);
  EXPECT_EQ(ctx->CreatedDeviceType, DeviceTransformHardware);
  EXPECT_STRNE(ctx->DeviceName, nullptr);
}

TEST_F(ContextTest, DepthSearchTakesTheFirstFormatWithEightStencilBits) {
  const PixelFormat noStencil = HeadlessDepthFormat(24, 0);
  const PixelFormat fourBits = HeadlessDepthFormat(24, 4);
  const PixelFormat good = HeadlessDepthFormat(24, 8);
  const PixelFormat alsoGood = HeadlessDepthFormat(16, 8);
  // Two formats qualify, and the search has to stop at the first one in the driver's order, after
  // skipping the one without stencil bits.
  const PixelFormat firstList[] = {noStencil, good, alsoGood};
  HeadlessSetDepthFormats(DeviceTransformHardware, firstList, 3);
  ASSERT_TRUE(Start());
  EXPECT_EQ(ctx->DepthDeviceType, DeviceTransformHardware);
  SurfaceDesc depth = {};
  ASSERT_TRUE(PlatformGetSurfaceDesc(ctx->DepthStencil, &depth));
  EXPECT_EQ(0, std::memcmp(&depth.format, &good, sizeof good));
  // The memory follows the type that offered the format: video memory for hardware here, system
  // memory for software below.
  EXPECT_NE(depth.caps & CapsVideoMemory, 0u);
  ctx->Shutdown();

  // Four stencil bits are never taken: the next type that offers eight is.
  HeadlessReset();
  // Both hardware types get formats with fewer than eight stencil bits, so the search has to go on
  // to the software type.
  const PixelFormat four[] = {fourBits, noStencil};
  HeadlessSetDepthFormats(DeviceTransformHardware, four, 2);
  HeadlessSetDepthFormats(DeviceHardware, four, 2);
  ctx.reset();
  ASSERT_TRUE(Start());
  EXPECT_EQ(ctx->DepthDeviceType, DeviceSoftwareFast);
  ASSERT_TRUE(PlatformGetSurfaceDesc(ctx->DepthStencil, &depth));
  EXPECT_NE(depth.caps & CapsSystemMemory, 0u);
  // The device comes from its own search: type 1 can be made.
  EXPECT_EQ(ctx->CreatedDeviceType, DeviceTransformHardware);
}

TEST_F(ContextTest, NoStencilFormatAnywhereLeavesTheContextNotReady) {
  const PixelFormat four[] = {HeadlessDepthFormat(24, 4), HeadlessDepthFormat(32, 0)};
  // Replaces the list of each device type, because a single type left with its default formats
  // could still satisfy the search.
  for (int32_t t = 1; t <= DeviceTypeCount; ++t) HeadlessSetDepthFormats(t, four, 2);
  EXPECT_FALSE(Start());
  EXPECT_FALSE(ctx->IsReady());
  EXPECT_EQ(ctx->DepthDeviceType, -1);
  ctx->Shutdown();
  // Start fails after the display's surfaces exist, so Shutdown has to release what is left of a
  // half-finished start.
  EXPECT_EQ(HeadlessDisplay().liveSurfaces, 0);
}

// Two separate searches run here, one for a depth format and one for the device, and they may
// settle on different types. A preference of 0 walks the types from 1 up, while any other value
// allows that type alone.
TEST_F(ContextTest, DeviceTypesAreTriedInOrderUnderThePreference) {
  struct Case {
    int32_t preference;
    // Indexed by type number, so slot 0 is unused.
    bool available[5];     // by type
    int32_t depthFrom[5];  // stencil bits offered by type
    bool ready;
    int32_t created, depthType;
  };
  // In the second row types 1 and 2 cannot be made, so the device is type 3, yet the depth format
  // still comes from type 1. In the sixth row the preferred type offers a format but no device,
  // and nothing else is tried.
  const Case cases[] = {
      {0, {0, 1, 1, 1, 1}, {0, 8, 8, 8, 8}, true, 1, 1},
      {0, {0, 0, 0, 1, 1}, {0, 8, 8, 8, 8}, true, 3, 1},
      {0, {0, 1, 1, 1, 1}, {0, 0, 8, 8, 8}, true, 1, 2},
      {4, {0, 1, 1, 1, 1}, {0, 8, 8, 8, 8}, true, 4, 4},
      {2, {0, 1, 1, 1, 1}, {0, 8, 8, 8, 8}, true, 2, 2},
      {2, {0, 1, 0, 1, 1}, {0, 8, 8, 8, 8}, false, 0, 2},
      {3, {0, 1, 1, 1, 1}, {0, 8, 8, 0, 8}, false, 0, -1},
  };
  for (const Case& c : cases) {
    HeadlessReset();
    for (int32_t t = 1; t <= 4; ++t) {
      HeadlessSetDeviceTypeAvailable(t, c.available[t]);
      // Offers one format for each type, so the stencil bits of the row alone decide whether the
      // type is taken.
      const PixelFormat f = HeadlessDepthFormat(24, static_cast<uint32_t>(c.depthFrom[t]));
      HeadlessSetDepthFormats(t, &f, 1);
    }
    ctx.reset();
    EXPECT_EQ(Start(c.preference), c.ready) << "preference " << c.preference;
    EXPECT_EQ(ctx->DepthDeviceType, c.depthType) << "preference " << c.preference;
    // The created type has a meaning only after a successful start; the 0 in the failing rows is a
    // filler.
    if (c.ready) {
      EXPECT_EQ(ctx->CreatedDeviceType, c.created) << "preference " << c.preference;
      EXPECT_EQ(HeadlessDevice().deviceType, c.created);
    }
    ctx->Shutdown();
    EXPECT_EQ(HeadlessDisplay().liveSurfaces, 0);
  }
}

TEST_F(ContextTest, FullScreenModeUsesAnExclusiveFlipChain) {
  HeadlessSetDesktopSize(1024, 768);
  ASSERT_TRUE(Start());
  // A copy, so the checks after the switch compare with the values that were asked for.
  const DisplayMode mode = *ctx->GetMode(2);  // 800 x 600
  ASSERT_TRUE(ctx->TrySetMode(mode.Width, mode.Height, mode.BitsPerPixel, mode.Kind));
  EXPECT_TRUE(ctx->IsReady());
  EXPECT_TRUE(ctx->IsCurrentMode(mode));
  HeadlessDisplayInfo d = HeadlessDisplay();
  EXPECT_EQ(d.cooperativeLevel, 0x13u);
  EXPECT_EQ(d.modeWidth, 800);
  EXPECT_EQ(d.modeHeight, 600);
  EXPECT_EQ(PlatformGetWindowStyle(ctx->Window), WindowStyle::Popup);
  // The window covers the new screen: its client area is the back buffer.
  WindowRect client = PlatformGetClientRect(ctx->Window);
  EXPECT_EQ(client.right, 800);
  EXPECT_EQ(client.bottom, 600);
  SurfaceDesc back = {};
  ASSERT_TRUE(PlatformGetSurfaceDesc(ctx->BackBuffer, &back));
  // The back buffer now belongs to the flip chain, unlike the off-screen surface used in a window.
  EXPECT_NE(back.caps & CapsBackBuffer, 0u);
  EXPECT_EQ(back.width, 800);
  ctx->Present();
  // Full screen presents by flipping the chain; the blit is the windowed path and must not run as
  // well.
  EXPECT_EQ(HeadlessDisplay().flips, 1);
  EXPECT_EQ(HeadlessDisplay().blits, 0);

  // Back to the window: the desktop mode returns, the window entry is current again.
  ASSERT_TRUE(ctx->TrySetMode(640, 480, 32, WindowKindWindowed));
  EXPECT_EQ(PlatformGetClientRect(ctx->Window).right, 640);
  EXPECT_EQ(PlatformGetClientRect(ctx->Window).bottom, 480);
  // Leaving full screen has to give the desktop its own mode back, or the window would sit on an
  // 800 x 600 screen.
  EXPECT_EQ(HeadlessDisplay().modeWidth, 1024);
  EXPECT_GE(HeadlessDisplay().modeRestores, 1);
  EXPECT_TRUE(ctx->IsCurrentMode(*ctx->GetMode(0)));
  ctx->Shutdown();
  EXPECT_EQ(HeadlessDisplay().liveSurfaces, 0);
  EXPECT_FALSE(HeadlessDisplay().live);
}

TEST_F(ContextTest, RefusedFullScreenModeFallsBackToTheWindowAndItsPosition) {
  ASSERT_TRUE(Start());
  // Gives the window a place of its own, so that a fallback which forgot the position would show.
  ctx->OnWindowMove(100, 120);
  HeadlessRefuseDisplayMode(1024, 768, 32);
  const int32_t width = ctx->Width, height = ctx->Height;
  // True means that the context can draw again, not that the requested mode was set. A caller has
  // to look at Kind or the size to tell the two apart.
  EXPECT_TRUE(ctx->TrySetMode(1024, 768, 32, WindowKindFullScreen));  // the fallback worked
  EXPECT_TRUE(ctx->IsReady());
  EXPECT_EQ(ctx->Kind, WindowKindWindowed);
  EXPECT_EQ(ctx->Width, width);
  EXPECT_EQ(ctx->Height, height);
  EXPECT_EQ(ctx->BitsPerPixel, 32);
  int32_t x = 0, y = 0;
  // The remembered position is that of the client area, so the fallback has to allow for the frame
  // when it places the window.
  PlatformClientToScreen(ctx->Window, &x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 120);
  EXPECT_EQ(PlatformGetWindowStyle(ctx->Window), WindowStyle::Framed);
  WindowRect client = PlatformGetClientRect(ctx->Window);
  EXPECT_EQ(client.right, width);
  EXPECT_EQ(client.bottom, height);
  EXPECT_EQ(HeadlessDisplay().modeWidth, 1920);  // the desktop's mode again
}

TEST_F(ContextTest, WhenTheFallbackFailsTooTheContextStaysNotReady) {
  ASSERT_TRUE(Start());
  // The primary surface is needed in full screen and in the window alike, so this one fault
  // defeats both the request and the fallback.
  HeadlessFailSurfaces(CapsPrimarySurface, 0);
  EXPECT_FALSE(ctx->TrySetMode(800, 600, 32, WindowKindFullScreen));
  EXPECT_FALSE(ctx->IsReady());
  // Lifts the fault before Shutdown, so that the counts below show only what Shutdown did with the
  // remains.
  HeadlessFailSurfaces(0, 0);
  ctx->Shutdown();
  EXPECT_EQ(HeadlessDisplay().liveSurfaces, 0);
  EXPECT_EQ(HeadlessDisplay().modeWidth, 1920);  // no full-screen mode left behind
}

TEST_F(ContextTest, DeviceFailureAfterNewSurfacesFallsBack) {
  ASSERT_TRUE(Start());
  HeadlessFailSurfaces(CapsZBuffer, 0);
  // Narrows the fault to the requested size. The depth surface fails at 300 x 200, after the other
  // new surfaces were made, but works again at the old 640 x 480.
  HeadlessFailSurfacesOfSize(300, 200);
  EXPECT_TRUE(ctx->TrySetMode(300, 200, -1, 0));  // the fallback to 640 x 480 worked
  EXPECT_EQ(ctx->Width, 640);
  EXPECT_EQ(ctx->Height, 480);
  EXPECT_TRUE(ctx->IsReady());
  // Primary, back buffer and depth of the fallback; the surfaces of the failed attempt must be
  // gone.
  EXPECT_EQ(HeadlessDisplay().liveSurfaces, 3);
}

TEST_F(ContextTest, ResizingTheWindowResizesBackBufferAndDepthButNotTheModeList) {
  ASSERT_TRUE(Start());
  const int32_t modes = ctx->ModeCount();
  ASSERT_TRUE(ctx->TrySetMode(300, 200, -1, 0));
  SurfaceDesc back = {}, depth = {};
  ASSERT_TRUE(PlatformGetSurfaceDesc(ctx->BackBuffer, &back));
  ASSERT_TRUE(PlatformGetSurfaceDesc(ctx->DepthStencil, &depth));
  EXPECT_EQ(back.width, 300);
  EXPECT_EQ(back.height, 200);
  EXPECT_EQ(depth.width, 300);
  EXPECT_EQ(depth.height, 200);
  EXPECT_EQ(ctx->ModeCount(), modes);
  EXPECT_EQ(ctx->GetMode(0)->Width, 640);
  // The list keeps the start-up size as its window entry, so at 300 x 200 no entry matches and
  // none is current.
  for (int32_t i = 0; i < ctx->ModeCount(); ++i) EXPECT_FALSE(ctx->IsCurrentMode(*ctx->GetMode(i)));
  WindowRect client = PlatformGetClientRect(ctx->Window);
  EXPECT_EQ(client.right, 300);
  EXPECT_EQ(client.bottom, 200);
  EXPECT_EQ(HeadlessDisplay().liveSurfaces, 3);  // the old ones are gone
}

TEST_F(ContextTest, WindowMovesAreRememberedOnlyInAWindow) {
  ASSERT_TRUE(Start());
  ctx->OnWindowMove(33, 44);
  EXPECT_EQ(ctx->WindowX, 33);
  ASSERT_TRUE(ctx->TrySetMode(800, 600, 32, WindowKindFullScreen));
  // A full-screen window moves to the screen's corner. Storing that would lose the place the
  // window has to return to.
  ctx->OnWindowMove(0, 0);
  EXPECT_EQ(ctx->WindowX, 33);
  EXPECT_EQ(ctx->WindowY, 44);
}

TEST_F(ContextTest, PresentRestoresLostSurfacesAndBlitsToTheClientArea) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(ctx->TrySetMode(320, 240, -1, 0));
  HeadlessLoseSurfaces();
  ctx->Present();
  // One restore for each of the three surfaces: primary, back buffer and depth. They have to come
  // back before the blit, since a lost surface cannot be drawn from or to.
  EXPECT_EQ(HeadlessDisplay().restores, 3);
  EXPECT_FALSE(HeadlessSurfaceLost(ctx->PrimarySurface));
  EXPECT_FALSE(HeadlessSurfaceLost(ctx->BackBuffer));
  EXPECT_FALSE(HeadlessSurfaceLost(ctx->DepthStencil));
  HeadlessDisplayInfo d = HeadlessDisplay();
  EXPECT_EQ(d.blits, 1);
  int32_t x = 0, y = 0;
  // The blit goes to the primary surface, which covers the whole screen, so its target rectangle
  // is in screen coordinates.
  PlatformClientToScreen(ctx->Window, &x, &y);
  EXPECT_EQ(d.lastBlit.left, x);
  EXPECT_EQ(d.lastBlit.top, y);
  EXPECT_EQ(d.lastBlit.right, x + 320);
  EXPECT_EQ(d.lastBlit.bottom, y + 240);
  EXPECT_EQ(d.lastBlitSourceWidth, 320);

  // A client area that differs from the back buffer gets the whole back buffer, stretched.
  WindowRect outer = PlatformGetWindowRect(ctx->Window);
  // Widens the outer window by 100 and leaves its height alone. The client area becomes 420 wide
  // while the back buffer stays at 320.
  PlatformSetWindowPos(ctx->Window, 0, 0, outer.right - outer.left + 100, outer.bottom - outer.top,
                       true);
  ctx->Present();
  d = HeadlessDisplay();
  EXPECT_EQ(d.lastBlit.right - d.lastBlit.left, 420);
  EXPECT_EQ(d.lastBlitSourceWidth, 320);
}

TEST_F(ContextTest, FrameTimeIsMeasuredFromTheClockResetAndSurvivesACounterWrap) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(ctx->Clock.SetRate(60));
  HeadlessAdvanceCounter(1000);
  // The first present sets the point from which the next one is measured; the 250 then counted
  // must not include the 1000 before it.
  ctx->Present();
  HeadlessAdvanceCounter(250);
  ctx->Present();
  EXPECT_EQ(ctx->Clock.FrameTime, 250);

  // A mode switch resets the clock: the next frame counts from there.
  HeadlessAdvanceCounter(5000);
  ASSERT_TRUE(ctx->TrySetMode(320, 240, -1, 0));
  HeadlessAdvanceCounter(40);
  ctx->Present();
  // Without the reset in the mode switch this frame would be 5040 long.
  EXPECT_EQ(ctx->Clock.FrameTime, 40);

  struct Case {
    int64_t last, now;
    int32_t frameTime;
  };
  // The frame time is the difference cut to its low 31 bits, so it cannot be negative. In the
  // first row 0x100000100 - 0xFFFFFF00 = 0x200, although the low half of the counter has started
  // again from zero.
  const Case cases[] = {
      {0xFFFFFF00, 0x100000100, 0x200},  // the low 32 bits wrap
      {0x7FFFFFF0, 0x80000010, 0x20},    // crossing 2^31
      {0, 0x80000005, 5},                // 2^31 + 5 keeps the low 31 bits
      {0x123456789, 0x123456789, 0},
  };
  for (const Case& c : cases) {
    // Sets the start directly, so that a row does not depend on the present before it.
    ctx->Clock.LastPresent = c.last;
    HeadlessSetCounter(c.now);
    ctx->Present();
    EXPECT_EQ(ctx->Clock.FrameTime, c.frameTime) << std::hex << c.last << " " << c.now;
    EXPECT_GE(ctx->Clock.FrameTime, 0);
    EXPECT_EQ(ctx->Clock.LastPresent, c.now);
  }
  // Without a counter reading there is nothing to subtract, and the frame time has to be 0 instead
  // of a stale or wild value.
  HeadlessFailCounter(true);
  ctx->Present();
  EXPECT_EQ(ctx->Clock.FrameTime, 0);
}

TEST_F(ContextTest, ViewportCoversTheBackBuffer) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(ctx->TrySetMode(300, 200, -1, 0));
  // Drops the calls made during start-up and the switch, so the single viewport counted below is
  // the one under test.
  HeadlessClearCalls();
  // Null asks for the whole back buffer at its current size, here 300 x 200 and not the start-up
  // 640 x 480, with the full depth range.
  ctx->SetViewport(nullptr);
  auto calls = CallsOf(DeviceCallKind::Viewport);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].viewport.x, 0u);
  EXPECT_EQ(calls[0].viewport.width, 300u);
  EXPECT_EQ(calls[0].viewport.height, 200u);
  EXPECT_EQ(calls[0].viewport.minZ, 0.0f);
  EXPECT_EQ(calls[0].viewport.maxZ, 1.0f);
}

TEST_F(ContextTest, ShutdownReleasesEverythingAndIsHarmlessWhenRepeated) {
  ASSERT_TRUE(Start());
  const Bytes image = ImageChain({Solid32(2, 2, 0xFF00FF00)});
  Placed placed(image);
  // Gives Shutdown a texture group to release; without one the slot and list checks below would
  // pass trivially.
  ASSERT_NE(ctx->CreateTexture(placed.extent(), 1), nullptr);
  ctx->Shutdown();
  // The second call finds the display and surfaces already null and must not release them again.
  ctx->Shutdown();
  EXPECT_FALSE(ctx->IsReady());
  EXPECT_EQ(ctx->Display, nullptr);
  EXPECT_EQ(ctx->PrimarySurface, nullptr);
  EXPECT_EQ(ctx->SlotsUsed, 0);
  // -1 marks an empty list of texture groups.
  EXPECT_EQ(ctx->GroupHead, -1);
  HeadlessDisplayInfo d = HeadlessDisplay();
  EXPECT_FALSE(d.live);
  EXPECT_EQ(d.liveSurfaces, 0);
  EXPECT_EQ(d.livePalettes, 0);
  EXPECT_FALSE(HeadlessDevice().live);
}

}  // namespace
