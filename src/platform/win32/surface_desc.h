// The layer's surface descriptions and pixel formats as DirectDraw's, and back. The flag and
// caps words keep DirectDraw's numbers and a PixelFormat is laid out as a DDPIXELFORMAT, so
// the translation copies the fields the layer knows and leaves the rest zero.
#pragma once
#include <ddraw.h>

#include "platform/platform_display.h"

namespace d3d7 {

/// The DirectDraw description of a surface to create (dwSize set, unknown flags dropped).
DDSURFACEDESC2 DirectDrawDescOf(const SurfaceDesc& desc);

/// The layer's description of a DirectDraw surface or display mode.
SurfaceDesc SurfaceDescOf(const DDSURFACEDESC2& desc);

/// A DirectDraw pixel format as the layer's, and back.
PixelFormat PixelFormatOf(const DDPIXELFORMAT& format);
DDPIXELFORMAT DirectDrawPixelFormatOf(const PixelFormat& format);

}  // namespace d3d7
