// Win32 backend: a screenshot is the render target of the 3D device made last, read back and
// written as a PNG file.
#include <vector>

#include "platform/platform_capture.h"
#include "platform/win32/directx_handles.h"

bool PlatformWriteScreenshot(const char* path) {
  IDirect3DDevice7* device = d3d7::Win32LastDevice();
  IDirectDrawSurface7* target = nullptr;
  if (!path || !device || FAILED(device->GetRenderTarget(&target)) || !target) return false;
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  bool read = d3d7::CaptureSurface(d3d7::Handle(target), &rgba, &width, &height);
  target->Release();
  return read && d3d7::WritePng(path, rgba.data(), width, height);
}
