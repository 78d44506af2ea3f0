// Win32 backend: a screenshot is the render target of the 3D device made last, read back and
// written as a PNG file.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform_capture.h"
#include "platform/win32/directx_handles.h"

bool PlatformWriteScreenshot(const char* path, char* reason, int32_t capacity) {
  IDirect3DDevice7* device = d3d7::Win32LastDevice();
  IDirectDrawSurface7* target = nullptr;
  std::string why = "no frame has been drawn";
  bool written = false;
  if (path && device && SUCCEEDED(device->GetRenderTarget(&target)) && target) {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    bool read = d3d7::CaptureSurface(d3d7::Handle(target), &rgba, &width, &height);
    target->Release();
    written = read && d3d7::WritePng(path, rgba.data(), width, height, true, &why);
  }
  if (!written && reason && capacity > 0)
    std::snprintf(reason, static_cast<size_t>(capacity), "%s", why.c_str());
  return written;
}
