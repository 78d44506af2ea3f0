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

/// Creates the display object of the default display. None on failure.
PlatformDisplay* PlatformCreateDisplay();

/// Releases the display object. Its surfaces must have been released first.
void PlatformReleaseDisplay(PlatformDisplay* display);

/// Calls callback once per display mode the display can show, in the driver's order, until
/// it returns EnumStop. False when the modes cannot be listed.
bool PlatformEnumDisplayModes(PlatformDisplay* display, DisplayModeCallback callback,
                              void* context);

/// Sets how the program shares the display with others, for its window: CoopNormal, or
/// CoopFullScreen | CoopExclusive (| CoopAllowReboot). False on failure.
bool PlatformSetCooperativeLevel(PlatformDisplay* display, PlatformWindow* window, uint32_t flags);

/// Switches the screen to a mode (refresh 0: the driver's default; flags 0). Only allowed in
/// exclusive full screen. False on failure.
bool PlatformSetDisplayMode(PlatformDisplay* display, int32_t width, int32_t height,
                            int32_t bitsPerPixel, int32_t refresh, uint32_t flags);

/// Puts back the mode the screen had before PlatformSetDisplayMode.
bool PlatformRestoreDisplayMode(PlatformDisplay* display);

/// Creates a surface from a description:
/// - caps CapsPrimarySurface: the screen (or the window). With CapsFlip | CapsComplex and
///   SdBackBufferCount 1, a flip chain whose back buffer PlatformGetAttachedSurface finds.
/// - CapsOffscreenPlain (| Caps3DDevice): a separate surface of width x height.
/// - CapsZBuffer with a depth format (SdPixelFormat), in CapsVideoMemory or CapsSystemMemory.
/// - CapsTexture with a colour or palettised format, managed (Caps2TextureManage) or in
///   CapsSystemMemory; its pixels can be locked.
/// None on failure.
PlatformSurface* PlatformCreateSurface(PlatformDisplay* display, const SurfaceDesc* desc);

/// Drops one reference; the surface is gone with its last one. A flip chain's back buffer
/// lives as long as the chain or its own reference.
void PlatformReleaseSurface(PlatformSurface* surface);

/// The surface attached to surface whose caps contain caps (the back buffer of a flip chain
/// with CapsBackBuffer), with a new reference. None when there is none.
PlatformSurface* PlatformGetAttachedSurface(PlatformSurface* surface, uint32_t caps);

/// Attaches a depth-stencil buffer to a back buffer (the device renders with it). False when
/// it cannot be attached (sizes differ, not a depth buffer, one already attached).
bool PlatformAddAttachedSurface(PlatformSurface* surface, PlatformSurface* attached);

/// Detaches whatever depth-stencil buffer is attached to surface; true also when none was.
bool PlatformDeleteAttachedSurfaces(PlatformSurface* surface);

/// Confines the window primary surface's output to the visible parts of window (a clipper
/// bound to the window). False on failure.
bool PlatformSetClipWindow(PlatformDisplay* display, PlatformSurface* primary,
                           PlatformWindow* window);

/// True when the surface's memory was lost (another program took the display).
bool PlatformSurfaceIsLost(PlatformSurface* surface);

/// Gives a lost surface its memory back (contents undefined). False on failure.
bool PlatformRestoreSurface(PlatformSurface* surface);

/// Restores every lost surface of the display.
bool PlatformRestoreAllSurfaces(PlatformDisplay* display);

/// Shows the back buffer of a full-screen flip chain (flags FlipWait). False on failure.
bool PlatformFlip(PlatformSurface* primary, uint32_t flags);

/// Copies the whole of source to dest (screen pixels of the primary surface; the window's
/// client rectangle), stretching when the sizes differ, clipped to the window (flags
/// BlitWait). False on failure.
bool PlatformBlit(PlatformSurface* primary, const WindowRect* dest, PlatformSurface* source,
                  uint32_t flags);

/// The surface's description: flags, width, height, pitch, caps, caps2 and pixel format.
/// False on failure.
bool PlatformGetSurfaceDesc(PlatformSurface* surface, SurfaceDesc* out);

/// Locks the whole surface for the CPU (flags LockWait); only texture surfaces can be locked.
/// False on failure (out untouched).
bool PlatformLockSurface(PlatformSurface* surface, uint32_t flags, SurfaceLock* out);

/// Ends a lock; a texture's new pixels take effect from here.
bool PlatformUnlockSurface(PlatformSurface* surface);

/// Entries of a palette.
inline constexpr int32_t PaletteEntryCount = 256;

/// Creates a palette (caps PalCaps8Bit | PalCapsAllow256 | PalCapsAlpha) from 256 entries of
/// 4 bytes: red, green, blue, alpha. None on failure.
PlatformPalette* PlatformCreatePalette(PlatformDisplay* display, uint32_t caps,
                                       const uint8_t entries[4 * PaletteEntryCount]);

/// Drops one reference to a palette.
void PlatformReleasePalette(PlatformPalette* palette);

/// Gives a palettised surface its palette; the surface keeps its own reference to it.
bool PlatformSetSurfacePalette(PlatformSurface* surface, PlatformPalette* palette);
