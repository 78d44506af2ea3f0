// Headless backend: one window with exact geometry and a message queue driven by the fake
// clock. Window calls that a window system answers with messages (placement, destruction,
// SendMessage) enter the window procedure before they return, as a real one does.
#include <cstring>

#include "platform/common/backend.h"
#include "platform/common/messages.h"
#include "platform/headless/headless.h"
#include "platform/platform_clock.h"
#include "platform/platform_window.h"

// Keeps one window in memory, with its geometry, a list of messages scheduled for later times and
// a clock that moves only when told to. PostDue moves scheduled messages that are due into the
// message queue, both when the backend gathers messages and when PlatformWaitMessage advances the
// clock. Placement and destruction go to the window procedure through DeliverMessage before the
// call returns, so that procedure can run in the middle of these functions. They all share the
// single State, which ResetWindow restores together with the queue.
struct PlatformWindow {
  WindowStyle style;
  int32_t x, y;           ///< outer top-left
  int32_t width, height;  ///< outer size
};

namespace {

constexpr int ScheduleCapacity = 1024;

// Due once HeadlessCounter reaches at, equality included.
struct Scheduled {
  int64_t at;
  Message message;
};

struct WindowState {
  bool failRegister = false;
  bool failCreate = false;
  bool live = false;
  // Handed out by address, so the storage outlives the window; live alone says whether a window
  // exists.
  PlatformWindow window = {};
  bool captured = false;
  bool inFront = true;
  int32_t desktopWidth = 1920;
  int32_t desktopHeight = 1080;
  // The first scheduledCount entries are in use, ordered by at with the earliest first;
  // PlatformWaitMessage relies on that.
  Scheduled scheduled[ScheduleCapacity] = {};
  int scheduledCount = 0;
  int64_t waitCount = 0;
};

WindowState State;

void ResetWindow() {
  State = WindowState{};
  ResetMessageQueue();
}
HeadlessResetHook WindowHook(ResetWindow);

/// Posts the scheduled messages whose time has come, in schedule order.
void PostDue() {
  // Read once, so every entry is judged against the same time.
  int64_t now = HeadlessCounter();
  int kept = 0;
  for (int i = 0; i < State.scheduledCount; ++i) {
    if (State.scheduled[i].at <= now) {
      QueueMessage(State.scheduled[i].message);
    } else {
      // kept never passes i, so the list closes up in place without losing an unread entry. With
      // times 5, 10, 20 at counter 10, two messages are queued and 20 moves to index 0.
      State.scheduled[kept++] = State.scheduled[i];
    }
  }
  State.scheduledCount = kept;
}

int32_t FrameWidth(WindowStyle style) {
  return style == WindowStyle::Framed ? 2 * HeadlessFrameSide : 0;
}
// Side borders at top and bottom plus the caption; this must agree with PlatformAdjustWindowRect
// and PlatformClientToScreen.
int32_t FrameHeight(WindowStyle style) {
  return style == WindowStyle::Framed ? 2 * HeadlessFrameSide + HeadlessCaption : 0;
}

}  // namespace

void HeadlessPostMessage(const Message& message) { QueueMessage(message); }

void HeadlessScheduleMessage(int64_t at, const Message& message) {
  // A full list drops the new message without telling the caller.
  if (State.scheduledCount == ScheduleCapacity) return;
  // Keep the list ordered by time, stable for equal times.
  int i = State.scheduledCount;
  // Only strictly later entries shift. Into 10, 20, 20 a new 15 lands at index 1, and a new 20
  // lands last.
  while (i > 0 && State.scheduled[i - 1].at > at) {
    State.scheduled[i] = State.scheduled[i - 1];
    --i;
  }
  State.scheduled[i] = Scheduled{at, message};
  ++State.scheduledCount;
}

int HeadlessQueuedMessages() { return QueuedMessageCount(); }
int64_t HeadlessWaitCount() { return State.waitCount; }
void HeadlessSetDesktopSize(int32_t width, int32_t height) {
  State.desktopWidth = width;
  State.desktopHeight = height;
}
void HeadlessFailRegisterClass(bool fail) { State.failRegister = fail; }
void HeadlessFailCreateWindow(bool fail) { State.failCreate = fail; }
PlatformWindow* HeadlessWindow() { return BackendMainWindow(); }
bool HeadlessCaptured() { return State.captured; }
void HeadlessSetInFront(bool front) { State.inFront = front; }

bool PlatformWindowInFront(PlatformWindow* window) {
  return window && State.live && window == &State.window && State.inFront;
}

bool PlatformRegisterWindowClass(const char*, WindowProc proc) {
  // A refused registration leaves the previously set procedure in place.
  if (State.failRegister) return false;
  SetWindowProcedure(proc);
  return true;
}

void PlatformDesktopSize(int32_t* width, int32_t* height) {
  *width = State.desktopWidth;
  *height = State.desktopHeight;
}

PlatformWindow* PlatformCreateWindow(const char*, const char*, WindowStyle style, int32_t x,
                                     int32_t y, int32_t width, int32_t height) {
  // Only one window can live at a time: a second creation fails until the first is destroyed.
  if (State.failCreate || State.live) return nullptr;
  // Each coordinate takes its default of 64 on its own; the size is the outer size, frame
  // included.
  State.window = PlatformWindow{style, x == WindowDefaultPosition ? 64 : x,
                                y == WindowDefaultPosition ? 64 : y, width, height};
  State.live = true;
  return &State.window;
}

void PlatformDestroyWindow(PlatformWindow* window) {
  if (!window || !State.live) return;
  Message destroy = {};
  destroy.kind = MessageKind::Destroy;
  // Delivered while live is still set, so the procedure can still reach the window through
  // BackendMainWindow.
  DeliverMessage(window, &destroy);
  State.live = false;
  State.captured = false;
}

// Turns a client rectangle into the outer one. It grows by exactly FrameWidth and FrameHeight, so
// a window of that size gets the wanted client area back from PlatformGetClientRect.
void PlatformAdjustWindowRect(WindowStyle style, WindowRect* rect) {
  if (style != WindowStyle::Framed) return;
  rect->left -= HeadlessFrameSide;
  rect->right += HeadlessFrameSide;
  rect->top -= HeadlessFrameSide + HeadlessCaption;
  rect->bottom += HeadlessFrameSide;
}

WindowStyle PlatformGetWindowStyle(PlatformWindow* window) { return window->style; }
// The outer rectangle stays as it is, so the client area changes size and origin without a
// message.
void PlatformSetWindowStyle(PlatformWindow* window, WindowStyle style) { window->style = style; }

void PlatformSetWindowPos(PlatformWindow* window, int32_t x, int32_t y, int32_t width,
                          int32_t height, bool keepPosition) {
  // Taken before the fields change, to tell afterwards whether the client size did.
  WindowRect oldClient = PlatformGetClientRect(window);
  int32_t oldX = window->x, oldY = window->y;
  if (!keepPosition) {
    window->x = x;
    window->y = y;
  }
  window->width = width;
  window->height = height;
  if (window->x != oldX || window->y != oldY) {
    Message move = {};
    move.kind = MessageKind::Move;
    PlatformClientToScreen(window, &move.x, &move.y);  // the client area's origin
    DeliverMessage(window, &move);
  }
  // Read after Move was delivered, so a size the procedure set while handling it is the one
  // compared and reported.
  WindowRect client = PlatformGetClientRect(window);
  if (client.right != oldClient.right || client.bottom != oldClient.bottom) {
    Message size = {};
    size.kind = MessageKind::Size;
    size.sizeKind = SizeRestored;
    size.width = client.right;
    size.height = client.bottom;
    DeliverMessage(window, &size);
  }
}

WindowRect PlatformGetWindowRect(PlatformWindow* window) {
  return WindowRect{window->x, window->y, window->x + window->width, window->y + window->height};
}

WindowRect PlatformGetClientRect(PlatformWindow* window) {
  int32_t w = window->width - FrameWidth(window->style);
  int32_t h = window->height - FrameHeight(window->style);
  // An outer size smaller than the frame gives an empty client area, not a negative one.
  return WindowRect{0, 0, w < 0 ? 0 : w, h < 0 ? 0 : h};
}

void PlatformClientToScreen(PlatformWindow* window, int32_t* x, int32_t* y) {
  bool framed = window->style == WindowStyle::Framed;
  *x += window->x + (framed ? HeadlessFrameSide : 0);
  *y += window->y + (framed ? HeadlessFrameSide + HeadlessCaption : 0);
}

void PlatformShowWindow(PlatformWindow*, int32_t) {}

void PlatformMaximiseWindow(PlatformWindow* window) {
  // The whole desktop, as a window system without a task bar gives it.
  int32_t w = 0, h = 0;
  PlatformDesktopSize(&w, &h);
  // Delivers Move and a restored Size at once where the geometry changes; the maximised Size below
  // is queued, so it is handled later, and it is sent even when nothing changed.
  PlatformSetWindowPos(window, 0, 0, w, h, false);
  Message size = {};
  size.kind = MessageKind::Size;
  size.sizeKind = SizeMaximized;
  WindowRect client = PlatformGetClientRect(window);
  size.width = client.right;
  size.height = client.bottom;
  QueueMessage(size);
}
void PlatformSetCapture(PlatformWindow*) { State.captured = true; }
void PlatformReleaseCapture() { State.captured = false; }

void BackendGatherMessages() { PostDue(); }

PlatformWindow* BackendMainWindow() { return State.live ? &State.window : nullptr; }

// Never blocks: it jumps the clock to the deadline or the first scheduled message, whichever is
// earlier. At counter 100 with a message at 300, a deadline of 500 moves the clock to 300 and
// queues the message; a deadline of 200 moves it to 200 and queues nothing.
void PlatformWaitMessage(int64_t deadline) {
  ++State.waitCount;
  PostDue();
  // A message already waiting ends the wait without moving the clock.
  if (QueuedMessageCount() > 0) return;
  int64_t target = deadline;
  if (State.scheduledCount > 0 && State.scheduled[0].at < target) target = State.scheduled[0].at;
  if (target == INT64_MAX) return;  // nothing will ever arrive: return rather than hang
  int64_t now = HeadlessCounter();
  // A deadline already past must not turn the clock back.
  if (target > now) HeadlessSetCounter(target);
  PostDue();
}
