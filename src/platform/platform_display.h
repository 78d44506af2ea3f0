// The display: its modes, how the program shares it, and the surfaces drawn to it (the screen
// or window, back buffers, depth-stencil buffers, textures) with their palettes.
//
// The model: one display object; surfaces made from descriptions; a full-screen program owns
// a flip chain (the primary surface with one attached back buffer), a windowed one blits an
// off-screen back buffer to the window's client area. Surfaces can be lost when something
// else takes the display and are restored in place. Every handle returned holds one
// reference; releasing it drops that reference, and none is allowed everywhere a handle is.
#pragma once
#include <cstdint>

#include "platform/device_constants.h"
#include "platform/platform_window.h"

/// The display object; opaque to game code.
struct PlatformDisplay;
/// A surface: the primary surface, a back buffer, a depth-stencil buffer or a texture.
struct PlatformSurface;
/// A palette of 256 entries with alpha.
struct PlatformPalette;

/// A pixel format (32 bytes). For depth formats (flags with PfZBuffer) the same words hold
/// the depth layout, as named in the second part of each comment.
struct PixelFormat {
  uint32_t size;       ///< 32 when the record holds a format
  uint32_t flags;      ///< PixelFormatFlags
  uint32_t fourCC;     ///< a four-character format code, or 0
  uint32_t bitCount;   ///< bits per pixel / bits per depth-buffer element (depth + stencil)
  uint32_t redMask;    ///< red bits / stencil bit depth
  uint32_t greenMask;  ///< green bits / depth bit mask
  uint32_t blueMask;   ///< blue bits / stencil bit mask
  uint32_t alphaMask;  ///< alpha bits (with PfAlphaPixels)
};
static_assert(sizeof(PixelFormat) == 32);

/// The stencil bit depth of a depth format.
inline uint32_t PixelFormatStencilBits(const PixelFormat& f) { return f.redMask; }

/// The size of a PixelFormat record.
inline constexpr uint32_t PixelFormatSize = 32;

/// A surface description: what to create, or what a surface or display mode is.
struct SurfaceDesc {
  uint32_t flags;            ///< SurfaceDescFlags: which fields are meaningful
  int32_t width;             ///< pixels
  int32_t height;            ///< pixels
  int32_t pitch;             ///< bytes from one row to the next (descriptions of surfaces)
  uint32_t backBufferCount;  ///< back buffers of a flip chain
  uint32_t caps;             ///< SurfaceCaps
  uint32_t caps2;            ///< SurfaceCaps2
  PixelFormat format;        ///< pixel format (with SdPixelFormat)
};

/// A locked surface's memory: row y starts at bits + y * pitch.
struct SurfaceLock {
  uint8_t* bits;   ///< the first row
  int32_t pitch;   ///< bytes per row (at least width x bytes per pixel)
  int32_t width;   ///< pixels
  int32_t height;  ///< rows
};

/// Receives one display mode (flags, width, height and pixel format are set); returns
/// EnumContinue or EnumStop.
using DisplayModeCallback = int32_t (*)(const SurfaceDesc* mode, void* context);

/// Entries of a palette.
inline constexpr int32_t PaletteEntryCount = 256;

// The display's entry points (platform_display_entries.h has each with what it does).
#define KULO01_DISPLAY_ENTRY(ret, name, params, args) ret Platform##name params;
#include "platform/platform_display_entries.h"
