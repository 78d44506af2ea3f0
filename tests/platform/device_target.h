// An off-screen 3D target for the tests of the real backends: a window that is never shown,
// the display at the normal cooperative level, a back buffer with a depth-stencil buffer and a
// 3D device. A backend's fixture header includes its frame read-back (PlatformCaptureSurface)
// before this file.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/device_test_shapes.h"
#include "platform/message_recording.h"
#include "platform/platform_device.h"
#include "platform/platform_display.h"
#include "platform/platform_window.h"

/// Takes the first depth format with at least 8 stencil bits.
inline int32_t TakeStencilFormat(const PixelFormat* f, void* out) {
  if ((f->flags & PfStencilBuffer) && PixelFormatStencilBits(*f) >= 8) {
    *static_cast<PixelFormat*>(out) = *f;
    return EnumStop;
  }
  return EnumContinue;
}

struct DeviceTestTarget {
  PlatformWindow* window = nullptr;
  PlatformDisplay* display = nullptr;
  PlatformSurface* primary = nullptr;
  PlatformSurface* back = nullptr;
  PlatformSurface* depth = nullptr;
  Platform3D* object = nullptr;
  PlatformDevice* device = nullptr;
  int width = 0, height = 0;

  /// Opens everything for a width x height back buffer on a device of the given type; false
  /// when any step fails.
  bool Open(int w, int h, int32_t deviceType = DeviceHardware) {
    width = w;
    height = h;
    if (!PlatformRegisterWindowClass("DeviceTest", RecordingProc)) return false;
    window = PlatformCreateWindow("DeviceTest", "DeviceTest", WindowStyle::Framed, 0, 0, w, h);
    display = window ? PlatformCreateDisplay() : nullptr;
    if (!display || !PlatformSetCooperativeLevel(display, window, CoopNormal)) return false;
    SurfaceDesc desc = {};
    desc.flags = SdCaps;
    desc.caps = CapsPrimarySurface;
    primary = PlatformCreateSurface(display, &desc);
    desc.flags = SdCaps | SdWidth | SdHeight;
    desc.width = w;
    desc.height = h;
    desc.caps = CapsOffscreenPlain | Caps3DDevice;
    back = PlatformCreateSurface(display, &desc);
    object = PlatformGet3D(display);
    PixelFormat depthFormat = {};
    if (!primary || !back || !object ||
        !PlatformEnumDepthFormats(object, deviceType, TakeStencilFormat, &depthFormat) ||
        depthFormat.size != PixelFormatSize)
      return false;
    desc.flags = SdCaps | SdWidth | SdHeight | SdPixelFormat;
    desc.caps = CapsZBuffer | (deviceType <= DeviceHardware ? CapsVideoMemory : CapsSystemMemory);
    desc.format = depthFormat;
    depth = PlatformCreateSurface(display, &desc);
    if (!depth || !PlatformAddAttachedSurface(back, depth)) return false;
    device = PlatformCreateDevice(object, deviceType, back);
    return device != nullptr;
  }

  void Close() {
    PlatformReleaseDevice(device);
    PlatformRelease3D(object);
    PlatformReleaseSurface(depth);
    PlatformReleaseSurface(back);
    PlatformReleaseSurface(primary);
    PlatformReleaseDisplay(display);
    PlatformDestroyWindow(window);
    DrainMessages();
    *this = DeviceTestTarget{};
  }

  /// The back buffer as RGBA rows, top first.
  std::vector<uint8_t> Read() const {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    PlatformCaptureSurface(back, &rgba, &w, &h);
    return rgba;
  }
};
