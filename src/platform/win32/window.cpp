// Win32 backend: the main window class, the window and its messages. The window system's
// messages reach our window procedure, which turns them into the layer's records: input,
// paint, commands and close requests are queued for the main loop, placement, sizing and
// destruction go to the game's procedure at once, as the window system sends them; everything
// else gets the window system's default handling. The main loop's peek gathers what the window
// system has waiting; its idle wait sleeps until input arrives or the counter reaches the
// deadline.
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/common/backend.h"
#include "platform/common/messages.h"
#include "platform/common/stdio_file.h"
#include "platform/failure.h"
#include "platform/platform_clock.h"
#include "platform/win32/directx_handles.h"
#include "platform/win32/window_messages.h"

struct PlatformWindow {
  HWND hwnd;
};

namespace {

/// Icon resource of the program's window class.
constexpr int IconResource = 102;

/// Largest icon file taken (an icon is small; anything larger is not one).
constexpr long IconFileMost = 4 << 20;

struct WindowState {
  bool live = false;
  bool destroying = false;
  PlatformWindow window = {};
  HICON icon = nullptr;    ///< the icon given by PlatformSetWindowIcon, destroyed with the window
  bool restyling = false;  ///< a style change redraws the frame: its moves are no placement
};

WindowState State;

bool Ours(HWND hwnd) { return State.live && State.window.hwnd == hwnd; }

LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE && !State.live) {
    State.window.hwnd = hwnd;
    State.live = true;
  }
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    BeginPaint(hwnd, &paint);
    EndPaint(hwnd, &paint);
  }
  Message m = {};
  Delivery delivery =
      Ours(hwnd) ? TranslateWindowMessage(message, wParam, lParam, &m) : Delivery::None;
  // The frame of a new style moves the client area under an outer rectangle that stays: the
  // game places the window itself next, and must not take this passing place for its own.
  if (State.restyling && (m.kind == MessageKind::Move || m.kind == MessageKind::Size))
    delivery = Delivery::None;
  if (delivery == Delivery::Post) {
    if (m.kind != MessageKind::Close || !MessageQueued(MessageKind::Close)) QueueMessage(m);
    // A close request is the game's to grant (its default handling destroys the window).
    // Keys with Alt go on to the system as well (Alt+F4 closes), but for Alt+Enter.
    const bool systemKey =
        (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP) && wParam != VK_RETURN;
    if (m.kind != MessageKind::Other && !systemKey) return 0;
  } else if (delivery == Delivery::Send) {
    DeliverMessage(&State.window, &m);
    if (m.kind == MessageKind::Sizing) {
      ReturnSizingRect(m, lParam);
      return TRUE;
    }
    if (m.kind != MessageKind::Destroy) return 0;
  }
  if (message == WM_PAINT) return 0;
  if (message == WM_SYSCHAR && wParam == '\r') return 0;  // Alt+Enter is the game's: no beep
  LRESULT result = DefWindowProcA(hwnd, message, wParam, lParam);
  if (message == WM_NCDESTROY && Ours(hwnd)) {
    State.live = false;
    State.window.hwnd = nullptr;
    if (State.icon) DestroyIcon(State.icon);
    State.icon = nullptr;
  }
  return result;
}

/// Moves what the window system has waiting through our window procedure into the queue.
void Pump() {
  MSG msg;
  while (QueuedMessageCount() < MessageQueueCapacity &&
         PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      Message quit = {};
      quit.kind = MessageKind::Quit;
      quit.command = static_cast<uint32_t>(msg.wParam);
      QueueMessage(quit);
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

}  // namespace

HWND Win32WindowHandle(PlatformWindow* window) { return window ? window->hwnd : nullptr; }

HWND d3d7::WindowHandle(d3d7::PlatformWindow* window) {
  return Win32WindowHandle(PassAs<::PlatformWindow*>(window));
}

bool PlatformRegisterWindowClass(const char* className, WindowProc proc) {
  HINSTANCE instance = Win32Instance();
  HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(IconResource));
  WNDCLASSA wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = MainWindowProc;
  wc.cbWndExtra = 4;
  wc.hInstance = instance;
  wc.hIcon = icon ? icon : LoadIconA(nullptr, IDI_APPLICATION);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = className;
  // A class registered before (a second start-up in one process) is ours already.
  if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    NoteFailure("cannot register the window class (error %lu)", GetLastError());
    return false;
  }
  SetWindowProcedure(proc);
  return true;
}

void PlatformDesktopSize(int32_t* width, int32_t* height) {
  RECT desktop = {};
  if (GetWindowRect(GetDesktopWindow(), &desktop) && desktop.right > desktop.left &&
      desktop.bottom > desktop.top) {
    *width = desktop.right - desktop.left;
    *height = desktop.bottom - desktop.top;
    return;
  }
  *width = 640;  // no desktop to ask: the smallest size the game is laid out for
  *height = 480;
}

PlatformWindow* PlatformCreateWindow(const char* className, const char* title, WindowStyle style,
                                     int32_t x, int32_t y, int32_t width, int32_t height) {
  if (State.live) return nullptr;
  // WindowDefaultPosition is CW_USEDEFAULT's value.
  static_assert(WindowDefaultPosition == static_cast<int32_t>(CW_USEDEFAULT));
  HWND hwnd = CreateWindowExA(0, className, title, WindowStyleBits(style), x, y, width, height,
                              nullptr, nullptr, Win32Instance(), nullptr);
  if (!hwnd) {
    NoteFailure("cannot create the window (error %lu)", GetLastError());
    State.live = false;
    return nullptr;
  }
  return &State.window;
}

void PlatformDestroyWindow(PlatformWindow* window) {
  if (!window || window != &State.window || !State.live || State.destroying) return;
  State.destroying = true;
  if (GetCapture() == window->hwnd) ReleaseCapture();
  DestroyWindow(window->hwnd);
  State.destroying = false;
}

void PlatformAdjustWindowRect(WindowStyle style, WindowRect* rect) {
  RECT r = {rect->left, rect->top, rect->right, rect->bottom};
  if (!AdjustWindowRectEx(&r, WindowStyleBits(style), FALSE, 0)) return;
  *rect = WindowRect{r.left, r.top, r.right, r.bottom};
}

WindowStyle PlatformGetWindowStyle(PlatformWindow* window) {
  return WindowStyleOf(static_cast<DWORD>(GetWindowLongA(window->hwnd, GWL_STYLE)));
}

void PlatformSetWindowStyle(PlatformWindow* window, WindowStyle style) {
  DWORD visible = static_cast<DWORD>(GetWindowLongA(window->hwnd, GWL_STYLE)) & WS_VISIBLE;
  SetWindowLongA(window->hwnd, GWL_STYLE, static_cast<LONG>(WindowStyleBits(style) | visible));
  // The frame is redrawn for the new style; the outer rectangle stays.
  State.restyling = true;
  SetWindowPos(window->hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  State.restyling = false;
}

void PlatformSetWindowPos(PlatformWindow* window, int32_t x, int32_t y, int32_t width,
                          int32_t height, bool keepPosition) {
  SetWindowPos(window->hwnd, HWND_NOTOPMOST, x, y, width, height,
               SWP_NOACTIVATE | (keepPosition ? SWP_NOMOVE : 0u));
}

WindowRect PlatformGetWindowRect(PlatformWindow* window) {
  RECT r = {};
  GetWindowRect(window->hwnd, &r);
  return WindowRect{r.left, r.top, r.right, r.bottom};
}

WindowRect PlatformGetClientRect(PlatformWindow* window) {
  RECT r = {};
  GetClientRect(window->hwnd, &r);
  return WindowRect{r.left, r.top, r.right, r.bottom};
}

void PlatformClientToScreen(PlatformWindow* window, int32_t* x, int32_t* y) {
  POINT p = {*x, *y};
  ClientToScreen(window->hwnd, &p);
  *x = p.x;
  *y = p.y;
}

void PlatformShowWindow(PlatformWindow* window, int32_t showCommand) {
  ShowWindow(window->hwnd, ShowCommandOf(showCommand));
  UpdateWindow(window->hwnd);
}

void PlatformMaximiseWindow(PlatformWindow* window) { ShowWindow(window->hwnd, SW_MAXIMIZE); }

bool PlatformSetWindowIcon(PlatformWindow* window, const char* path) {
  if (!window || window != &State.window || !State.live || !path) return false;
  std::FILE* f = StdioOpen(path);  // a regular file only
  if (!f) return false;
  std::vector<uint8_t> bytes;
  long size = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
  if (size > 8 && size <= IconFileMost && std::fseek(f, 0, SEEK_SET) == 0) {
    bytes.resize(static_cast<size_t>(size));
    if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
  }
  std::fclose(f);
  static const uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 8 || std::memcmp(bytes.data(), Signature, 8) != 0) return false;
  // The system reads a PNG as an icon image itself.
  HICON icon = CreateIconFromResourceEx(bytes.data(), static_cast<DWORD>(bytes.size()), TRUE,
                                        0x00030000, 0, 0, LR_DEFAULTCOLOR);
  if (!icon) return false;
  SendMessageA(window->hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessageA(window->hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  if (State.icon) DestroyIcon(State.icon);
  State.icon = icon;
  return true;
}

void PlatformSetCapture(PlatformWindow* window) { SetCapture(window->hwnd); }

bool PlatformWindowInFront(PlatformWindow* window) {
  if (!window || !State.live || window != &State.window) return false;
  return GetForegroundWindow() == window->hwnd;
}
void PlatformReleaseCapture() { ReleaseCapture(); }

void BackendGatherMessages() {
  if (QueuedMessageCount() == 0) Pump();
}

PlatformWindow* BackendMainWindow() { return State.live ? &State.window : nullptr; }

void PlatformWaitMessage(int64_t deadline) {
  if (QueuedMessageCount() == 0) Pump();
  // Without a window nothing would ever wake an endless wait.
  if (QueuedMessageCount() > 0 || (deadline == INT64_MAX && !State.live)) return;
  int64_t frequency = 0;
  bool timed = deadline != INT64_MAX && PlatformQueryFrequency(&frequency);
  while (QueuedMessageCount() == 0) {
    DWORD ms = INFINITE;
    if (deadline != INT64_MAX) {
      int64_t now = 0;
      ms = 16;  // no counter to measure against: wait about one frame at most
      if (timed && PlatformQueryCounter(&now)) {
        if (now >= deadline) return;
        // Round up so that the wait ends at or after the deadline, never just before it.
        double wait = static_cast<double>(deadline - now) * 1000.0 / static_cast<double>(frequency);
        ms =
            wait >= static_cast<double>(INFINITE - 1) ? INFINITE - 1 : static_cast<DWORD>(wait) + 1;
      } else {
        timed = false;
      }
    }
    if (MsgWaitForMultipleObjectsEx(0, nullptr, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE) ==
        WAIT_FAILED)
      return;
    Pump();
    if (deadline != INT64_MAX && !timed) return;
  }
}
