// The SDL backend's window and message queue on the display-less video driver: placement
// messages, the translation of window-system input, the 4:3 resize through Sizing, closing,
// waiting, the counter and the diagnostic output.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gl_fixture.h"
#include "platform/platform_clock.h"
#include "platform/platform_debug.h"
#include "platform/sdl/testing/sdl_testing.h"

namespace {

std::vector<Message> Sent;  // delivered to the procedure (sent or dispatched)
bool KeepAspect = false;

int64_t TestProc(PlatformWindow* window, Message* m) {
  Sent.push_back(*m);
  if (m->kind == MessageKind::Sizing && KeepAspect) {
    WindowRect& r = m->rect;
    if (m->edge == SizingRight || m->edge == SizingBottomRight)
      r.bottom = r.top + (r.right - r.left) * 3 / 4;
    else if (m->edge == SizingBottom)
      r.right = r.left + (r.bottom - r.top) * 4 / 3;
  }
  return PlatformDefWindowProc(window, m);
}

class SdlWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    UseOffscreenVideo();
    Sent.clear();
    KeepAspect = false;
    ASSERT_TRUE(PlatformRegisterWindowClass("Test", TestProc));
    window = PlatformCreateWindow("Test", "Kulo01", WindowStyle::Framed, 40, 30, 320, 240);
    ASSERT_NE(window, nullptr);
    Drain();
    Sent.clear();
  }
  void TearDown() override {
    PlatformDestroyWindow(window);
    Drain();
  }
  static std::vector<Message> Drain() { return DrainMessages(); }
  PlatformWindow* window = nullptr;
};

TEST_F(SdlWindow, PlacementSendsMoveAndSizeOnlyWhenTheyChange) {
  WindowRect client = PlatformGetClientRect(window);
  EXPECT_EQ(client.right, 320);
  EXPECT_EQ(client.bottom, 240);
  PlatformSetWindowPos(window, 0, 0, 400, 300, true);
  ASSERT_EQ(Sent.size(), 1u);
  EXPECT_EQ(Sent[0].kind, MessageKind::Size);
  EXPECT_EQ(Sent[0].sizeKind, SizeRestored);
  EXPECT_EQ(Sent[0].width, 400);
  EXPECT_EQ(Sent[0].height, 300);
  Sent.clear();
  PlatformSetWindowPos(window, 10, 20, 400, 300, false);
  ASSERT_EQ(Sent.size(), 1u);
  EXPECT_EQ(Sent[0].kind, MessageKind::Move);
  EXPECT_EQ(Sent[0].x, 10);  // the client origin (this driver draws no frame)
  EXPECT_EQ(Sent[0].y, 20);
  int32_t x = 5, y = 6;
  PlatformClientToScreen(window, &x, &y);
  EXPECT_EQ(x, 15);
  EXPECT_EQ(y, 26);
  Sent.clear();
  PlatformSetWindowPos(window, 10, 20, 400, 300, false);
  EXPECT_TRUE(Sent.empty());
  // The window system's own reports of these changes are not delivered a second time.
  std::vector<Message> later = Drain();
  EXPECT_TRUE(OfKind(later, MessageKind::Size).empty());
  EXPECT_TRUE(OfKind(later, MessageKind::Move).empty());
}

TEST_F(SdlWindow, FramelessDriverAddsNoBorders) {
  WindowRect r = {0, 0, 640, 480};
  PlatformAdjustWindowRect(WindowStyle::Framed, &r);
  EXPECT_EQ(r.right - r.left, 640);
  EXPECT_EQ(r.bottom - r.top, 480);
  PlatformAdjustWindowRect(WindowStyle::Popup, &r);
  EXPECT_EQ(r.right - r.left, 640);
  WindowRect outer = PlatformGetWindowRect(window);
  EXPECT_EQ(outer.right - outer.left, 320);
}

// A resize by the user is offered as Sizing with the dragged edge; the rectangle the
// procedure returns is what the window becomes, and Size reports only that.
TEST_F(SdlWindow, UserResizeGoesThroughSizing) {
  KeepAspect = true;
  struct Case {
    int32_t w, h;
    uint32_t edge;
    int32_t finalW, finalH;
  };
  const Case cases[] = {{400, 240, SizingRight, 400, 300},
                        {400, 360, SizingBottom, 480, 360},
                        {640, 400, SizingBottomRight, 640, 480}};
  for (const Case& c : cases) {
    Sent.clear();
    SdlSimulateUserResize(c.w, c.h);
    std::vector<Message> got = Drain();
    std::vector<Message> sizing = OfKind(Sent, MessageKind::Sizing);
    std::vector<Message> sizes = OfKind(got, MessageKind::Size);
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    ASSERT_EQ(sizing.size(), 1u);
    EXPECT_EQ(sizing[0].edge, c.edge);
    EXPECT_EQ(sizing[0].rect.right - sizing[0].rect.left, c.w);
    EXPECT_EQ(sizing[0].rect.bottom - sizing[0].rect.top, c.h);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].width, c.finalW);
    EXPECT_EQ(sizes[0].height, c.finalH);
    WindowRect client = PlatformGetClientRect(window);
    EXPECT_EQ(client.right, c.finalW);
    EXPECT_EQ(client.bottom, c.finalH);
  }
  // A window manager that refuses the correction and reports the user's size once more: the
  // size is taken as it is, without asking again.
  SdlSimulateUserResize(400, 240);
  Drain();
  Sent.clear();
  SdlSimulateUserResize(400, 240);
  std::vector<Message> got = Drain();
  EXPECT_TRUE(OfKind(Sent, MessageKind::Sizing).empty());
  std::vector<Message> sizes = OfKind(got, MessageKind::Size);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].width, 400);
  EXPECT_EQ(sizes[0].height, 240);
}

TEST_F(SdlWindow, KeysAndMouseBecomeMessages) {
  struct KeyCase {
    SimulatedKey key;
    KeyCode code;
  };
  const KeyCase keys[] = {
      {SimulatedKey::Up, KeyCode::Up},
      {SimulatedKey::Down, KeyCode::Down},
      {SimulatedKey::Left, KeyCode::Left},
      {SimulatedKey::Right, KeyCode::Right},
      {SimulatedKey::LeftShift, KeyCode::Shift},
      {SimulatedKey::RightShift, KeyCode::Shift},
      {SimulatedKey::LeftControl, KeyCode::Control},
      {SimulatedKey::RightControl, KeyCode::Control},
      {SimulatedKey::F1, KeyCode::F1},
      {SimulatedKey::F2, KeyCode::F2},
      {SimulatedKey::Space, KeyCode::Space},
      {SimulatedKey::PageUp, KeyCode::Prior},
      {SimulatedKey::F11, KeyCode::F11},
      {SimulatedKey::A, KeyCode::Other},
  };
  for (const KeyCase& k : keys) {
    SdlSimulateKey(k.key, true, false);
    SdlSimulateKey(k.key, true, true);  // held: the repeat is a further KeyDown
    SdlSimulateKey(k.key, false, false);
    std::vector<Message> got = Drain();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].kind, MessageKind::KeyDown);
    EXPECT_EQ(got[1].kind, MessageKind::KeyDown);
    EXPECT_EQ(got[2].kind, MessageKind::KeyUp);
    for (const Message& m : got) EXPECT_EQ(m.key, k.code);
  }
  SdlSimulateMouseMove(-10, 250);  // outside the client area, as while captured
  SdlSimulateButton(SimulatedButton::Left, true, 5, 6);
  SdlSimulateButton(SimulatedButton::Left, false, 7, 8);
  SdlSimulateButton(SimulatedButton::Right, true, 9, 10);
  SdlSimulateButton(SimulatedButton::Right, false, 11, 12);
  SdlSimulateButton(SimulatedButton::Middle, true, 1, 1);
  std::vector<Message> got = Drain();
  const MessageKind kinds[] = {MessageKind::MouseMove, MessageKind::LButtonDown,
                               MessageKind::LButtonUp, MessageKind::RButtonDown,
                               MessageKind::RButtonUp, MessageKind::Other};
  ASSERT_EQ(got.size(), 6u);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(got[i].kind, kinds[i]) << i;
  EXPECT_EQ(got[0].x, -10);
  EXPECT_EQ(got[0].y, 250);
  EXPECT_EQ(got[2].x, 7);
  EXPECT_EQ(got[4].y, 12);
}

TEST_F(SdlWindow, MinimiseRestoreAndExpose) {
  SdlSimulateMinimize();
  SdlSimulateRestore();
  SdlSimulateExpose();
  std::vector<Message> got = Drain();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].kind, MessageKind::Size);
  EXPECT_EQ(got[0].sizeKind, SizeMinimized);
  EXPECT_EQ(got[1].kind, MessageKind::Size);
  EXPECT_EQ(got[1].sizeKind, SizeRestored);
  EXPECT_EQ(got[1].width, 320);
  EXPECT_EQ(got[1].height, 240);
  EXPECT_EQ(got[2].kind, MessageKind::Paint);
}

// Closing by the window system or by an interrupt: one Close, whose default handling
// destroys the window (Destroy reaches the procedure); Quit carries the exit code.
TEST_F(SdlWindow, CloseDestroysAndQuitEnds) {
  for (bool interrupt : {false, true}) {
    if (!window) {
      window = PlatformCreateWindow("Test", "Kulo01", WindowStyle::Framed, 0, 0, 320, 240);
      ASSERT_NE(window, nullptr);
    }
    Sent.clear();
    if (interrupt) {
      SdlSimulateQuitRequest();
    } else {
      SdlSimulateCloseRequest();
      SdlSimulateQuitRequest();  // the system follows a last window's close with a quit
    }
    std::vector<Message> got = Drain();
    EXPECT_EQ(OfKind(got, MessageKind::Close).size(), 1u);
    EXPECT_EQ(OfKind(Sent, MessageKind::Destroy).size(), 1u);
    window = nullptr;
  }
  PlatformPostQuitMessage(3);
  Message m = {};
  ASSERT_TRUE(PlatformPeekMessage(&m));
  EXPECT_EQ(m.kind, MessageKind::Quit);
  EXPECT_EQ(m.command, 3u);
  Sent.clear();
  PlatformDispatchMessage(&m);
  EXPECT_TRUE(Sent.empty());
}

TEST_F(SdlWindow, WaitEndsAtTheDeadlineOrAtAMessage) {
  int64_t frequency = 0, start = 0, end = 0;
  ASSERT_TRUE(PlatformQueryFrequency(&frequency));
  ASSERT_GT(frequency, 0);
  ASSERT_TRUE(PlatformQueryCounter(&start));
  int64_t deadline = start + frequency / 50;  // 20 ms
  PlatformWaitMessage(deadline);
  ASSERT_TRUE(PlatformQueryCounter(&end));
  EXPECT_GE(end, deadline);
  EXPECT_LT(end - start, frequency * 2);
  // A deadline in the past, or a message already waiting, returns at once.
  PlatformWaitMessage(start);
  PlatformPostQuitMessage(0);
  PlatformWaitMessage(INT64_MAX);
  Message m;
  ASSERT_TRUE(PlatformPeekMessage(&m));
  EXPECT_EQ(m.kind, MessageKind::Quit);
  int64_t after = 0;
  ASSERT_TRUE(PlatformQueryCounter(&after));
  EXPECT_LT(after - end, frequency);
}

// Our diagnostic lines are written only when asked for, each a line of its own with the
// program's name in front, also when the text came without a line break.
TEST(SdlDebugOutput, WrittenOnlyWhenAskedForAsLinesOfOurOwn) {
  struct Case {
    const char* value;  // none: unset
    const char* text;
    const char* written;
  };
  const Case cases[] = {
      {nullptr, "Speaker 2\n", ""},
      {"0", "Speaker 2\n", ""},
      {"", "Speaker 2\n", ""},
      {"1", "Speaker 2\n", "kulo01: Speaker 2\n"},
      {"2", "Speaker 2\n", "kulo01: Speaker 2\n"},
      {"yes", "Speaker 2\n", "kulo01: Speaker 2\n"},
      {"1", "ZubHitChkSphere1Poly::", "kulo01: ZubHitChkSphere1Poly::\n"},
  };
  for (const Case& c : cases) {
    if (c.value)
      setenv("KULO01_DEBUG", c.value, 1);
    else
      unsetenv("KULO01_DEBUG");
    testing::internal::CaptureStderr();
    PlatformDebugOutput(c.text);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, c.written) << (c.value ? c.value : "(unset)") << " " << c.text;
  }
  unsetenv("KULO01_DEBUG");
}

}  // namespace
