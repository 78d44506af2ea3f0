// Web backend: the main window is the page's canvas (#canvas). Its drawing size is the window's
// client size; the page scales it to the browser's window at 4:3. Mouse, buttons and keys come
// from html5 events: button presses on the canvas, moves and releases anywhere in the page
// while a button is held (the capture), keys from the document (the game's keys do not reach
// the browser's own shortcuts). A hidden page is a minimised window; losing the focus lets go
// of the keys held.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

#include "platform/common/backend.h"
#include "platform/common/messages.h"
#include "platform/platform_window.h"

struct PlatformWindow {
  WindowStyle style;
  int32_t clientW, clientH;
  bool minimized;
};

namespace {

constexpr const char* Canvas = "#canvas";

struct WindowState {
  PlatformWindow window;
  bool live;
  bool captured;
  int buttons;                  ///< buttons held over the canvas (bit 0 left, bit 1 right)
  bool keysHeld[KeyCodeCount];  ///< by KeyCode, for the releases a lost focus owes
};
WindowState State = {};

// The canvas pixel under a point of the page (client coordinates).
// clang-format off
EM_JS(void, WebCanvasPoint, (double x, double y, int* out), {
  const c = document.getElementById('canvas');
  const r = c.getBoundingClientRect();
  // The picture is the largest of its shape inside the element's box (full screen letterboxes).
  const scale = Math.min(r.width / c.width, r.height / c.height) || 1;
  const left = r.left + (r.width - c.width * scale) / 2, top = r.top + (r.height - c.height * scale) / 2;
  HEAP32[out >> 2] = Math.floor((x - left) / scale);
  HEAP32[(out >> 2) + 1] = Math.floor((y - top) / scale);
});
// clang-format on

// The right button pauses the game: over the canvas it opens no menu of the browser's.
// clang-format off
EM_JS(void, WebKeepContextMenu, (int on), {
  const c = document.getElementById('canvas');
  if (c) c.oncontextmenu = on ? (e) => e.preventDefault() : null;
});
// clang-format on

// Whether the page is the one in front: shown and holding the keyboard focus.
EM_JS(int, WebPageInFront, (), { return !document.hidden && document.hasFocus() ? 1 : 0; });

EM_JS(int, WebScreenWidth, (), { return screen.width | 0; });
EM_JS(int, WebScreenHeight, (), { return screen.height | 0; });

KeyCode TranslateKey(const char* key) {
  static const struct {
    const char* name;
    KeyCode code;
  } Keys[] = {{"ArrowUp", KeyCode::Up},
              {"ArrowDown", KeyCode::Down},
              {"ArrowLeft", KeyCode::Left},
              {"ArrowRight", KeyCode::Right},
              {"Shift", KeyCode::Shift},
              {"Control", KeyCode::Control},
              {"F1", KeyCode::F1},
              {"F2", KeyCode::F2},
              {"Escape", KeyCode::Escape},
              {"F12", KeyCode::F12},
              {"Enter", KeyCode::Return},
              {" ", KeyCode::Space},
              {"PageUp", KeyCode::Prior},
              {"PageDown", KeyCode::Next},
              {"Home", KeyCode::Home},
              {"End", KeyCode::End},
              {"F3", KeyCode::F3},
              {"F5", KeyCode::F5},
              {"-", KeyCode::OemMinus},
              {"+", KeyCode::OemPlus},
              {"=", KeyCode::OemPlus},
              {"m", KeyCode::M},
              {"M", KeyCode::M},
              {"Alt", KeyCode::Menu}};
  for (const auto& k : Keys)
    if (std::strcmp(key, k.name) == 0) return k.code;
  return KeyCode::Other;
}

void PostMouse(MessageKind kind, const EmscriptenMouseEvent* e) {
  int point[2] = {0, 0};
  WebCanvasPoint(static_cast<double>(e->clientX), static_cast<double>(e->clientY), point);
  Message m = {};
  m.kind = kind;
  m.x = point[0];
  m.y = point[1];
  QueueMessage(m);
}

EM_BOOL OnMouseDown(int, const EmscriptenMouseEvent* e, void*) {
  if (!State.live || (e->button != 0 && e->button != 2)) return EM_FALSE;
  State.buttons |= e->button == 0 ? 1 : 2;
  PostMouse(e->button == 0 ? MessageKind::LButtonDown : MessageKind::RButtonDown, e);
  return EM_TRUE;
}

EM_BOOL OnMouseUp(int, const EmscriptenMouseEvent* e, void*) {
  const int bit = e->button == 0 ? 1 : e->button == 2 ? 2 : 0;
  if (!State.live || (State.buttons & bit) == 0) return EM_FALSE;
  State.buttons &= ~bit;
  PostMouse(bit == 1 ? MessageKind::LButtonUp : MessageKind::RButtonUp, e);
  return EM_TRUE;
}

EM_BOOL OnMouseMove(int, const EmscriptenMouseEvent* e, void*) {
  if (!State.live) return EM_FALSE;
  int point[2] = {0, 0};
  WebCanvasPoint(static_cast<double>(e->clientX), static_cast<double>(e->clientY), point);
  const bool inside = point[0] >= 0 && point[1] >= 0 && point[0] < State.window.clientW &&
                      point[1] < State.window.clientH;
  // Outside the canvas only while captured (a button held, or the game's capture).
  if (!inside && !State.captured && State.buttons == 0) return EM_FALSE;
  PostMouse(MessageKind::MouseMove, e);
  return EM_FALSE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
  if (!State.live) return EM_FALSE;
  const KeyCode key = TranslateKey(e->key);
  if (key == KeyCode::Other) return EM_FALSE;  // the browser keeps its other keys
  const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  State.keysHeld[static_cast<int>(key)] = down;
  Message m = {};
  m.kind = down ? MessageKind::KeyDown : MessageKind::KeyUp;
  m.key = key;
  QueueMessage(m);
  return EM_TRUE;
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
  for (int k = 0; k < KeyCodeCount; ++k) {
    if (!State.keysHeld[k]) continue;
    State.keysHeld[k] = false;
    Message m = {};
    m.kind = MessageKind::KeyUp;
    m.key = static_cast<KeyCode>(k);
    QueueMessage(m);
  }
  return EM_FALSE;
}

void PostSize() {
  Message m = {};
  m.kind = MessageKind::Size;
  m.sizeKind = State.window.minimized ? SizeMinimized : SizeRestored;
  m.width = State.window.minimized ? 0 : State.window.clientW;
  m.height = State.window.minimized ? 0 : State.window.clientH;
  QueueMessage(m);
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (!State.live || State.window.minimized == static_cast<bool>(e->hidden)) return EM_FALSE;
  State.window.minimized = e->hidden;
  PostSize();
  return EM_FALSE;
}

// The page left full screen from the browser's side (its own Esc, or its controls) while the
// game shows its full-screen mode (the window's full-screen style): the game's full-screen key
// takes it back to the windowed entry, as the menu's would, and the settings follow. The game's
// own switch to the windowed entry restores the style first, so its change is not one of these.
EM_BOOL OnFullScreenChange(int, const EmscriptenFullscreenChangeEvent* e, void*) {
  if (!State.live || e->isFullscreen || State.window.style != WindowStyle::Popup) return EM_FALSE;
  const MessageKind press[] = {MessageKind::KeyDown, MessageKind::KeyUp};
  for (MessageKind kind : press) {
    Message m = {};
    m.kind = kind;
    m.key = KeyCode::F11;
    QueueMessage(m);
  }
  return EM_FALSE;
}

void Watch(bool on) {
  const char* doc = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;
  const char* win = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_mousedown_callback(Canvas, nullptr, EM_TRUE, on ? OnMouseDown : nullptr);
  emscripten_set_mouseup_callback(win, nullptr, EM_TRUE, on ? OnMouseUp : nullptr);
  emscripten_set_mousemove_callback(win, nullptr, EM_TRUE, on ? OnMouseMove : nullptr);
  emscripten_set_keydown_callback(doc, nullptr, EM_TRUE, on ? OnKey : nullptr);
  emscripten_set_keyup_callback(doc, nullptr, EM_TRUE, on ? OnKey : nullptr);
  emscripten_set_blur_callback(win, nullptr, EM_TRUE, on ? OnBlur : nullptr);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, on ? OnVisibility : nullptr);
  emscripten_set_fullscreenchange_callback(doc, nullptr, EM_TRUE,
                                           on ? OnFullScreenChange : nullptr);
  WebKeepContextMenu(on ? 1 : 0);
}

}  // namespace

bool PlatformRegisterWindowClass(const char*, WindowProc proc) {
  SetWindowProcedure(proc);
  return true;
}

void PlatformDesktopSize(int32_t* width, int32_t* height) {
  *width = WebScreenWidth();
  *height = WebScreenHeight();
  if (*width < 640 || *height < 480) {
    *width = 640;  // the smallest size the game is laid out for
    *height = 480;
  }
}

PlatformWindow* PlatformCreateWindow(const char*, const char*, WindowStyle style, int32_t, int32_t,
                                     int32_t width, int32_t height) {
  if (State.live) return nullptr;
  State = WindowState{};
  State.window = PlatformWindow{style, width > 0 ? width : 1, height > 0 ? height : 1, false};
  emscripten_set_canvas_element_size(Canvas, State.window.clientW, State.window.clientH);
  State.live = true;
  Watch(true);
  return &State.window;
}

void PlatformDestroyWindow(PlatformWindow* window) {
  if (!window || !State.live || window != &State.window) return;
  Message destroy = {};
  destroy.kind = MessageKind::Destroy;
  DeliverMessage(window, &destroy);
  if (!State.live) return;  // destroyed again from inside the procedure
  Watch(false);
  State.live = false;
}

void PlatformAdjustWindowRect(WindowStyle, WindowRect*) {}  // a canvas has no frame

WindowStyle PlatformGetWindowStyle(PlatformWindow* window) { return window->style; }

void PlatformSetWindowStyle(PlatformWindow* window, WindowStyle style) { window->style = style; }

void PlatformSetWindowPos(PlatformWindow* window, int32_t, int32_t, int32_t width, int32_t height,
                          bool) {
  const int32_t w = width > 0 ? width : 1, h = height > 0 ? height : 1;
  // The canvas is set again even at the same size: a full-screen mode draws it at its own.
  emscripten_set_canvas_element_size(Canvas, w, h);
  if (w == window->clientW && h == window->clientH) return;
  window->clientW = w;
  window->clientH = h;
  Message size = {};
  size.kind = MessageKind::Size;
  size.sizeKind = SizeRestored;
  size.width = w;
  size.height = h;
  DeliverMessage(window, &size);
}

WindowRect PlatformGetWindowRect(PlatformWindow* window) {
  return WindowRect{0, 0, window->clientW, window->clientH};
}

WindowRect PlatformGetClientRect(PlatformWindow* window) {
  return WindowRect{0, 0, window->clientW, window->clientH};
}

void PlatformClientToScreen(PlatformWindow*, int32_t*, int32_t*) {}  // the canvas is the screen

void PlatformShowWindow(PlatformWindow*, int32_t) {}

void PlatformMaximiseWindow(PlatformWindow*) {}

void PlatformSetCapture(PlatformWindow*) { State.captured = true; }

bool PlatformWindowInFront(PlatformWindow* window) {
  return window == &State.window && State.live && WebPageInFront() != 0;
}
void PlatformReleaseCapture() { State.captured = false; }

bool PlatformSetWindowIcon(PlatformWindow*, const char*) { return true; }  // the page's icon

void BackendGatherMessages() {}  // the browser's events are queued as they arrive

PlatformWindow* BackendMainWindow() { return State.live ? &State.window : nullptr; }

// The browser delivers events between frames: a pass never waits inside one.
void PlatformWaitMessage(int64_t) {}
