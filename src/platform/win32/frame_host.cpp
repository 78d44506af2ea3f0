// Win32 backend for the frame writer of the headless runner: the Direct3D 7 device (compiled
// once, the same as the game's) with the hidden window that its display's cooperative level and
// clipper are set for, in place of the window module. Linked only beside the headless backend.
#include "platform/failure.h"
#include "platform/mirror/frame_device.h"
#include "platform/win32/directx_handles.h"
#include "platform/win32/win32_internal.h"

namespace {

constexpr char ClassName[] = "Kulo01Frames";

/// The window the frame writer draws for; the device asks for it through WindowHandle.
struct HiddenWindow {
  HWND hwnd;
};

HiddenWindow Hidden = {nullptr};

forwarded::PlatformWindow* OpenWindow() {
  auto* window = reinterpret_cast<forwarded::PlatformWindow*>(&Hidden);
  if (Hidden.hwnd) return window;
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
  return window;
}

void CloseWindow() {
  if (!Hidden.hwnd) return;
  DestroyWindow(Hidden.hwnd);
  Hidden.hwnd = nullptr;
}

}  // namespace

HWND d3d7::WindowHandle(d3d7::PlatformWindow* window) {
  return window ? reinterpret_cast<HiddenWindow*>(window)->hwnd : nullptr;
}

const FrameDevice* RealFrameDevice() {
  static const FrameDevice device = {
      &d3d7::DeviceTable(), OpenWindow, CloseWindow,
      &ForwardAs<decltype(FrameDevice::captureSurface), &d3d7::CaptureSurface>::Call,
      d3d7::WritePng};
  return &device;
}
