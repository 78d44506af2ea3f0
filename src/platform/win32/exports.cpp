// Win32 backend: the Direct3D 7 device (namespace d3d7, directx_handles.h) as the game's display
// and 3D device, and its frames read back for tests and tools (frame_capture.h). Each function
// passes its call on as it is; the handles are the device's own.
#include "platform/common/forwarding.h"
#include "platform/win32/directx_handles.h"
#include "platform/win32/frame_capture.h"

#define KULO01_DISPLAY_ENTRY(ret, name, params, args) \
  KULO01_EXPORT_ENTRY(d3d7, ret, name, params, args)
#include "platform/platform_display_entries.h"
#define KULO01_DEVICE_ENTRY(ret, name, params, args) \
  KULO01_EXPORT_ENTRY(d3d7, ret, name, params, args)
#define KULO01_DEVICE_CALL(ret, name, params, args) \
  KULO01_EXPORT_ENTRY(d3d7, ret, name, params, args)
#include "platform/platform_device_entries.h"

bool PlatformCaptureSurface(PlatformSurface* surface, std::vector<uint8_t>* rgba, int* width,
                            int* height) {
  return ForwardCall<bool>(&d3d7::CaptureSurface, surface, rgba, width, height);
}

bool WritePng(const char* path, const uint8_t* rgba, int width, int height) {
  return d3d7::WritePng(path, rgba, width, height);
}

bool WritePng(const char* path, const uint8_t* rgba, int width, int height, bool createNew,
              std::string* reason) {
  return d3d7::WritePng(path, rgba, width, height, createNew, reason);
}
