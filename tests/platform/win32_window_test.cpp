// The Win32 window under the layer: window messages translated into Message records (a table
// of the translation), placement and sizing sent to the procedure at once, input and close
// requests queued through the real message queue, waiting, and the debugger output.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform_clock.h"
#include "platform/platform_debug.h"
#include "platform/platform_file.h"
#include "platform/win32/window_messages.h"
#include "platform/win32_fixture.h"
#include "scratch_dir.h"

namespace {

// Tests the window layer at two levels. The Win32Messages tests call the translation functions
// directly, with coordinates packed by Point into the low and high words as the window system
// does, negative ones included. The Win32Window tests create a real window whose procedure,
// TestProc, records what it is sent in Delivered, while Drain empties the queue and returns the
// records that came out of it. Delivered and KeepAspect are shared by these tests, so SetUp resets
// them. The remaining tests check the user folders and catch debugger output with an exception
// handler.
LPARAM Point(int x, int y) {
  return static_cast<LPARAM>((static_cast<uint32_t>(y) & 0xFFFF) << 16 |
                             (static_cast<uint32_t>(x) & 0xFFFF));
}

TEST(Win32Messages, TranslateIntoTheLayersRecords) {
  // The sizing case carries this rectangle's address in its lParam, and ReturnSizingRect writes
  // into it at the end, so it has to outlive the table.
  RECT proposed = {10, 20, 810, 620};
  struct Case {
    const char* what;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    Delivery delivery;
    Message expected;
  };
  // The helpers start from an empty record and set just what the message carries, so the
  // comparison below also catches a translation that fills in a field it should leave alone.
  auto m = [](MessageKind kind) {
    Message r = {};
    r.kind = kind;
    return r;
  };
  auto at = [](MessageKind kind, int32_t x, int32_t y) {
    Message r = {};
    r.kind = kind;
    r.x = x;
    r.y = y;
    return r;
  };
  auto key = [](MessageKind kind, KeyCode k) {
    Message r = {};
    r.kind = kind;
    r.key = k;
    return r;
  };
  Message restored = m(MessageKind::Size);
  restored.width = 640;
  restored.height = 480;
  Message minimised = m(MessageKind::Size);
  minimised.sizeKind = SizeMinimized;
  Message command = m(MessageKind::Command);
  command.command = 40004;
  Message sizing = m(MessageKind::Sizing);
  sizing.edge = SizingBottomRight;
  sizing.rect = WindowRect{10, 20, 810, 620};
  const Case cases[] = {
      {"destroy", WM_DESTROY, 0, 0, Delivery::Send, m(MessageKind::Destroy)},
      {"move, left of and above the screen", WM_MOVE, 0, Point(-8, -30), Delivery::Send,
       at(MessageKind::Move, -8, -30)},
      {"size", WM_SIZE, SIZE_RESTORED, Point(640, 480), Delivery::Send, restored},
      {"minimise", WM_SIZE, SIZE_MINIMIZED, 0, Delivery::Send, minimised},
      {"another window maximised", WM_SIZE, SIZE_MAXSHOW, Point(640, 480), Delivery::None, {}},
      {"sizing", WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&proposed), Delivery::Send,
       sizing},
      {"paint", WM_PAINT, 0, 0, Delivery::Post, m(MessageKind::Paint)},
      {"close", WM_CLOSE, 0, 0, Delivery::Post, m(MessageKind::Close)},
      {"command", WM_COMMAND, 40004, 0, Delivery::Post, command},
      {"key down", WM_KEYDOWN, VK_F1, 0, Delivery::Post, key(MessageKind::KeyDown, KeyCode::F1)},
      {"key up", WM_KEYUP, VK_SHIFT, 0, Delivery::Post, key(MessageKind::KeyUp, KeyCode::Shift)},
      {"another key", WM_KEYDOWN, 'A', 0, Delivery::Post,
       key(MessageKind::KeyDown, KeyCode::Other)},
      {"move outside while captured", WM_MOUSEMOVE, 0, Point(-10, 700), Delivery::Post,
       at(MessageKind::MouseMove, -10, 700)},
      {"left down", WM_LBUTTONDOWN, MK_LBUTTON, Point(3, 4), Delivery::Post,
       at(MessageKind::LButtonDown, 3, 4)},
      {"left up", WM_LBUTTONUP, 0, Point(3, 4), Delivery::Post, at(MessageKind::LButtonUp, 3, 4)},
      {"right down", WM_RBUTTONDOWN, MK_RBUTTON, Point(5, 6), Delivery::Post,
       at(MessageKind::RButtonDown, 5, 6)},
      {"right up", WM_RBUTTONUP, 0, Point(5, 6), Delivery::Post, at(MessageKind::RButtonUp, 5, 6)},
      {"a character", WM_CHAR, 'a', 0, Delivery::Post, m(MessageKind::Other)},
      {"the wheel", WM_MOUSEWHEEL, 0, 0, Delivery::Post, m(MessageKind::Other)},
      // Keys with Alt held come as system keys, Alt itself too.
      {"a system key", WM_SYSKEYDOWN, VK_F4, 0, Delivery::Post,
       key(MessageKind::KeyDown, KeyCode::F4)},
      {"Alt", WM_SYSKEYDOWN, VK_MENU, 0, Delivery::Post, key(MessageKind::KeyDown, KeyCode::Menu)},
      {"Alt+Enter", WM_SYSKEYDOWN, VK_RETURN, 0, Delivery::Post,
       key(MessageKind::KeyDown, KeyCode::Return)},
      {"Alt up", WM_SYSKEYUP, VK_MENU, 0, Delivery::Post, key(MessageKind::KeyUp, KeyCode::Menu)},
      {"minus", WM_KEYDOWN, VK_OEM_MINUS, 0, Delivery::Post,
       key(MessageKind::KeyDown, KeyCode::OemMinus)},
      {"M", WM_KEYDOWN, 'M', 0, Delivery::Post, key(MessageKind::KeyDown, KeyCode::M)},
      {"hit testing", WM_NCHITTEST, 0, 0, Delivery::None, {}},
      {"activation", WM_ACTIVATE, WA_ACTIVE, 0, Delivery::None, {}},
  };
  for (const Case& c : cases) {
    Message out;
    EXPECT_EQ(TranslateWindowMessage(c.message, c.wParam, c.lParam, &out), c.delivery) << c.what;
    // With Delivery::None there is no record to deliver, so the contents of out are not looked at.
    if (c.delivery == Delivery::None) continue;
    const Message& e = c.expected;
    EXPECT_EQ(out.kind, e.kind) << c.what;
    EXPECT_EQ(out.key, e.key) << c.what;
    EXPECT_EQ(out.sizeKind, e.sizeKind) << c.what;
    EXPECT_EQ(out.x, e.x) << c.what;
    EXPECT_EQ(out.y, e.y) << c.what;
    EXPECT_EQ(out.width, e.width) << c.what;
    EXPECT_EQ(out.height, e.height) << c.what;
    EXPECT_EQ(out.command, e.command) << c.what;
    EXPECT_EQ(out.edge, e.edge) << c.what;
    EXPECT_EQ(out.rect.left, e.rect.left) << c.what;
    EXPECT_EQ(out.rect.bottom, e.rect.bottom) << c.what;
  }
  // What the procedure leaves in a Sizing message goes back into the window system's rectangle.
  Message changed = sizing;
  // The bottom edge goes from 620 to 440 while the right edge stays at 810, which shows that the
  // edited edge is written back and an untouched one survives.
  changed.rect.bottom = 440;
  ReturnSizingRect(changed, reinterpret_cast<LPARAM>(&proposed));
  EXPECT_EQ(proposed.bottom, 440);
  EXPECT_EQ(proposed.right, 810);
}

TEST(Win32Messages, KeysStylesAndShowCommands) {
  // The left and right variants fold into one code, as VK_RSHIFT does into Shift and VK_LCONTROL
  // into Control. Keys without a code of their own, such as 'A' and F13, become Other.
  const std::pair<WPARAM, KeyCode> keys[] = {
      {VK_UP, KeyCode::Up},           {VK_DOWN, KeyCode::Down},        {VK_LEFT, KeyCode::Left},
      {VK_RIGHT, KeyCode::Right},     {VK_SHIFT, KeyCode::Shift},      {VK_RSHIFT, KeyCode::Shift},
      {VK_CONTROL, KeyCode::Control}, {VK_LCONTROL, KeyCode::Control}, {VK_F1, KeyCode::F1},
      {VK_F2, KeyCode::F2},           {VK_ESCAPE, KeyCode::Escape},    {VK_F12, KeyCode::F12},
      {VK_F3, KeyCode::F3},           {VK_F11, KeyCode::F11},          {VK_SPACE, KeyCode::Space},
      {VK_RETURN, KeyCode::Return},   {VK_PRIOR, KeyCode::Prior},      {VK_NEXT, KeyCode::Next},
      {VK_HOME, KeyCode::Home},       {VK_END, KeyCode::End},          {'A', KeyCode::Other},
      {VK_F13, KeyCode::Other},
  };
  for (const auto& [vk, code] : keys) EXPECT_EQ(TranslateVirtualKey(vk), code) << vk;
  // A round trip from style to bits and back. WS_VISIBLE is added because a live window's style
  // carries bits beyond those it was created with, and they must not change the answer.
  for (WindowStyle style : {WindowStyle::Framed, WindowStyle::Popup})
    EXPECT_EQ(WindowStyleOf(WindowStyleBits(style) | WS_VISIBLE), style);
  EXPECT_EQ(WindowStyleBits(WindowStyle::Framed) & (WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX),
            DWORD{WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX});
  EXPECT_EQ(ShowCommandOf(0), SW_SHOWDEFAULT) << "0 is our default, not SW_HIDE";
  EXPECT_EQ(ShowCommandOf(SW_SHOWMINIMIZED), SW_SHOWMINIMIZED);
}

// The records TestProc was handed, in order of arrival. Tests clear it between steps so that each
// check sees the effect of one action.
std::vector<Message> Delivered;
// When set, TestProc answers a Sizing message by making the rectangle 300 high, measured from its
// top edge.
bool KeepAspect = false;

// The record is copied before the rectangle is changed, so Delivered keeps what the window system
// proposed. The default handling runs for each message, and the close test relies on it to destroy
// the window.
int64_t TestProc(PlatformWindow* window, Message* m) {
  Delivered.push_back(*m);
  if (m->kind == MessageKind::Sizing && KeepAspect) m->rect.bottom = m->rect.top + 300;
  return PlatformDefWindowProc(window, m);
}

class Win32Window : public ::testing::Test {
 protected:
  // Creating a window already sends messages to the procedure. They are drained and then cleared,
  // in that order, so a test starts with an empty Delivered and counts only what it causes itself.
  void SetUp() override {
    Delivered.clear();
    KeepAspect = false;
    ASSERT_TRUE(PlatformRegisterWindowClass("Win32Test", TestProc));
    window =
        PlatformCreateWindow("Win32Test", "Kulo01 test", WindowStyle::Framed, 40, 30, 320, 240);
    ASSERT_NE(window, nullptr);
    hwnd = Win32WindowHandle(window);
    Drain();
    Delivered.clear();
  }
  // The queue is drained once more after the window is destroyed, so that leftover messages do not
  // reach the next test on this thread. A test that closes its own window sets the pointer to null
  // first.
  void TearDown() override {
    PlatformDestroyWindow(window);
    Drain();
  }
  static std::vector<Message> Drain() { return DrainMessages(); }
  PlatformWindow* window = nullptr;
  HWND hwnd = nullptr;
};

// Move and Size reach the procedure before the placement call returns, and only for what
// changed; Size carries the client size, Move the client area's screen position.
TEST_F(Win32Window, PlacementSendsMoveAndSizeOnlyWhenTheyChange) {
  WindowRect outer = PlatformGetWindowRect(window);
  WindowRect before = PlatformGetClientRect(window);
  // The window was created at 40, 30. With true as the last argument the 0, 0 must not be taken as
  // a new position, which the missing Move below confirms.
  PlatformSetWindowPos(window, 0, 0, outer.right - outer.left + 40, outer.bottom - outer.top + 30,
                       true);
  auto sizes = OfKind(Delivered, MessageKind::Size);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].width, before.right + 40);
  EXPECT_EQ(sizes[0].height, before.bottom + 30);
  EXPECT_TRUE(OfKind(Delivered, MessageKind::Move).empty());
  Delivered.clear();
  // The outer rectangle is read again because the call above changed it. Passing the present size
  // back leaves the position as the only change, so no Size may follow.
  outer = PlatformGetWindowRect(window);
  PlatformSetWindowPos(window, 100, 90, outer.right - outer.left, outer.bottom - outer.top, false);
  auto moves = OfKind(Delivered, MessageKind::Move);
  ASSERT_EQ(moves.size(), 1u);
  // The client area's own origin, 0, 0, is converted in place to screen coordinates, which is the
  // position a Move has to carry.
  int32_t cx = 0, cy = 0;
  PlatformClientToScreen(window, &cx, &cy);
  EXPECT_EQ(moves[0].x, cx);
  EXPECT_EQ(moves[0].y, cy);
  EXPECT_TRUE(OfKind(Delivered, MessageKind::Size).empty());
  // The framed style's borders are what AdjustWindowRect adds; a popup has none.
  WindowRect client = PlatformGetClientRect(window);
  // Only widths and heights are compared: the client rectangle starts at 0, 0, so adding the
  // borders moves its corner to negative coordinates, not to the window's place on the screen.
  PlatformAdjustWindowRect(WindowStyle::Framed, &client);
  outer = PlatformGetWindowRect(window);
  EXPECT_EQ(client.right - client.left, outer.right - outer.left);
  EXPECT_EQ(client.bottom - client.top, outer.bottom - outer.top);
  WindowRect popup = {0, 0, 360, 270};
  PlatformAdjustWindowRect(WindowStyle::Popup, &popup);
  EXPECT_EQ(popup.right, 360);
  EXPECT_EQ(popup.top, 0);
}

// A border drag's WM_SIZING goes to the procedure, and the rectangle it leaves is the one the
// window system gets back.
TEST_F(Win32Window, SizingHandsTheProposedRectangleToTheProcedure) {
  // TestProc now sets the bottom to the top plus 300, so the proposed 500 comes back as 100 + 300
  // = 400.
  KeepAspect = true;
  RECT proposed = {100, 100, 600, 500};
  // The window belongs to this thread, so SendMessageA runs its procedure before returning. The
  // local rectangle is still valid then, and its changes can be checked straight after.
  EXPECT_EQ(SendMessageA(hwnd, WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&proposed)), TRUE);
  auto sizing = OfKind(Delivered, MessageKind::Sizing);
  ASSERT_EQ(sizing.size(), 1u);
  EXPECT_EQ(sizing[0].edge, uint32_t{SizingRight});
  EXPECT_EQ(sizing[0].rect.right, 600);
  EXPECT_EQ(proposed.bottom, 400);
  EXPECT_EQ(proposed.right, 600);
}

// Posted input comes out of the peek in order, as records; the procedure sees it only when
// the main loop dispatches it.
TEST_F(Win32Window, PostedInputArrivesInOrder) {
  PostMessageA(hwnd, WM_KEYDOWN, VK_UP, 0);
  PostMessageA(hwnd, WM_MOUSEMOVE, 0, Point(-10, 20));
  PostMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, Point(7, 8));
  PostMessageA(hwnd, WM_KEYUP, VK_UP, 0);
  PostMessageA(hwnd, WM_COMMAND, 40001, 0);
  Message m;
  const MessageKind order[] = {MessageKind::KeyDown, MessageKind::MouseMove,
                               MessageKind::LButtonDown, MessageKind::KeyUp, MessageKind::Command};
  std::vector<Message> got;
  // The loop peeks without dispatching, so the posted input must not have reached TestProc.
  while (PlatformPeekMessage(&m)) {
    EXPECT_TRUE(Delivered.empty() || m.kind == MessageKind::Other);
    // The window system may mix in messages of its own, such as a repaint, so these two kinds are
    // left out of the count and the order.
    if (m.kind != MessageKind::Other && m.kind != MessageKind::Paint) got.push_back(m);
  }
  ASSERT_EQ(got.size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(got[i].kind, order[i]) << i;
  EXPECT_EQ(got[0].key, KeyCode::Up);
  // The coordinate is packed as an unsigned 16-bit word, 0xFFF6, and has to come back
  // sign-extended as -10, not as 65526.
  EXPECT_EQ(got[1].x, -10);
  EXPECT_EQ(got[1].y, 20);
  EXPECT_EQ(got[4].command, 40001u);
}

// A close request is queued once; its default handling destroys the window, which sends
// Destroy to the procedure, and the window is gone.
TEST_F(Win32Window, CloseRequestDestroysTheWindow) {
  PostMessageA(hwnd, WM_CLOSE, 0, 0);
  PostMessageA(hwnd, WM_CLOSE, 0, 0);
  auto got = Drain();
  // Two requests were posted, yet one Close record may come out, so a program that asks the user
  // before closing would ask once.
  EXPECT_EQ(OfKind(got, MessageKind::Close).size(), 1u);
  EXPECT_EQ(OfKind(Delivered, MessageKind::Destroy).size(), 1u);
  EXPECT_FALSE(IsWindow(hwnd));
  // The window is already destroyed, so the pointer is cleared to keep TearDown from passing on a
  // stale one.
  window = nullptr;
}

// Minimising and restoring tell the procedure at once.
TEST_F(Win32Window, MinimiseAndRestoreSendSize) {
  PlatformShowWindow(window, 0);
  Drain();
  // Showing the window can send sizes of its own. They are dropped here so that the records below
  // belong to the minimising.
  Delivered.clear();
  ShowWindow(hwnd, SW_MINIMIZE);
  Drain();
  auto sizes = OfKind(Delivered, MessageKind::Size);
  // One change of state may send more than one Size, so the test asks for at least one and checks
  // the last, which describes the final state.
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back().sizeKind, uint32_t{SizeMinimized});
  Delivered.clear();
  ShowWindow(hwnd, SW_RESTORE);
  Drain();
  sizes = OfKind(Delivered, MessageKind::Size);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back().sizeKind, uint32_t{SizeRestored});
  EXPECT_EQ(sizes.back().width, PlatformGetClientRect(window).right);
}

// A PNG picture becomes the window's icon; a file that is no PNG, or none, leaves the icon as
// it was.
TEST_F(Win32Window, APngFileBecomesTheIcon) {
  const std::filesystem::path dir = MakeScratchDir("kulo01-icon");
  ASSERT_FALSE(dir.empty());
  const std::string png = (dir / "icon.png").string(), text = (dir / "icon.txt").string();
  std::vector<uint8_t> rgba(32 * 32 * 4, 0xFF);
  ASSERT_TRUE(WritePng(png.c_str(), rgba.data(), 32, 32));
  std::FILE* f = std::fopen(text.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("not a picture", f);
  std::fclose(f);
  // Both failing calls come before the good one. The window has no icon of its own yet, so
  // WM_GETICON still answering 0 shows that neither of them set anything.
  EXPECT_FALSE(PlatformSetWindowIcon(window, text.c_str()));
  EXPECT_FALSE(PlatformSetWindowIcon(window, (dir / "missing.png").string().c_str()));
  EXPECT_EQ(SendMessageA(hwnd, WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_TRUE(PlatformSetWindowIcon(window, png.c_str()));
  EXPECT_NE(SendMessageA(hwnd, WM_GETICON, ICON_BIG, 0), 0);
  std::filesystem::remove_all(dir);
}

// The idle wait ends at its deadline when nothing arrives, and at once for a waiting message.
TEST_F(Win32Window, WaitEndsAtTheDeadlineOrAtAMessage) {
  int64_t frequency = 0, start = 0, end = 0;
  ASSERT_TRUE(PlatformQueryFrequency(&frequency));
  ASSERT_GT(frequency, 0);
  ASSERT_TRUE(PlatformQueryCounter(&start));
  // The deadline is an absolute counter value, not a duration. A twentieth of the frequency is 50
  // ms: at 10,000,000 ticks a second, 500,000 ticks past start.
  PlatformWaitMessage(start + frequency / 20);
  ASSERT_TRUE(PlatformQueryCounter(&end));
  EXPECT_GE(end, start + frequency / 20) << "returned before the deadline";
  EXPECT_LT(end, start + 10 * frequency) << "slept far past it";
  PostMessageA(hwnd, WM_KEYDOWN, VK_F2, 0);
  ASSERT_TRUE(PlatformQueryCounter(&start));
  // The deadline lies 30 seconds off and the check allows 10, so passing means the message ended
  // the wait. The wide margins keep a busy machine from failing the test.
  PlatformWaitMessage(start + 30 * frequency);
  ASSERT_TRUE(PlatformQueryCounter(&end));
  EXPECT_LT(end, start + 10 * frequency);
  auto got = Drain();
  // The wait must leave the message in the queue for the main loop, so it is still there to be
  // drained.
  EXPECT_EQ(OfKind(got, MessageKind::KeyDown).size(), 1u);
}

// The settings file lies in the roaming application-data folder the system names (%APPDATA%),
// the screenshots in the user's Pictures folder, which exists once asked for.
TEST(Win32UserFolders, SettingsInTheRoamingFolderPicturesInPictures) {
  // Eight bytes cannot hold the settings path, so tiny makes the last call fail instead of
  // returning a shortened path.
  char settings[MAX_PATH], pictures[MAX_PATH], tiny[8];
  ASSERT_TRUE(PlatformSettingsFile(settings, sizeof settings));
  const char* appData = std::getenv("APPDATA");
  ASSERT_NE(appData, nullptr);
  EXPECT_EQ(std::string(settings), std::string(appData) + "\\Kulo01\\settings");
  ASSERT_TRUE(PlatformPicturesFolder(pictures, sizeof pictures));
  const char* profile = std::getenv("USERPROFILE");
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(std::string(pictures), std::string(profile) + "\\Pictures");
  EXPECT_TRUE(PlatformFolderExists(pictures));
  EXPECT_FALSE(PlatformSettingsFile(tiny, sizeof tiny)) << "a path that does not fit";
}

}  // namespace

// Filled by SeeDebuggerOutput and cleared before each case, since the handler appends to it.
std::string DebuggerText;

// OutputDebugStringA raises DBG_PRINTEXCEPTION_C with the text's address as its second parameter.
// The handler only looks on: it lets the search continue for every exception, so the system still
// deals with the output in its usual way.
LONG CALLBACK SeeDebuggerOutput(EXCEPTION_POINTERS* e) {
  if (e->ExceptionRecord->ExceptionCode != DBG_PRINTEXCEPTION_C) return EXCEPTION_CONTINUE_SEARCH;
  DebuggerText += reinterpret_cast<const char*>(e->ExceptionRecord->ExceptionInformation[1]);
  return EXCEPTION_CONTINUE_SEARCH;
}

// Diagnostic lines always go to the debugger, and to standard error only when asked for.
TEST(Win32DebugOutput, GoesToTheDebuggerAndToStandardErrorWhenAskedFor) {
  // The 1 puts the handler at the front of the chain, so it sees the exception before handlers
  // added earlier.
  void* handler = AddVectoredExceptionHandler(1, SeeDebuggerOutput);
  ASSERT_NE(handler, nullptr);
  struct Case {
    const char* value;  // none: unset
    bool written;
  };
  // All three cases run in one process, so the variable has to be looked up again on later calls:
  // a setting remembered from the first case would fail the third. A value of "0" counts as not
  // asked for.
  const Case cases[] = {{nullptr, false}, {"0", false}, {"1", true}};
  for (const Case& c : cases) {
    _putenv_s("KULO01_DEBUG", c.value ? c.value : "");
    DebuggerText.clear();
    // The capture encloses just the one call, so other output on standard error does not enter the
    // comparison.
    testing::internal::CaptureStderr();
    PlatformDebugOutput("Speaker 2\n");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, c.written ? "Speaker 2\n" : "") << (c.value ? c.value : "(unset)");
    EXPECT_EQ(DebuggerText, "Speaker 2\n");
  }
  // The variable and the handler act on the whole process, so both are put back before other tests
  // run.
  _putenv_s("KULO01_DEBUG", "");
  RemoveVectoredExceptionHandler(handler);
}
