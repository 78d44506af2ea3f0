// The window procedure: input bits, the latch, the aim, commands, sizing and minimising.
#include "app_fixture.h"

namespace {

class WindowProcTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(RegisterMainWindowClass());
    ASSERT_TRUE(GetD3DContext()->CreateMainWindow(0, MainWindowClass, "Kulo01", 0));
    window = GetD3DContext()->Window;
    // A client area of exactly 640 x 480, whatever the context made.
    WindowRect outer = {0, 0, 640, 480};
    PlatformAdjustWindowRect(PlatformGetWindowStyle(window), &outer);
    PlatformSetWindowPos(window, 0, 0, outer.right - outer.left, outer.bottom - outer.top, true);
  }
  int64_t Send(Message m) { return WndProc(window, &m); }
  PlatformWindow* window = nullptr;
};

TEST_F(WindowProcTest, NothingCountsAsPressedOnTheFirstTick) {
  Send(Key(MessageKind::KeyDown, KeyCode::Up));
  Send(At(MessageKind::LButtonDown));
  EXPECT_EQ(LatchInput(), InputUp | InputLeftButton);
  EXPECT_EQ(InputPressed, 0u);
}

TEST_F(WindowProcTest, AClickBetweenTwoTicksIsSeenForExactlyOneTick) {
  LatchInput();  // the first tick
  Send(At(MessageKind::LButtonDown));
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
    InputHeld = 0;
    EXPECT_EQ(Send(Key(MessageKind::KeyDown, k.key)), 0);
    EXPECT_EQ(InputHeld, k.bit);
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
  for (const auto& c : cases) {
    Send(At(MessageKind::MouseMove, c.x, c.y));
    EXPECT_FLOAT_EQ(AimX, c.aimX) << c.x;
    EXPECT_FLOAT_EQ(AimY, c.aimY) << c.y;
    EXPECT_EQ(CursorClientX, c.x);
    EXPECT_EQ(MenuCursorX, c.x * 640 / context->Width);
    EXPECT_EQ(MenuCursorY, c.y * 480 / context->Height);
  }
  Send(At(MessageKind::MouseMove, -10, h / 2));
  EXPECT_LT(AimX, -1.0f);
}

TEST_F(WindowProcTest, AZeroSizedClientAreaKeepsTheAim) {
  UpdateCursor(100, 100, 400, 300);
  float x = AimX, y = AimY;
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
  for (const auto& c : cases) {
    WindowRect r = c.proposed;
    ApplySizingRule(c.edge, fw, fh, &r);
    EXPECT_EQ(r.right - r.left - fw, c.clientW) << c.edge;
    EXPECT_EQ(r.bottom - r.top - fh, c.clientH) << c.edge;
  }
  // The opposite edge stays where it was.
  WindowRect r = {10, 20, 10 + 100 + fw, 20 + 50 + fh};
  ApplySizingRule(SizingTopLeft, fw, fh, &r);
  EXPECT_EQ(r.right, 10 + 100 + fw);
  EXPECT_EQ(r.bottom, 20 + 50 + fh);
  WindowRect unchanged = {1, 2, 3, 4};
  ApplySizingRule(99, fw, fh, &unchanged);
  EXPECT_EQ(unchanged.right, 3);
}

TEST_F(WindowProcTest, MinimiseHaltsAndRestoreResizesTheBackBuffer) {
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
  EXPECT_EQ(HeadlessQueuedMessages(), 0);
  Send(Command(CommandExit));
  EXPECT_EQ(HeadlessWindow(), nullptr) << "the close destroyed the window";
  Message quit = {};
  ASSERT_TRUE(PlatformPeekMessage(&quit));
  EXPECT_EQ(quit.kind, MessageKind::Quit);
  EXPECT_EQ(quit.command, 0u);
}

}  // namespace
