// The Direct3D 7 device of the Win32 backend, compiled once in namespace d3d7: the DirectDraw
// display and its surfaces, the 3D device, reading frames back. The backend's exports
// (exports.cpp) make it the game's Platform* functions; the headless runner's frame writer
// draws with its table (d3d7::DeviceTable) beside the headless backend. Its handles are the
// DirectDraw and Direct3D interfaces themselves: a handle's references are the interface's,
// and releasing a handle releases the interface. Only files of this backend include it.
#pragma once
#include "platform/win32/win32_internal.h"
// win32_internal.h first: ddraw.h needs the Windows headers.
#include <d3d.h>
#include <ddraw.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/common/forwarding.h"
#include "platform/platform_device.h"
#include "platform/platform_display.h"

namespace d3d7 {

KULO01_DEVICE_HANDLES

// The display's and the device's entry points (platform_display_entries.h and
// platform_device_entries.h have each with what it does).
#define KULO01_DISPLAY_ENTRY KULO01_DECLARE_ENTRY
#include "platform/platform_display_entries.h"
#define KULO01_DEVICE_ENTRY KULO01_DECLARE_ENTRY
#define KULO01_DEVICE_CALL KULO01_DECLARE_ENTRY
#include "platform/platform_device_entries.h"

inline IDirectDraw7* Native(PlatformDisplay* display) {
  return reinterpret_cast<IDirectDraw7*>(display);
}
inline IDirectDrawSurface7* Native(PlatformSurface* surface) {
  return reinterpret_cast<IDirectDrawSurface7*>(surface);
}
inline IDirectDrawPalette* Native(PlatformPalette* palette) {
  return reinterpret_cast<IDirectDrawPalette*>(palette);
}
inline IDirect3D7* Native(Platform3D* object) { return reinterpret_cast<IDirect3D7*>(object); }
inline IDirect3DDevice7* Native(PlatformDevice* device) {
  return reinterpret_cast<IDirect3DDevice7*>(device);
}

inline PlatformDisplay* Handle(IDirectDraw7* display) {
  return reinterpret_cast<PlatformDisplay*>(display);
}
inline PlatformSurface* Handle(IDirectDrawSurface7* surface) {
  return reinterpret_cast<PlatformSurface*>(surface);
}
inline PlatformPalette* Handle(IDirectDrawPalette* palette) {
  return reinterpret_cast<PlatformPalette*>(palette);
}
inline Platform3D* Handle(IDirect3D7* object) { return reinterpret_cast<Platform3D*>(object); }
inline PlatformDevice* Handle(IDirect3DDevice7* device) {
  return reinterpret_cast<PlatformDevice*>(device);
}

/// The 3D device made last, while it lives (what a screenshot reads); none otherwise.
IDirect3DDevice7* Win32LastDevice();

/// The window system's handle of the window the display draws for: a hook that the window
/// module (window.cpp) or the frame writer's hidden window (frame_host.cpp) defines.
HWND WindowHandle(PlatformWindow* window);

/// Reads a back buffer (an off-screen 3D surface or a flip chain's back buffer): width x
/// height pixels of 4 bytes (red, green, blue, alpha 255), top row first. False on failure.
bool CaptureSurface(PlatformSurface* surface, std::vector<uint8_t>* rgba, int* width, int* height);

/// Writes width x height RGBA pixels, top row first, as an 8-bit RGB PNG file with fixed
/// settings (the same pixels give the same bytes; the image data is stored, not compressed).
/// False (and no complete file) on failure.
bool WritePng(const char* path, const uint8_t* rgba, int width, int height);

/// The same, with the reason of a failure in *reason (when given); with createNew the file is
/// made new and nothing that has the name already (a file, link or FIFO) is written over.
bool WritePng(const char* path, const uint8_t* rgba, int width, int height, bool createNew,
              std::string* reason);

/// The entry points above as a table.
const forwarded::DeviceTable& DeviceTable();

}  // namespace d3d7

/// The native interfaces behind the game's handles, for the backend's other modules and its
/// tests.
inline IDirect3DDevice7* Native(PlatformDevice* device) {
  return d3d7::Native(PassAs<d3d7::PlatformDevice*>(device));
}
inline IDirectDrawSurface7* Native(PlatformSurface* surface) {
  return d3d7::Native(PassAs<d3d7::PlatformSurface*>(surface));
}
