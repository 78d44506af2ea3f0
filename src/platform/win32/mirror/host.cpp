// Win32 backend as the mirror: the hidden window that the display's cooperative level and
// clipper are set for, in place of the window module. Built only into the mirror library,
// under the names of platform/mirror/mirror_names.h.
#include "platform/failure.h"
#include "platform/mirror/mirror_backend.h"
#include "platform/win32/win32_internal.h"

struct PlatformWindow {
  HWND hwnd;
};

namespace {

constexpr char ClassName[] = "Kulo01Frames";

PlatformWindow Hidden = {nullptr};

}  // namespace

HWND Win32WindowHandle(PlatformWindow* window) { return window ? window->hwnd : nullptr; }

PlatformWindow* MirrorHostOpen() {
  if (Hidden.hwnd) return &Hidden;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = Win32Instance();
  wc.lpszClassName = ClassName;
  if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    NoteFailure("cannot register the frames' window class (error %lu)", GetLastError());
    return nullptr;
  }
  // Never shown: Direct3D draws into off-screen back buffers, which need no visible window.
  Hidden.hwnd = CreateWindowExA(0, ClassName, "Kulo01 frames", WS_POPUP, 0, 0, 64, 64, nullptr,
                                nullptr, Win32Instance(), nullptr);
  if (!Hidden.hwnd) {
    NoteFailure("cannot create a window for Direct3D (error %lu)", GetLastError());
    return nullptr;
  }
  return &Hidden;
}

void MirrorHostClose() {
  if (!Hidden.hwnd) return;
  DestroyWindow(Hidden.hwnd);
  Hidden.hwnd = nullptr;
}
