// SDL backend: the GL device (namespace gl, gl_internal.h) as the game's display and 3D device,
// and its frames read back for tests and tools (frame_capture.h). Each function passes its call
// on as it is; the handles are the device's own.
#include "platform/common/forwarding.h"
#include "platform/sdl/frame_capture.h"
#include "platform/sdl/gl_internal.h"

#define KULO01_DISPLAY_ENTRY(ret, name, params, args) \
  KULO01_EXPORT_ENTRY(gl, ret, name, params, args)
#include "platform/platform_display_entries.h"
#define KULO01_DEVICE_ENTRY(ret, name, params, args) \
  KULO01_EXPORT_ENTRY(gl, ret, name, params, args)
#define KULO01_DEVICE_CALL(ret, name, params, args) KULO01_EXPORT_ENTRY(gl, ret, name, params, args)
#include "platform/platform_device_entries.h"

bool PlatformCaptureFrame(std::vector<uint8_t>* rgba, int* width, int* height) {
  return gl::CaptureFrame(rgba, width, height);
}

bool PlatformCaptureSurface(PlatformSurface* surface, std::vector<uint8_t>* rgba, int* width,
                            int* height) {
  return ForwardCall<bool>(&gl::CaptureSurface, surface, rgba, width, height);
}

bool PlatformCaptureWindow(std::vector<uint8_t>* rgba, int* width, int* height) {
  return gl::CaptureWindow(rgba, width, height);
}

void PlatformFinishFrame() { gl::FinishFrame(); }

bool WritePng(const char* path, const uint8_t* rgba, int width, int height) {
  return gl::WritePng(path, rgba, width, height);
}

bool WritePng(const char* path, const uint8_t* rgba, int width, int height, bool createNew,
              std::string* reason) {
  return gl::WritePng(path, rgba, width, height, createNew, reason);
}
