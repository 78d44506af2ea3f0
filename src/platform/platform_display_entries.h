// The display's entry points, listed once: each line names the return type, the name (after
// "Platform"), the parameters and the arguments that pass them on. Whoever includes this defines
// KULO01_DISPLAY_ENTRY(ret, name, params, args) first: platform_display.h declares the game's
// functions from it, each device declares its own in its namespace, and the forwarding table
// (common/forwarding.h) and a backend's exports are made from it. Included more than once, so
// without an include guard; it undefines the macro at its end.

// clang-format off
/// Creates the display object of the default display. None on failure.
KULO01_DISPLAY_ENTRY(PlatformDisplay*, CreateDisplay, (), ())

/// Releases the display object. Its surfaces must have been released first.
KULO01_DISPLAY_ENTRY(void, ReleaseDisplay, (PlatformDisplay* display), (display))

/// Calls callback once per display mode the display can show, in the driver's order, until
/// it returns EnumStop. False when the modes cannot be listed.
KULO01_DISPLAY_ENTRY(bool, EnumDisplayModes, (PlatformDisplay* display,
    DisplayModeCallback callback, void* context), (display, callback, context))

/// Sets how the program shares the display with others, for its window: CoopNormal, or
/// CoopFullScreen | CoopExclusive (| CoopAllowReboot). False on failure.
KULO01_DISPLAY_ENTRY(bool, SetCooperativeLevel, (PlatformDisplay* display, PlatformWindow* window,
    uint32_t flags), (display, window, flags))

/// Switches the screen to a mode (refresh 0: the driver's default; flags 0). Only allowed in
/// exclusive full screen. False on failure.
KULO01_DISPLAY_ENTRY(bool, SetDisplayMode, (PlatformDisplay* display, int32_t width, int32_t height,
    int32_t bitsPerPixel, int32_t refresh, uint32_t flags),
    (display, width, height, bitsPerPixel, refresh, flags))

/// Puts back the mode the screen had before PlatformSetDisplayMode.
KULO01_DISPLAY_ENTRY(bool, RestoreDisplayMode, (PlatformDisplay* display), (display))

/// Creates a surface from a description:
/// - caps CapsPrimarySurface: the screen (or the window). With CapsFlip | CapsComplex and
///   SdBackBufferCount 1, a flip chain whose back buffer PlatformGetAttachedSurface finds.
/// - CapsOffscreenPlain (| Caps3DDevice): a separate surface of width x height.
/// - CapsZBuffer with a depth format (SdPixelFormat), in CapsVideoMemory or CapsSystemMemory.
/// - CapsTexture with a colour or palettised format, managed (Caps2TextureManage) or in
///   CapsSystemMemory; its pixels can be locked.
/// None on failure.
KULO01_DISPLAY_ENTRY(PlatformSurface*, CreateSurface, (PlatformDisplay* display,
    const SurfaceDesc* desc), (display, desc))

/// Drops one reference; the surface is gone with its last one. A flip chain's back buffer
/// lives as long as the chain or its own reference.
KULO01_DISPLAY_ENTRY(void, ReleaseSurface, (PlatformSurface* surface), (surface))

/// The surface attached to surface whose caps contain caps (the back buffer of a flip chain
/// with CapsBackBuffer), with a new reference. None when there is none.
KULO01_DISPLAY_ENTRY(PlatformSurface*, GetAttachedSurface, (PlatformSurface* surface,
    uint32_t caps), (surface, caps))

/// Attaches a depth-stencil buffer to a back buffer (the device renders with it). False when
/// it cannot be attached (sizes differ, not a depth buffer, one already attached).
KULO01_DISPLAY_ENTRY(bool, AddAttachedSurface, (PlatformSurface* surface,
    PlatformSurface* attached), (surface, attached))

/// Detaches whatever depth-stencil buffer is attached to surface; true also when none was.
KULO01_DISPLAY_ENTRY(bool, DeleteAttachedSurfaces, (PlatformSurface* surface), (surface))

/// Confines the window primary surface's output to the visible parts of window (a clipper
/// bound to the window). False on failure.
KULO01_DISPLAY_ENTRY(bool, SetClipWindow, (PlatformDisplay* display, PlatformSurface* primary,
    PlatformWindow* window), (display, primary, window))

/// True when the surface's memory was lost (another program took the display).
KULO01_DISPLAY_ENTRY(bool, SurfaceIsLost, (PlatformSurface* surface), (surface))

/// Gives a lost surface its memory back (contents undefined). False on failure.
KULO01_DISPLAY_ENTRY(bool, RestoreSurface, (PlatformSurface* surface), (surface))

/// Restores every lost surface of the display.
KULO01_DISPLAY_ENTRY(bool, RestoreAllSurfaces, (PlatformDisplay* display), (display))

/// Shows the back buffer of a full-screen flip chain (flags FlipWait). False on failure.
KULO01_DISPLAY_ENTRY(bool, Flip, (PlatformSurface* primary, uint32_t flags), (primary, flags))

/// Copies the whole of source to dest (screen pixels of the primary surface; the window's
/// client rectangle), stretching when the sizes differ, clipped to the window (flags
/// BlitWait). False on failure.
KULO01_DISPLAY_ENTRY(bool, Blit, (PlatformSurface* primary, const WindowRect* dest,
    PlatformSurface* source, uint32_t flags), (primary, dest, source, flags))

/// The surface's description: flags, width, height, pitch, caps, caps2 and pixel format.
/// False on failure.
KULO01_DISPLAY_ENTRY(bool, GetSurfaceDesc, (PlatformSurface* surface, SurfaceDesc* out),
    (surface, out))

/// Locks the whole surface for the CPU (flags LockWait); only texture surfaces can be locked.
/// False on failure (out untouched).
KULO01_DISPLAY_ENTRY(bool, LockSurface, (PlatformSurface* surface, uint32_t flags,
    SurfaceLock* out), (surface, flags, out))

/// Ends a lock; a texture's new pixels take effect from here.
KULO01_DISPLAY_ENTRY(bool, UnlockSurface, (PlatformSurface* surface), (surface))

/// Creates a palette (caps PalCaps8Bit | PalCapsAllow256 | PalCapsAlpha) from 256 entries of
/// 4 bytes: red, green, blue, alpha. None on failure.
KULO01_DISPLAY_ENTRY(PlatformPalette*, CreatePalette, (PlatformDisplay* display, uint32_t caps,
    const uint8_t entries[4* PaletteEntryCount]), (display, caps, entries))

/// Drops one reference to a palette.
KULO01_DISPLAY_ENTRY(void, ReleasePalette, (PlatformPalette* palette), (palette))

/// Gives a palettised surface its palette; the surface keeps its own reference to it.
KULO01_DISPLAY_ENTRY(bool, SetSurfacePalette, (PlatformSurface* surface, PlatformPalette* palette),
    (surface, palette))

// clang-format on
#undef KULO01_DISPLAY_ENTRY
