// Win32 backend: a screenshot is the render target of the 3D device made last, read back and
// written as a PNG file.
#include <vector>

#include "platform/platform_capture.h"
#include "platform/win32/directx_handles.h"
#include "platform/win32/frame_capture.h"

bool PlatformWriteScreenshot(const char* path) {
  IDirect3DDevice7* device = Win32LastDevice();
  IDirectDrawSurface7* target = nullptr;
  if (!path || !device || FAILED(device->GetRenderTarget(&target)) || !target) return false;
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  bool read = PlatformCaptureSurface(Handle(target), &rgba, &width, &height);
  target->Release();
  return read && WritePng(path, rgba.data(), width, height);
}
