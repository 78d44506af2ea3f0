// SDL backend: the main window and its message queue. SDL's events are translated into our
// messages; window calls that a classic window system answers with messages (placement,
// destruction, SendMessage) enter the window procedure before they return. A user's resize
// is offered to the procedure as Sizing first, and the rectangle it returns is applied.
#include <cerrno>
#include <climits>
#include <cstdio>

#include "platform/common/backend.h"
#include "platform/common/messages.h"
#include "platform/failure.h"
#include "platform/platform_clock.h"
#include "platform/platform_window.h"
#include "platform/sdl/gl_internal.h"
#include "platform/sdl/sdl_internal.h"

struct PlatformWindow {
  SDL_Window* sdl;
  WindowStyle style;
  int32_t clientX, clientY;  ///< client origin last told to the procedure
  int32_t clientW, clientH;  ///< client size last told to the procedure
  bool minimized;
  bool maximized;              ///< the window manager has the window maximised, as last told
  int32_t refusedW, refusedH;  ///< a user size we last corrected (0: none)
};

namespace {

struct WindowState {
  bool live = false;
  PlatformWindow window = {};
  // Border sizes of a framed window as the window system last reported them (0 when unknown).
  int borderLeft = 0, borderTop = 0, borderRight = 0, borderBottom = 0;
  // The mouse capture the procedure asked for last, and the one the window system has.
  bool captureWanted = false, captureHeld = false;
};

WindowState State;

/// Gives the window system the capture the procedure asked for last: one call (which waits for
/// the X server's answer) however many button messages came since the last, so that a replay
/// of many clicks on one tick does not wait for the server at each.
void ApplyCapture() {
  if (State.captureWanted == State.captureHeld || SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  SDL_CaptureMouse(State.captureWanted ? SDL_TRUE : SDL_FALSE);
  State.captureHeld = State.captureWanted;
}

bool ClosePending() { return MessageQueued(MessageKind::Close); }

bool IsFullScreen(const PlatformWindow* window) {
  return (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool IsMaximized(const PlatformWindow* window) {
  return !IsFullScreen(window) && (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_MAXIMIZED) != 0;
}

/// Border sizes of the window as it is now: none for popups and full screen.
void Borders(const PlatformWindow* window, int* l, int* t, int* r, int* b) {
  *l = *t = *r = *b = 0;
  if (window->style != WindowStyle::Framed || IsFullScreen(window)) return;
  int top = 0, left = 0, bottom = 0, right = 0;
  // Just after leaving full screen, or before the window manager has framed the window, the
  // reported borders are all zero for a moment: the last real ones still hold then.
  if (SDL_GetWindowBordersSize(window->sdl, &top, &left, &bottom, &right) == 0 &&
      (top | left | bottom | right) != 0) {
    State.borderLeft = left;
    State.borderTop = top;
    State.borderRight = right;
    State.borderBottom = bottom;
  }
  *l = State.borderLeft;
  *t = State.borderTop;
  *r = State.borderRight;
  *b = State.borderBottom;
}

void CurrentClient(const PlatformWindow* window, int* x, int* y, int* w, int* h) {
  SDL_GetWindowPosition(window->sdl, x, y);
  SDL_GetWindowSize(window->sdl, w, h);
}

/// Tells the procedure about a changed client origin or size (sent at once, or posted).
void ReportPlacement(PlatformWindow* window, bool send) {
  int l, t, r, b;
  Borders(window, &l, &t, &r, &b);  // learn the frame while the window manager shows one
  int x = 0, y = 0, w = 0, h = 0;
  CurrentClient(window, &x, &y, &w, &h);
  if (x != window->clientX || y != window->clientY) {
    window->clientX = x;
    window->clientY = y;
    Message move = {};
    move.kind = MessageKind::Move;
    move.x = x;
    move.y = y;
    if (send)
      DeliverMessage(window, &move);
    else
      QueueMessage(move);
  }
  bool maximized = IsMaximized(window);
  if (!window->minimized &&
      (w != window->clientW || h != window->clientH || maximized != window->maximized)) {
    window->clientW = w;
    window->clientH = h;
    window->maximized = maximized;
    Message size = {};
    size.kind = MessageKind::Size;
    size.sizeKind = maximized ? SizeMaximized : SizeRestored;
    size.width = w;
    size.height = h;
    if (send)
      DeliverMessage(window, &size);
    else
      QueueMessage(size);
  }
}

/// A size change that the window system reports and that we did not ask for: the user is
/// dragging a border. The procedure sees the proposed outer rectangle first (Sizing) and
/// may change it; the rectangle it leaves is applied.
void UserResized(PlatformWindow* window) {
  int x = 0, y = 0, w = 0, h = 0;
  CurrentClient(window, &x, &y, &w, &h);
  if (window->minimized || (w == window->clientW && h == window->clientH)) return;
  // A window manager that refuses our correction reports the user's size again: take it
  // rather than ask again for ever.
  bool refused = w == window->refusedW && h == window->refusedH;
  window->refusedW = window->refusedH = 0;
  if (!refused && window->style == WindowStyle::Framed && !IsFullScreen(window) &&
      (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_MAXIMIZED) == 0) {
    int l, t, r, b;
    Borders(window, &l, &t, &r, &b);
    Message sizing = {};
    sizing.kind = MessageKind::Sizing;
    bool wide = w != window->clientW, tall = h != window->clientH;
    sizing.edge = wide && tall ? SizingBottomRight : wide ? SizingRight : SizingBottom;
    sizing.rect = WindowRect{x - l, y - t, x + w + r, y + h + b};
    DeliverMessage(window, &sizing);
    int cw = sizing.rect.right - sizing.rect.left - l - r;
    int ch = sizing.rect.bottom - sizing.rect.top - t - b;
    if (cw > 0 && ch > 0 && (cw != w || ch != h)) {
      SDL_SetWindowSize(window->sdl, cw, ch);
      window->refusedW = w;
      window->refusedH = h;
    }
  }
  ReportPlacement(window, false);
}

KeyCode TranslateKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_UP:
      return KeyCode::Up;
    case SDLK_DOWN:
      return KeyCode::Down;
    case SDLK_LEFT:
      return KeyCode::Left;
    case SDLK_RIGHT:
      return KeyCode::Right;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return KeyCode::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return KeyCode::Control;
    case SDLK_F1:
      return KeyCode::F1;
    case SDLK_F2:
      return KeyCode::F2;
    case SDLK_F12:
      return KeyCode::F12;
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_BACKSPACE:
      return KeyCode::Back;
    case SDLK_INSERT:
      return KeyCode::Insert;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_PAGEUP:
      return KeyCode::Prior;
    case SDLK_PAGEDOWN:
      return KeyCode::Next;
    case SDLK_HOME:
      return KeyCode::Home;
    case SDLK_END:
      return KeyCode::End;
    case SDLK_F3:
      return KeyCode::F3;
    case SDLK_F4:
      return KeyCode::F4;
    case SDLK_F5:
      return KeyCode::F5;
    case SDLK_F6:
      return KeyCode::F6;
    case SDLK_F7:
      return KeyCode::F7;
    case SDLK_F8:
      return KeyCode::F8;
    case SDLK_F9:
      return KeyCode::F9;
    case SDLK_F10:
      return KeyCode::F10;
    case SDLK_F11:
      return KeyCode::F11;
    case SDLK_MINUS:
      return KeyCode::OemMinus;
    case SDLK_EQUALS:
    case SDLK_PLUS:
      return KeyCode::OemPlus;
    case SDLK_KP_MINUS:
      return KeyCode::Subtract;
    case SDLK_KP_PLUS:
      return KeyCode::Add;
    case SDLK_m:
      return KeyCode::M;
    case SDLK_LALT:
    case SDLK_RALT:
      return KeyCode::Menu;
    default:
      return KeyCode::Other;
  }
}

void PushKind(MessageKind kind) {
  Message m = {};
  m.kind = kind;
  QueueMessage(m);
}

void TranslateWindowEvent(PlatformWindow* window, const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
      if (!ClosePending()) PushKind(MessageKind::Close);
      break;
    case SDL_WINDOWEVENT_MOVED: {
      // A window manager that moves a window as it resizes it (to keep it on the screen) may
      // report the move first: the new size still goes through Sizing.
      int x, y, w, h;
      CurrentClient(window, &x, &y, &w, &h);
      if (!window->minimized && (w != window->clientW || h != window->clientH))
        UserResized(window);
      else
        ReportPlacement(window, false);
      break;
    }
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      UserResized(window);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      if (!window->minimized) {
        window->minimized = true;
        Message size = {};
        size.kind = MessageKind::Size;
        size.sizeKind = SizeMinimized;
        QueueMessage(size);
      }
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: {
      bool wasMinimized = window->minimized;
      window->minimized = false;
      int x, y, w, h;
      CurrentClient(window, &x, &y, &w, &h);
      bool maximized = e.event == SDL_WINDOWEVENT_MAXIMIZED && !IsFullScreen(window);
      if (wasMinimized || w != window->clientW || h != window->clientH ||
          maximized != window->maximized) {
        window->clientW = w;
        window->clientH = h;
        window->maximized = maximized;
        Message size = {};
        size.kind = MessageKind::Size;
        size.sizeKind = maximized ? SizeMaximized : SizeRestored;
        size.width = w;
        size.height = h;
        QueueMessage(size);
      }
      break;
    }
    case SDL_WINDOWEVENT_EXPOSED:
      PushKind(MessageKind::Paint);
      break;
    default:
      PushKind(MessageKind::Other);
      break;
  }
}

void Translate(const SDL_Event& e) {
  PlatformWindow* window = State.live ? &State.window : nullptr;
  switch (e.type) {
    case SDL_QUIT:
      // Closing the last window or an interrupt: both ask the window to close.
      if (window && !ClosePending()) PushKind(MessageKind::Close);
      return;
    case SDL_WINDOWEVENT:
      if (window && e.window.windowID == SDL_GetWindowID(window->sdl))
        TranslateWindowEvent(window, e.window);
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      Message m = {};
      m.kind = e.type == SDL_KEYDOWN ? MessageKind::KeyDown : MessageKind::KeyUp;
      m.key = TranslateKey(e.key.keysym.sym);
      QueueMessage(m);
      return;
    }
    case SDL_MOUSEMOTION: {
      Message m = {};
      m.kind = MessageKind::MouseMove;
      m.x = e.motion.x;
      m.y = e.motion.y;
      QueueMessage(m);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      Message m = {};
      if (e.button.button == SDL_BUTTON_LEFT) {
        m.kind = down ? MessageKind::LButtonDown : MessageKind::LButtonUp;
      } else if (e.button.button == SDL_BUTTON_RIGHT) {
        m.kind = down ? MessageKind::RButtonDown : MessageKind::RButtonUp;
      } else {
        m.kind = MessageKind::Other;
        QueueMessage(m);
        return;
      }
      m.x = e.button.x;
      m.y = e.button.y;
      QueueMessage(m);
      return;
    }
    case SDL_MOUSEWHEEL:
      PushKind(MessageKind::Other);
      return;
    case SDL_SYSWMEVENT:
      SdlSystemEvent(e);
      return;
    default:
      return;  // events of other subsystems are not the window's
  }
}

/// A window destroyed by another client: the program ends as when its window is destroyed,
/// and says why.
void LoseWindow() {
  std::fprintf(stderr, "%s: the window was destroyed from outside; the game ends\n",
               program_invocation_short_name);
  // The watch stays: destroying what is already gone fails on the X side too.
  PlatformDestroyWindow(&State.window);
}

/// Moves SDL's waiting events into our queue.
void Pump() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  ApplyCapture();
  SDL_Event e;
  while (QueuedMessageCount() < MessageQueueCapacity && SDL_PollEvent(&e)) Translate(e);
  if (State.live && SdlWindowLost()) LoseWindow();
}

}  // namespace

SDL_Window* SdlMainWindow() { return State.live ? State.window.sdl : nullptr; }

void SdlClientSize(int* width, int* height) {
  *width = *height = 0;
  if (State.live) SDL_GetWindowSize(State.window.sdl, width, height);
}

void SdlNoteWindowResized() {
  if (State.live) ReportPlacement(&State.window, true);
}

bool PlatformRegisterWindowClass(const char*, WindowProc proc) {
  if (!SdlEnsureVideo()) return false;
  SetWindowProcedure(proc);
  return true;
}

void PlatformDesktopSize(int32_t* width, int32_t* height) {
  SDL_DisplayMode mode;
  if (SdlEnsureVideo() && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
    *width = mode.w;
    *height = mode.h;
    return;
  }
  *width = 640;  // no display to ask: the smallest size the game is laid out for
  *height = 480;
}

PlatformWindow* PlatformCreateWindow(const char*, const char* title, WindowStyle style, int32_t x,
                                     int32_t y, int32_t width, int32_t height) {
  if (State.live || !SdlEnsureVideo()) return nullptr;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN |
                 (style == WindowStyle::Framed ? SDL_WINDOW_RESIZABLE : SDL_WINDOW_BORDERLESS);
  // The borders are not known before the window exists: the outer size is the client size.
  int px = x == WindowDefaultPosition ? SDL_WINDOWPOS_UNDEFINED : x;
  int py = y == WindowDefaultPosition ? SDL_WINDOWPOS_UNDEFINED : y;
  int w = width > 0 ? width : 1, h = height > 0 ? height : 1;
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_Window* sdl = SDL_CreateWindow(title, px, py, w, h, flags);
  if (!sdl) {
    // The frame is drawn in an off-screen buffer with its own depth and stencil; the window
    // itself can do without them.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    sdl = SDL_CreateWindow(title, px, py, w, h, flags);
  }
  if (!sdl) {
    NoteFailure("cannot create the window: %s", SDL_GetError());
    return nullptr;
  }
  SdlMakeTopLevel(sdl);
  State.window = PlatformWindow{sdl, style, 0, 0, 0, 0, false, false, 0, 0};
  CurrentClient(&State.window, &State.window.clientX, &State.window.clientY, &State.window.clientW,
                &State.window.clientH);
  State.live = true;
  SdlWatchWindow(sdl);
  return &State.window;
}

void PlatformDestroyWindow(PlatformWindow* window) {
  if (!window || !State.live || window != &State.window) return;
  Message destroy = {};
  destroy.kind = MessageKind::Destroy;
  DeliverMessage(window, &destroy);
  if (!State.live) return;  // destroyed again from inside the procedure
  SDL_CaptureMouse(SDL_FALSE);
  State.captureWanted = State.captureHeld = false;
  gl::SdlReleaseWindowResources();
  State.live = false;
  if (!SdlWindowLost()) SdlStopWatchingWindow();
  SDL_DestroyWindow(window->sdl);
  window->sdl = nullptr;
}

void PlatformAdjustWindowRect(WindowStyle style, WindowRect* rect) {
  if (style != WindowStyle::Framed) return;
  if (State.live) {
    int l, t, r, b;
    WindowStyle kept = State.window.style;
    State.window.style = WindowStyle::Framed;
    Borders(&State.window, &l, &t, &r, &b);
    State.window.style = kept;
  }
  rect->left -= State.borderLeft;
  rect->top -= State.borderTop;
  rect->right += State.borderRight;
  rect->bottom += State.borderBottom;
}

WindowStyle PlatformGetWindowStyle(PlatformWindow* window) { return window->style; }

void PlatformSetWindowStyle(PlatformWindow* window, WindowStyle style) {
  window->style = style;
  bool framed = style == WindowStyle::Framed;
  SDL_SetWindowBordered(window->sdl, framed ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowResizable(window->sdl, framed ? SDL_TRUE : SDL_FALSE);
}

void PlatformSetWindowPos(PlatformWindow* window, int32_t x, int32_t y, int32_t width,
                          int32_t height, bool keepPosition) {
  int l, t, r, b;
  Borders(window, &l, &t, &r, &b);
  int cw = width - l - r, ch = height - t - b;
  if (cw < 1) cw = 1;
  if (ch < 1) ch = 1;
  int w = 0, h = 0;
  SDL_GetWindowSize(window->sdl, &w, &h);
  if (w != cw || h != ch) SDL_SetWindowSize(window->sdl, cw, ch);
  int wantX = x + l, wantY = y + t, cx = 0, cy = 0;
  SDL_GetWindowPosition(window->sdl, &cx, &cy);
  // A window that is already there is not moved: a move asked for while a window manager is
  // still mapping the window again (a restore from the task bar) lands anywhere.
  if (!keepPosition && (cx != wantX || cy != wantY)) {
    // SDL turns our client origin into a frame origin by the borders it knows itself, which
    // lag behind the window manager's just after a full-screen switch: the window then lands
    // off by its frame. Where the window went is read back; once more makes up the difference.
    // A window manager that has not answered yet is given a little time, and a window that
    // did not move at all is not corrected from a place it never left.
    int px = wantX, py = wantY, fromX = cx, fromY = cy;
    for (int attempt = 0; attempt < 2; ++attempt) {
      SDL_SetWindowPosition(window->sdl, px, py);
      for (int waited = 0;; waited += 10) {
        SDL_GetWindowPosition(window->sdl, &cx, &cy);
        if (cx != fromX || cy != fromY || waited >= 400) break;
        SDL_Delay(10);
        SDL_PumpEvents();
      }
      if ((cx == fromX && cy == fromY) || (cx == wantX && cy == wantY)) break;
      px += wantX - cx;
      py += wantY - cy;
      fromX = cx;
      fromY = cy;
    }
  }
  ReportPlacement(window, true);
}

WindowRect PlatformGetWindowRect(PlatformWindow* window) {
  int l, t, r, b, x, y, w, h;
  Borders(window, &l, &t, &r, &b);
  CurrentClient(window, &x, &y, &w, &h);
  return WindowRect{x - l, y - t, x + w + r, y + h + b};
}

WindowRect PlatformGetClientRect(PlatformWindow* window) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window->sdl, &w, &h);
  return WindowRect{0, 0, w, h};
}

void PlatformClientToScreen(PlatformWindow* window, int32_t* x, int32_t* y) {
  int wx = 0, wy = 0;
  SDL_GetWindowPosition(window->sdl, &wx, &wy);
  *x += wx;
  *y += wy;
}

void PlatformShowWindow(PlatformWindow* window, int32_t) { SDL_ShowWindow(window->sdl); }

void PlatformMaximiseWindow(PlatformWindow* window) { SDL_MaximizeWindow(window->sdl); }

// The capture takes effect when the waiting events are next gathered (ApplyCapture), before
// any event that it could change is read.
void PlatformSetCapture(PlatformWindow*) { State.captureWanted = true; }
void PlatformReleaseCapture() { State.captureWanted = false; }

bool PlatformWindowInFront(PlatformWindow* window) {
  if (!window || !State.live || window != &State.window) return false;
  const int x11 = SdlX11HasFocus(window->sdl);
  if (x11 >= 0) return x11 == 1;
  return (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void BackendGatherMessages() {
  if (QueuedMessageCount() == 0) Pump();
}

PlatformWindow* BackendMainWindow() { return State.live ? &State.window : nullptr; }

void PlatformWaitMessage(int64_t deadline) {
  if (QueuedMessageCount() == 0) Pump();
  if (QueuedMessageCount() > 0 || SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  SDL_Event e;
  if (deadline == INT64_MAX) {
    while (QueuedMessageCount() == 0 && SDL_WaitEvent(&e)) Translate(e);
    return;
  }
  int64_t frequency = 0, now = 0;
  bool timed = PlatformQueryFrequency(&frequency);
  for (;;) {
    int ms = 16;  // no counter to measure against: wait about one frame at most
    if (timed) {
      if (!PlatformQueryCounter(&now)) {
        timed = false;
      } else {
        if (now >= deadline) return;
        // Round up so that the wait ends at or after the deadline, never just before it.
        double wait = static_cast<double>(deadline - now) * 1000.0 / static_cast<double>(frequency);
        ms = wait >= static_cast<double>(INT_MAX - 1) ? INT_MAX - 1 : static_cast<int>(wait) + 1;
      }
    }
    if (SDL_WaitEventTimeout(&e, ms)) {
      Translate(e);
      Pump();
      if (QueuedMessageCount() > 0 || !timed) return;
    } else if (!timed) {
      return;
    }
  }
}
