// Web backend: the WebGL 2 device (namespace webgl, webgl_internal.h) as the game's display and
// 3D device, and its back buffers read back for tests (frame_capture.h). Each function passes
// its call on as it is; the handles are the device's own.
#include "platform/common/forwarding.h"
#include "platform/web/frame_capture.h"
#include "platform/web/webgl_internal.h"

#define KULO01_DISPLAY_ENTRY(ret, name, params, args) \
  KULO01_EXPORT_ENTRY(webgl, ret, name, params, args)
#include "platform/platform_display_entries.h"
#define KULO01_DEVICE_ENTRY(ret, name, params, args) \
  KULO01_EXPORT_ENTRY(webgl, ret, name, params, args)
#define KULO01_DEVICE_CALL(ret, name, params, args) \
  KULO01_EXPORT_ENTRY(webgl, ret, name, params, args)
#include "platform/platform_device_entries.h"

bool PlatformCaptureSurface(PlatformSurface* surface, std::vector<uint8_t>* rgba, int* width,
                            int* height) {
  return ForwardCall<bool>(&webgl::CaptureSurface, surface, rgba, width, height);
}
