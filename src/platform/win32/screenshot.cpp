// Win32 backend: a screenshot is the picture the device made last put on the screen, read back
// and written as a PNG file.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform_capture.h"
#include "platform/win32/directx_handles.h"

namespace {

/// The surface that shows what target drew: the front buffer of a flip chain's back buffer
/// (the flip that presented the frame swapped the two, leaving the frame before in the back),
/// else target itself (a window's back buffer, copied to the screen and kept). Referenced.
IDirectDrawSurface7* Shown(IDirectDrawSurface7* target) {
  DDSCAPS2 caps = {};
  if (SUCCEEDED(target->GetCaps(&caps)) && (caps.dwCaps & DDSCAPS_FLIP) &&
      (caps.dwCaps & DDSCAPS_BACKBUFFER)) {
    DDSCAPS2 front = {};
    front.dwCaps = DDSCAPS_FRONTBUFFER;
    IDirectDrawSurface7* shown = nullptr;
    if (SUCCEEDED(target->GetAttachedSurface(&front, &shown)) && shown) return shown;
  }
  target->AddRef();
  return target;
}

}  // namespace

bool PlatformWriteScreenshot(const char* path, char* reason, int32_t capacity) {
  IDirect3DDevice7* device = d3d7::Win32LastDevice();
  IDirectDrawSurface7* target = nullptr;
  std::string why = "no frame has been drawn";
  bool written = false;
  if (path && device && SUCCEEDED(device->GetRenderTarget(&target)) && target) {
    IDirectDrawSurface7* shown = Shown(target);
    target->Release();
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    bool read = d3d7::CaptureSurface(d3d7::Handle(shown), &rgba, &width, &height);
    shown->Release();
    written = read && d3d7::WritePng(path, rgba.data(), width, height, true, &why);
  }
  if (!written && reason && capacity > 0)
    std::snprintf(reason, static_cast<size_t>(capacity), "%s", why.c_str());
  return written;
}
