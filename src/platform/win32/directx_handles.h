// The layer's display and device handles on the Win32 backend are the DirectDraw and Direct3D
// interfaces themselves: a handle's references are the interface's, and releasing a handle
// releases the interface. Only files of this backend include it.
#pragma once
#include "platform/win32/win32_internal.h"
// win32_internal.h first: ddraw.h needs the Windows headers.
#include <d3d.h>
#include <ddraw.h>

#include "platform/platform_device.h"
#include "platform/platform_display.h"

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
