// The window procedure: input bits, the latch, the aim, commands, sizing and minimising.
#include "app_fixture.h"
#include "overlay/menu.h"

namespace {

// Drives the window procedure with hand-made messages on a headless window and checks the input,
// aim, game and halt state they leave behind. SetUp registers the class, has the graphics context
// make the main window and fixes its client area; a test then passes messages through Send and
// reads the globals or the context. Key and button messages change InputHeld, and LatchInput turns
// what happened since the last tick into that tick's state and InputPressed. The sizing tests and
// the zero-size test call the helper functions directly, without a message.
class WindowProcTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(RegisterMainWindowClass());
    ASSERT_TRUE(GetD3DContext()->CreateMainWindow(0, MainWindowClass, "Kulo01", 0));
    window = GetD3DContext()->Window;
    // A client area of exactly 640 x 480, whatever the context made.
    WindowRect outer = {0, 0, 640, 480};
    // Grows the client rectangle by the frame of the window's style. Left and top can become
    // negative, so the next call passes differences rather than right and bottom.
    PlatformAdjustWindowRect(PlatformGetWindowStyle(window), &outer);
    PlatformSetWindowPos(window, 0, 0, outer.right - outer.left, outer.bottom - outer.top, true);
  }
  // Takes the message by value so that a temporary from Key, At or Command has an address to pass
  // on.
  int64_t Send(Message m) { return WndProc(window, &m); }
  PlatformWindow* window = nullptr;
};

TEST_F(WindowProcTest, NothingCountsAsPressedOnTheFirstTick) {
  GetGame()->CurrentState = RunBit;  // running: Up is the camera's alone
  Send(Key(MessageKind::KeyDown, KeyCode::Up));
  Send(At(MessageKind::LButtonDown));
  EXPECT_EQ(LatchInput(), InputUp | InputLeftButton);
  EXPECT_EQ(InputPressed, 0u);
}

// Down and up both arrive before the next latch. A latch that read only the buttons still down
// would miss the click, so the press is kept until one latch has reported it.
TEST_F(WindowProcTest, AClickBetweenTwoTicksIsSeenForExactlyOneTick) {
  LatchInput();  // the first tick
  Send(At(MessageKind::LButtonDown));
  // Capture lasts from button down to button up, so a drag that leaves the client area still
  // delivers its moves and its release to this window.
  EXPECT_TRUE(HeadlessCaptured());
  Send(At(MessageKind::LButtonUp));
  EXPECT_FALSE(HeadlessCaptured());
  EXPECT_EQ(LatchInput(), static_cast<uint32_t>(InputLeftButton));
  EXPECT_EQ(InputPressed, static_cast<uint32_t>(InputLeftButton));
  EXPECT_EQ(LatchInput(), 0u);
  EXPECT_EQ(InputPressed, 0u);
}

TEST_F(WindowProcTest, KeysSetAndClearTheirBitsOthersNothing) {
  const struct {
    KeyCode key;
    uint32_t bit;
  } keys[] = {{KeyCode::Up, InputUp},       {KeyCode::Down, InputDown},
              {KeyCode::Left, InputLeft},   {KeyCode::Right, InputRight},
              {KeyCode::Shift, InputShift}, {KeyCode::Control, InputControl},
              {KeyCode::Other, 0}};
  for (const auto& k : keys) {
    // Starts each key from no bits, so the comparison is with exactly its own bit, or with 0 for
    // Other.
    InputHeld = 0;
    EXPECT_EQ(Send(Key(MessageKind::KeyDown, k.key)), 0);
    EXPECT_EQ(InputHeld, k.bit);
    // A held key sends further key downs. The bit has to be set rather than toggled, or the second
    // message would clear it.
    Send(Key(MessageKind::KeyDown, k.key));  // repeat
    EXPECT_EQ(InputHeld, k.bit);
    Send(Key(MessageKind::KeyUp, k.key));
    EXPECT_EQ(InputHeld, 0u);
  }
}

TEST_F(WindowProcTest, AimAndMenuCursorFollowTheMouse) {
  CD3DContext* context = GetD3DContext();
  WindowRect client = PlatformGetClientRect(window);
  int32_t w = client.right, h = client.bottom;
  // With an odd width w / 2 rounds down, and the aim at the centre would not be exactly 0.
  ASSERT_EQ(w % 2, 0);
  const struct {
    int32_t x, y;
    float aimX, aimY;
  } cases[] = {
      {w / 2, h / 2, 0.0f, 0.0f},
      {0, 0, -1.0f, -1.0f},
      {w, h, 1.0f, 1.0f},  // just past the far edges, reachable while captured
      {w / 4, 3 * h / 4, -0.5f, 0.5f},
  };
  // The aim is 2 * x / w - 1, and likewise for y. With a 640 x 480 client area the last case is
  // (160, 360): 320 / 640 - 1 = -0.5 and 720 / 480 - 1 = 0.5.
  for (const auto& c : cases) {
    Send(At(MessageKind::MouseMove, c.x, c.y));
    EXPECT_FLOAT_EQ(AimX, c.aimX) << c.x;
    EXPECT_FLOAT_EQ(AimY, c.aimY) << c.y;
    EXPECT_EQ(CursorClientX, c.x);
    // The menu cursor lives in a fixed 640 x 480 space and is scaled by the context's size, not by
    // the client area. With a Width of 320, x = 100 would give 200.
    EXPECT_EQ(MenuCursorX, c.x * 640 / context->Width);
    EXPECT_EQ(MenuCursorY, c.y * 480 / context->Height);
  }
  // Negative positions stay signed and are not clamped: at w = 640, x = -10 gives -20 / 640 - 1 =
  // -1.03125.
  Send(At(MessageKind::MouseMove, -10, h / 2));
  EXPECT_LT(AimX, -1.0f);
}

TEST_F(WindowProcTest, AZeroSizedClientAreaKeepsTheAim) {
  UpdateCursor(100, 100, 400, 300);
  float x = AimX, y = AimY;
  // Scaling by a width or height of 0 would divide by zero, so the aim keeps its last value while
  // the cursor position is still stored.
  UpdateCursor(5, 7, 0, 0);
  EXPECT_EQ(AimX, x);
  EXPECT_EQ(AimY, y);
  EXPECT_EQ(CursorClientX, 5);
}

TEST_F(WindowProcTest, SizingKeepsTheClientAreaAtFourToThree) {
  const int32_t fw = 16, fh = 39;  // frame around the client area
  const struct {
    uint32_t edge;
    WindowRect proposed;
    int32_t clientW, clientH;
  } cases[] = {
      {SizingRight, {0, 0, 800 + fw, 480 + fh}, 800, 600},
      {SizingLeft, {-160, 0, 640 + fw, 480 + fh}, 800, 600},
      {SizingBottom, {0, 0, 640 + fw, 600 + fh}, 800, 600},
      {SizingBottomRight, {0, 0, 100 + fw, 50 + fh}, 160, 120},
      {SizingTopLeft, {0, 0, 100 + fw, 50 + fh}, 160, 120},
      {SizingBottomRight, {0, 0, 800 + fw, 480 + fh}, 720, 540},
  };
  // A side edge lets the width decide and the bottom edge the height. A corner takes the mean of
  // both wishes: for 800 x 480 the height asks for a width of 640, the mean is 720, and 720 * 3 /
  // 4 = 540. Results below 160 x 120 are raised to that size.
  for (const auto& c : cases) {
    WindowRect r = c.proposed;
    ApplySizingRule(c.edge, fw, fh, &r);
    EXPECT_EQ(r.right - r.left - fw, c.clientW) << c.edge;
    EXPECT_EQ(r.bottom - r.top - fh, c.clientH) << c.edge;
  }
  // The opposite edge stays where it was.
  WindowRect r = {10, 20, 10 + 100 + fw, 20 + 50 + fh};
  // The client area grows from 100 x 50 to 160 x 120, so left moves from 10 to -50 while right
  // stays at 126.
  ApplySizingRule(SizingTopLeft, fw, fh, &r);
  EXPECT_EQ(r.right, 10 + 100 + fw);
  EXPECT_EQ(r.bottom, 20 + 50 + fh);
  WindowRect unchanged = {1, 2, 3, 4};
  ApplySizingRule(99, fw, fh, &unchanged);
  EXPECT_EQ(unchanged.right, 3);
}

// On a 1024 x 768 screen the 4:3 rule must not push the window past an edge: the client area
// shrinks at 4:3 until the window fits, the edges opposite the dragged ones staying put.
TEST_F(WindowProcTest, SizingKeepsTheWindowOnTheScreen) {
  const int32_t fw = 2, fh = 21, sw = 1024, sh = 768;
  const struct {
    uint32_t edge;
    WindowRect proposed;  // as the 4:3 rule left it
    WindowRect fitted;
  } cases[] = {
      // A corner drag to 1000 x 700 became 966 x 724, 6 pixels past the right edge.
      {SizingBottomRight, {62, 20, 62 + 966 + fw, 20 + 724 + fh}, {62, 20, 1024, 20 + 720 + fh}},
      {SizingBottomRight, {22, 43, 22 + 966 + fw, 43 + 724 + fh}, {22, 43, 22 + 938 + fw, 768 - 1}},
      {SizingRight, {100, 300, 100 + 800 + fw, 300 + 600 + fh}, {100, 300, 100 + 596 + fw, 768}},
      {SizingTopLeft, {-50, 10, 600, 500}, {0, 500 - 448 - fh, 600, 500}},
      {SizingBottom, {0, 0, 640 + fw, 480 + fh}, {0, 0, 640 + fw, 480 + fh}},  // fits: unchanged
      {99, {0, 0, 4000, 4000}, {0, 0, 4000, 4000}},                            // not a drag edge
  };
  // Second case: 768 - 43 - 21 leaves 704 rows, so the width is 704 * 4 / 3 = 938 and the height
  // 938 * 3 / 4 = 703. Rounding down twice ends the window at 767, one pixel short of the screen's
  // edge.
  for (const auto& c : cases) {
    WindowRect r = c.proposed;
    FitSizingRectToScreen(c.edge, fw, fh, sw, sh, &r);
    SCOPED_TRACE(testing::Message() << "edge " << c.edge);
    EXPECT_EQ(r.left, c.fitted.left);
    EXPECT_EQ(r.top, c.fitted.top);
    EXPECT_EQ(r.right, c.fitted.right);
    EXPECT_EQ(r.bottom, c.fitted.bottom);
    if (c.edge != 99) {
      // The height is derived from the width with the same rounding as in the rule, so the
      // comparison can be exact.
      EXPECT_EQ(r.bottom - r.top - fh, (r.right - r.left - fw) * 3 / 4) << "4:3";
      EXPECT_LE(r.right, sw);
      EXPECT_LE(r.bottom, sh);
    }
  }
}

// Lives outside the test because the handler is a lambda without captures.
int Screenshots = 0;

// Escape pauses while running and continues while paused, as the right button does; F12 asks
// for a screenshot. Neither is an input bit.
TEST_F(WindowProcTest, EscapeTogglesThePauseAndF12TakesAScreenshot) {
  CGame* game = GetGame();
  for (int32_t state : {int32_t{RunBit}, int32_t{0}}) {
    // Sets both states alike, so the toggle starts from a settled state with no request waiting.
    game->CurrentState = game->RequestedState = state;
    Send(Key(MessageKind::KeyDown, KeyCode::Escape));
    EXPECT_EQ(game->RequestedState, state ^ RunBit) << state;
    Send(Key(MessageKind::KeyUp, KeyCode::Escape));
  }
  Screenshots = 0;
  ScreenshotKeyHandler = [] { ++Screenshots; };
  Send(Key(MessageKind::KeyDown, KeyCode::F12));
  Send(Key(MessageKind::KeyUp, KeyCode::F12));
  // Clears the global handler, which both sets up the next key press and keeps it from leaking
  // into later tests.
  ScreenshotKeyHandler = nullptr;
  Send(Key(MessageKind::KeyDown, KeyCode::F12));  // no handler: nothing happens
  EXPECT_EQ(Screenshots, 1);
  EXPECT_EQ(InputHeld, 0u);
}

// The menu's keys latch their bits (the arrows only while paused), Escape closes an open list
// instead of continuing; F3 flips the overlays; the volume keys and M reach the sound system
// and show the volume for a moment.
TEST_F(WindowProcTest, MenuOverlayAndVolumeKeys) {
  CGame* game = GetGame();
  const struct {
    KeyCode key;
    int32_t state;
    uint32_t latched;
  } menuKeys[] = {
      {KeyCode::Up, 0, InputMenuUp},
      {KeyCode::Down, 0, InputMenuDown},
      {KeyCode::Up, RunBit, 0},
      {KeyCode::Return, 0, InputMenuPick},
      {KeyCode::Space, 0, InputMenuPick},
      {KeyCode::Prior, 0, InputMenuPageUp},
      {KeyCode::Next, 0, InputMenuPageDown},
      {KeyCode::Home, 0, InputMenuHome},
      {KeyCode::End, 0, InputMenuEnd},
  };
  for (const auto& k : menuKeys) {
    game->CurrentState = game->RequestedState = k.state;
    InputLatched = 0;
    Send(Key(MessageKind::KeyDown, k.key));
    EXPECT_EQ(InputLatched & MenuKeys, k.latched) << static_cast<int>(k.key);
    Send(Key(MessageKind::KeyUp, k.key));
  }
  // Two presses in two ticks in a row are two presses.
  game->CurrentState = game->RequestedState = 0;
  LatchInput();
  for (int tick = 0; tick < 2; ++tick) {
    Send(Key(MessageKind::KeyDown, KeyCode::Down));
    Send(Key(MessageKind::KeyUp, KeyCode::Down));
    LatchInput();
    EXPECT_EQ(InputPressed & MenuKeys, static_cast<uint32_t>(InputMenuDown)) << tick;
  }
  LatchInput();
  EXPECT_EQ(InputPressed, 0u);
  InputLatched = 0;
  game->CurrentState = game->RequestedState = 0;
  MenuSystemInit();
  InGameMenuOpen();
  Send(Key(MessageKind::KeyDown, KeyCode::Escape));
  EXPECT_EQ(game->RequestedState, RunBit) << "only the root is open: continue";
  game->RequestedState = 0;
  MenuWindows[0].child = MenuAllocWindow();
  MenuOpen(nullptr, MenuWindows[0].child, 60, 80, &DisplayModeMenu);
  Send(Key(MessageKind::KeyDown, KeyCode::Escape));
  EXPECT_EQ(game->RequestedState, 0) << "a list is open: it closes, the game stays paused";
  EXPECT_EQ(InputLatched, static_cast<uint32_t>(InputMenuBack));
  MenuSystemRelease();

  Send(Key(MessageKind::KeyDown, KeyCode::F3));
  EXPECT_FALSE(FrameOverlaysShown);
  Send(Key(MessageKind::KeyDown, KeyCode::F3));
  EXPECT_TRUE(FrameOverlaysShown);

  CSoundSystem* sound = GetSoundSystem();
  for (KeyCode key : {KeyCode::OemMinus, KeyCode::Subtract, KeyCode::Subtract})
    Send(Key(MessageKind::KeyDown, key));
  EXPECT_EQ(sound->masterVolume, MasterVolumeSteps - 3);
  EXPECT_STREQ(FrameNotice(), "Volume 7/10");
  for (KeyCode key : {KeyCode::OemPlus, KeyCode::Add, KeyCode::Add, KeyCode::Add})
    Send(Key(MessageKind::KeyDown, key));
  EXPECT_EQ(sound->masterVolume, MasterVolumeSteps);
  Send(Key(MessageKind::KeyDown, KeyCode::M));
  EXPECT_TRUE(sound->muted);
  EXPECT_STREQ(FrameNotice(), "Sound muted (M)");
  Send(At(MessageKind::LButtonDown));  // a click takes the notice away
  EXPECT_EQ(FrameNotice(), nullptr);
  Send(Key(MessageKind::KeyDown, KeyCode::M));
  EXPECT_FALSE(sound->muted);
}

TEST_F(WindowProcTest, MinimiseHaltsAndRestoreResizesTheBackBuffer) {
  // The restore below resizes the back buffer, which needs a display and a device to exist.
  ASSERT_TRUE(GetD3DContext()->InitDirectDraw());
  ASSERT_TRUE(GetD3DContext()->CreateDevice());
  Message size = {};
  size.kind = MessageKind::Size;
  size.sizeKind = SizeMinimized;
  Send(size);
  EXPECT_EQ(HaltFlags & HaltMinimised, HaltMinimised);
  size.sizeKind = SizeRestored;
  size.width = 300;
  size.height = 200;
  Send(size);
  EXPECT_EQ(HaltFlags & HaltMinimised, 0u);
  EXPECT_EQ(GetD3DContext()->Width, 300);
  EXPECT_EQ(GetD3DContext()->Height, 200);
}

TEST_F(WindowProcTest, CommandsReachTheGameAndExitClosesTheWindow) {
  CGame* game = GetGame();
  game->CurrentState = RunBit;
  Send(Key(MessageKind::KeyDown, KeyCode::F1));
  EXPECT_EQ(game->RequestedState, StepBit);
  Send(Key(MessageKind::KeyDown, KeyCode::F2));
  EXPECT_EQ(game->RequestedState, RunBit);
  game->RequestedState = 0;
  Send(Command(CommandToggle));            // only the right button toggles
  Send(Command(CommandDisplayMode));       // not a command here
  Send(Command(0x10000u | CommandPause));  // the high half is ignored
  EXPECT_EQ(game->RequestedState, 0);
  Send(At(MessageKind::RButtonDown));
  EXPECT_EQ(game->RequestedState, 0) << "toggle of running is paused";
  EXPECT_EQ(InputHeld, static_cast<uint32_t>(InputRightButton));
  // Nothing is queued yet, so the quit read below must come from the exit command.
  EXPECT_EQ(HeadlessQueuedMessages(), 0);
  Send(Command(CommandExit));
  // The window pointer is stale from here on, so nothing more goes through Send.
  EXPECT_EQ(HeadlessWindow(), nullptr) << "the close destroyed the window";
  Message quit = {};
  ASSERT_TRUE(PlatformPeekMessage(&quit));
  EXPECT_EQ(quit.kind, MessageKind::Quit);
  EXPECT_EQ(quit.command, 0u);
}

}  // namespace
