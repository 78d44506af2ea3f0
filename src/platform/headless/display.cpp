// Headless backend: the display with a configurable mode list, surfaces with reference counts,
// flip chains, attached depth buffers, loss and restore, and textures with real pixel memory.
// With a graphics mirror, back buffers and textures have a mirrored surface that follows them.
#include <cstdlib>
#include <cstring>

#include "platform/headless/display_internal.h"
#include "platform/headless/headless_device.h"
#include "platform/mirror/graphics_mirror.h"
#include "platform/platform_display.h"
#include "platform/platform_window.h"

// Models a display with fixed tables of surfaces and palettes in State, handing out pointers to
// slots that are used again once their reference count reaches zero. Creation checks the request
// and the injected failures before it takes a slot; textures get real pixel memory, while other
// surfaces are descriptions alone. A surface holds references on its back buffer, depth buffer and
// palette, and gives them up when it is freed. A cooperative level must be set before a primary
// surface is created, and a flip chain needs exclusive full screen. Flips and blits move no pixels
// here: they are counted and handed to the mirror.
struct PlatformPalette {
  bool live;
  int32_t refs;
  uint32_t caps;
  uint8_t entries[4 * PaletteEntryCount];
};

struct PlatformSurface {
  bool live;
  int32_t refs;
  SurfaceDesc desc;
  bool lost;
  bool clipped;
  bool locked;
  PlatformSurface* back;     ///< a flip chain's back buffer (the chain's reference)
  PlatformSurface* depth;    ///< the attached depth buffer (a reference)
  PlatformPalette* palette;  ///< the surface's palette (a reference)
  uint8_t* pixels;           ///< textures only
  MirrorSurface* mirror;     ///< its mirrored surface (back buffers and textures), or none
};

struct PlatformDisplay {
  bool live;
};

namespace {

constexpr int SurfaceCapacity = 1024;
constexpr int PaletteCapacity = 512;
constexpr int RefusedCapacity = 8;
constexpr int32_t MaxSurfaceSide = 4096;

struct DisplayState {
  PlatformDisplay display;
  // Slots are never returned to the heap, so the live flag of a released handle can still be read.
  // Once the slot is used again, though, an old handle refers to the new surface.
  PlatformSurface surfaces[SurfaceCapacity];
  PlatformPalette palettes[PaletteCapacity];
  SurfaceDesc modes[HeadlessModeCapacity];
  int modeCount;
  bool failCreate, failCoop, failAttach, failClip, failLock, failPalette;
  uint32_t failCaps;
  int failAfter;
  int32_t failWidth, failHeight;
  // Each row is a width, a height and a number of bits per pixel, matched exactly by
  // PlatformSetDisplayMode.
  int32_t refused[RefusedCapacity][3];
  int refusedCount;
  bool modeRefused;                 ///< the last mode set was refused: a full-screen primary fails
  PlatformWindow* exclusiveWindow;  ///< the window that owns the screen in full screen
  HeadlessDisplayInfo info;
  const GraphicsMirror* mirror;  ///< where back buffers, textures and presents are mirrored
};

DisplayState State;

void DefaultModes() {
  static const int32_t defaults[][3] = {{640, 480, 16},   {640, 480, 32},   {800, 600, 32},
                                        {1024, 768, 32},  {1280, 960, 32},  {1280, 1024, 32},
                                        {1600, 1200, 32}, {1920, 1080, 32}, {320, 240, 8}};
  State.modeCount = 0;
  for (const auto& m : defaults)
    State.modes[State.modeCount++] = HeadlessModeDesc(m[0], m[1], m[2]);
}

void ResetDisplay() {
  // The pixel memory must go before the clearing below loses its pointers. At start-up the static
  // storage is all zero, and freeing null does nothing.
  for (PlatformSurface& s : State.surfaces) std::free(s.pixels);
  // This also forgets the mirror, so HeadlessSetMirror has to be called again after a reset.
  std::memset(&State, 0, sizeof State);
  DefaultModes();
}

HeadlessResetHook DisplayHook(ResetDisplay);
/// The defaults hold before any HeadlessReset too (the headless runner may not call it).
struct StartDefaults {
  StartDefaults() { ResetDisplay(); }
} Defaults;

bool Live(const PlatformSurface* s) { return s != nullptr && s->live; }

void ReleasePaletteRef(PlatformPalette* p) {
  // No palette, or one already dead, is accepted, so callers can pass a surface's palette field
  // without a test.
  if (!p || !p->live) return;
  if (--p->refs > 0) return;
  p->live = false;
  --State.info.livePalettes;
}

void FreeSurface(PlatformSurface* s) {
  // The links are copied out because the slot is cleared before they are released. Those releases
  // come last, as each may free a further surface: a front buffer frees its back buffer, which in
  // turn may free its depth buffer.
  PlatformSurface* back = s->back;
  PlatformSurface* depth = s->depth;
  if (State.mirror && s->mirror) State.mirror->releaseSurface(s->mirror);
  ReleasePaletteRef(s->palette);
  std::free(s->pixels);
  *s = PlatformSurface{};
  --State.info.liveSurfaces;
  if (back) PlatformReleaseSurface(back);
  if (depth) PlatformReleaseSurface(depth);
}

PlatformSurface* NewSurface(const SurfaceDesc& desc) {
  for (PlatformSurface& s : State.surfaces) {
    // The first free slot is taken, so a slot just released may be the next one handed out.
    if (s.live) continue;
    s = PlatformSurface{};
    s.live = true;
    s.refs = 1;
    s.desc = desc;
    // Added to the caller's flags so that a description read back later says which of its fields
    // hold values.
    s.desc.flags |= SdCaps | SdWidth | SdHeight | SdPixelFormat | SdPitch;
    ++State.info.liveSurfaces;
    return &s;
  }
  // With every slot in use the caller gets null and has to undo whatever it has already acquired.
  return nullptr;
}

// Gives 8 bits as a palettised format without masks, 16 bits as 5-6-5, and any other depth the
// 8-8-8 masks without alpha.
PixelFormat RgbFormat(uint32_t bits) {
  PixelFormat f = {};
  f.size = PixelFormatSize;
  f.flags = PfRgb;
  f.bitCount = bits;
  if (bits == 8) {
    f.flags |= PfPaletteIndexed8;
  } else if (bits == 16) {
    f.redMask = 0xF800;
    f.greenMask = 0x07E0;
    f.blueMask = 0x001F;
  } else {
    f.redMask = 0xFF0000;
    f.greenMask = 0xFF00;
    f.blueMask = 0xFF;
  }
  return f;
}

/// Gives a back buffer its mirrored render target.
void MirrorTarget(PlatformSurface* s) {
  if (s && State.mirror) s->mirror = State.mirror->createTarget(s->desc.width, s->desc.height);
}

/// Consumes one injected surface failure that applies to caps.
bool InjectedFailure(const SurfaceDesc* d) {
  // One shared bit is enough to match. With failCaps at its default of 0 nothing matches, so no
  // failure is injected.
  if ((d->caps & State.failCaps) == 0) return false;
  // A size of 0 by 0 means any size; otherwise both width and height have to match.
  if ((State.failWidth != 0 || State.failHeight != 0) &&
      (d->width != State.failWidth || d->height != State.failHeight))
    return false;
  // Matching requests use up the allowance first. With failAfter at 2, two of them go through, and
  // the third and later ones fail until the setting is changed.
  if (State.failAfter > 0) {
    --State.failAfter;
    return false;
  }
  return true;
}

bool SizeOk(const SurfaceDesc* d) {
  // Both flags must be set, since without them the width and height are not claimed to hold
  // values. The upper limit also keeps the pitch sums below well inside 32 bits.
  return (d->flags & (SdWidth | SdHeight)) == (SdWidth | SdHeight) && d->width > 0 &&
         d->height > 0 && d->width <= MaxSurfaceSide && d->height <= MaxSurfaceSide;
}

bool PrimaryExists() {
  for (const PlatformSurface& s : State.surfaces)
    if (s.live && (s.desc.caps & CapsPrimarySurface)) return true;
  return false;
}

PlatformSurface* CreatePrimary(const SurfaceDesc* d) {
  HeadlessDisplayInfo& info = State.info;
  // A level of 0 means that none has been set yet. There can be one live primary at a time.
  if (info.cooperativeLevel == 0 || PrimaryExists()) return nullptr;
  SurfaceDesc desc = {};
  // The size and format come from the current mode; whatever size the request gives is ignored.
  desc.width = info.modeWidth;
  desc.height = info.modeHeight;
  desc.format = RgbFormat(static_cast<uint32_t>(info.modeBitsPerPixel));
  desc.pitch = desc.width * info.modeBitsPerPixel / 8;
  bool chain = (d->caps & CapsFlip) != 0;
  // Without the flip flag this is a plain primary for windowed use, with no back buffer and no
  // need for exclusive mode.
  if (!chain) {
    desc.caps = CapsPrimarySurface | CapsVideoMemory;
    return NewSurface(desc);
  }
  // Both bits are needed; either alone does not count as exclusive full screen.
  bool exclusive = (info.cooperativeLevel & (CoopFullScreen | CoopExclusive)) ==
                   (CoopFullScreen | CoopExclusive);
  // A chain is also refused while the last mode set stands refused, and it must ask for exactly
  // one back buffer.
  if (!exclusive || State.modeRefused || (d->caps & CapsComplex) == 0 ||
      (d->flags & SdBackBufferCount) == 0 || d->backBufferCount != 1)
    return nullptr;
  desc.caps = (d->caps & Caps3DDevice) | CapsPrimarySurface | CapsFlip | CapsComplex |
              CapsFrontBuffer | CapsVideoMemory;
  desc.backBufferCount = 1;
  PlatformSurface* front = NewSurface(desc);
  if (!front) return nullptr;
  // Both buffers keep the request's Caps3DDevice bit, but only the back buffer can pass
  // HeadlessIsRenderTarget, which does not accept a front buffer.
  desc.caps = (d->caps & Caps3DDevice) | CapsBackBuffer | CapsFlip | CapsComplex | CapsVideoMemory;
  desc.backBufferCount = 0;
  // The new surface's single reference belongs to the front buffer, so releasing the front is
  // enough to free the pair.
  front->back = NewSurface(desc);
  if (!front->back) {
    // The last free slot may have gone to the front buffer, which must then be given back.
    FreeSurface(front);
    return nullptr;
  }
  MirrorTarget(front->back);
  return front;
}

}  // namespace

// --- Controls -------------------------------------------------------------------------------

SurfaceDesc HeadlessModeDesc(int32_t width, int32_t height, int32_t bitsPerPixel) {
  SurfaceDesc d = {};
  d.flags = SdWidth | SdHeight | SdPixelFormat | SdPitch;
  d.width = width;
  d.height = height;
  // For 640 by 480 at 16 bits this is 640 * 16 / 8 = 1280 bytes, with no padding.
  d.pitch = width * bitsPerPixel / 8;
  d.format = RgbFormat(static_cast<uint32_t>(bitsPerPixel));
  return d;
}

void HeadlessSetDisplayModes(const SurfaceDesc* modes, int count) {
  if (count < 0) count = 0;
  if (count > HeadlessModeCapacity) count = HeadlessModeCapacity;
  State.modeCount = count;
  for (int i = 0; i < count; ++i) State.modes[i] = modes[i];
}

void HeadlessFailCreateDisplay(bool fail) { State.failCreate = fail; }
void HeadlessFailCooperativeLevel(bool fail) { State.failCoop = fail; }
void HeadlessFailAttach(bool fail) { State.failAttach = fail; }
void HeadlessFailClipWindow(bool fail) { State.failClip = fail; }
void HeadlessFailLock(bool fail) { State.failLock = fail; }
void HeadlessFailPalette(bool fail) { State.failPalette = fail; }

void HeadlessRefuseDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel) {
  // Refusals add up until a reset, and one that finds the table full is ignored.
  if (State.refusedCount == RefusedCapacity) return;
  int32_t* r = State.refused[State.refusedCount++];
  r[0] = width;
  r[1] = height;
  r[2] = bitsPerPixel;
}

// Sets which caps are to fail and how many matching requests succeed first. It works together with
// the size filter, which is kept separately and stays as it was.
void HeadlessFailSurfaces(uint32_t caps, int afterCount) {
  State.failCaps = caps;
  State.failAfter = afterCount;
}

void HeadlessFailSurfacesOfSize(int32_t width, int32_t height) {
  State.failWidth = width;
  State.failHeight = height;
}

// Everything live except textures becomes lost, depth buffers included, and stays so until it is
// restored.
void HeadlessLoseSurfaces() {
  for (PlatformSurface& s : State.surfaces)
    if (s.live && (s.desc.caps & CapsTexture) == 0) s.lost = true;
}

HeadlessDisplayInfo HeadlessDisplay() {
  HeadlessDisplayInfo info = State.info;
  // The live flag is held in the display object and not in State.info, so it is filled in on the
  // copy.
  info.live = State.display.live;
  return info;
}

bool HeadlessSurfaceLost(PlatformSurface* surface) { return Live(surface) && surface->lost; }
PlatformSurface* HeadlessAttachedDepth(PlatformSurface* surface) {
  return Live(surface) ? surface->depth : nullptr;
}
bool HeadlessSurfaceClipped(PlatformSurface* surface) { return Live(surface) && surface->clipped; }

bool HeadlessSurfacePixels(PlatformSurface* surface, SurfaceLock* out) {
  // Reads the memory without taking a lock, so it works while the surface is locked and when lock
  // failures are injected. Only textures have pixels.
  if (!Live(surface) || !surface->pixels) return false;
  *out =
      SurfaceLock{surface->pixels, surface->desc.pitch, surface->desc.width, surface->desc.height};
  return true;
}

const uint8_t* HeadlessSurfacePalette(PlatformSurface* surface) {
  if (!Live(surface) || !surface->palette) return nullptr;
  return surface->palette->entries;
}

// --- Shared with the device -------------------------------------------------------------------

bool HeadlessIsRenderTarget(PlatformSurface* surface) {
  return Live(surface) && (surface->desc.caps & Caps3DDevice) != 0 &&
         (surface->desc.caps & (CapsBackBuffer | CapsOffscreenPlain)) != 0;
}
bool HeadlessIsTexture(PlatformSurface* surface) {
  return Live(surface) && (surface->desc.caps & CapsTexture) != 0;
}
void HeadlessRetainSurface(PlatformSurface* surface) {
  if (Live(surface)) ++surface->refs;
}
bool HeadlessDisplayLive(PlatformDisplay* display) {
  // The address is compared first, so a null or foreign pointer is never read through.
  return display == &State.display && display->live;
}
void HeadlessSetMirror(const GraphicsMirror* mirror) {
  // Surfaces get their mirrored counterpart when they are created, so ones that already exist stay
  // without one.
  State.mirror = mirror;
  // Removing the mirror leaves the texture formats and render depths as the last mirror set them.
  if (!mirror) return;
  // The device offers what the mirror can take, so a program does not choose a format the mirror
  // lacks.
  HeadlessSetTextureFormats(mirror->textureFormats, mirror->textureFormatCount);
  HeadlessSetRenderBitDepth(mirror->renderBitDepth);
}
const GraphicsMirror* HeadlessMirror() { return State.mirror; }
MirrorSurface* HeadlessMirrorSurface(PlatformSurface* surface) {
  return Live(surface) ? surface->mirror : nullptr;
}

// --- The display ------------------------------------------------------------------------------

PlatformDisplay* PlatformCreateDisplay() {
  // There is one display object, and a second is refused while it is live.
  if (State.failCreate || State.display.live) return nullptr;
  State.display.live = true;
  State.info.cooperativeLevel = 0;
  PlatformDesktopSize(&State.info.modeWidth, &State.info.modeHeight);
  State.info.modeBitsPerPixel = 32;
  State.modeRefused = false;
  return &State.display;
}

void PlatformReleaseDisplay(PlatformDisplay* display) {
  if (!HeadlessDisplayLive(display)) return;
  // Surfaces and palettes are not freed here. They keep their own references and can still be
  // released after the display has gone.
  display->live = false;
}

bool PlatformEnumDisplayModes(PlatformDisplay* display, DisplayModeCallback callback,
                              void* context) {
  if (!HeadlessDisplayLive(display) || !callback) return false;
  for (int i = 0; i < State.modeCount; ++i) {
    // The callback gets a copy, so it cannot alter the mode list.
    SurfaceDesc mode = State.modes[i];
    if (callback(&mode, context) == EnumStop) break;
  }
  return true;
}

bool PlatformSetCooperativeLevel(PlatformDisplay* display, PlatformWindow* window, uint32_t flags) {
  if (!HeadlessDisplayLive(display) || State.failCoop) return false;
  // Exclusive use needs a window to own the screen; other levels may be set without one.
  if (!window && (flags & CoopExclusive)) return false;
  State.info.cooperativeLevel = flags;
  State.exclusiveWindow = (flags & CoopExclusive) ? window : nullptr;
  return true;
}

bool PlatformSetDisplayMode(PlatformDisplay* display, int32_t width, int32_t height,
                            int32_t bitsPerPixel, int32_t, uint32_t) {
  if (!HeadlessDisplayLive(display)) return false;
  // The screen's mode can be changed only while the exclusive level is set.
  if ((State.info.cooperativeLevel & CoopExclusive) == 0) return false;
  bool listed = false;
  for (int i = 0; i < State.modeCount; ++i) {
    const SurfaceDesc& m = State.modes[i];
    if (m.width == width && m.height == height &&
        static_cast<int32_t>(m.format.bitCount) == bitsPerPixel)
      listed = true;
  }
  // Looked at after the mode list, so a refused mode fails even though it was offered by the
  // enumeration.
  for (int i = 0; i < State.refusedCount; ++i) {
    const int32_t* r = State.refused[i];
    if (r[0] == width && r[1] == height && r[2] == bitsPerPixel) listed = false;
  }
  if (!listed) {
    // The current mode stays in place, but CreatePrimary now refuses a flip chain until a mode is
    // set successfully, the desktop mode is restored or the display is created anew.
    State.modeRefused = true;
    return false;
  }
  State.modeRefused = false;
  // Recorded before the window is moved, so code that runs because of the move already sees the
  // new mode.
  State.info.modeWidth = width;
  State.info.modeHeight = height;
  State.info.modeBitsPerPixel = bitsPerPixel;
  ++State.info.modeSwitches;
  // The window that owns the screen is made to cover it, as a window system does when the
  // screen's mode changes under a full-screen program (its move and size reach the window
  // procedure now).
  if (State.exclusiveWindow)
    PlatformSetWindowPos(State.exclusiveWindow, 0, 0, width, height, false);
  return true;
}

bool PlatformRestoreDisplayMode(PlatformDisplay* display) {
  if (!HeadlessDisplayLive(display)) return false;
  PlatformDesktopSize(&State.info.modeWidth, &State.info.modeHeight);
  State.info.modeBitsPerPixel = 32;
  State.modeRefused = false;
  ++State.info.modeRestores;
  return true;
}

// --- Surfaces ---------------------------------------------------------------------------------

PlatformSurface* PlatformCreateSurface(PlatformDisplay* display, const SurfaceDesc* d) {
  if (!HeadlessDisplayLive(display) || !d || (d->flags & SdCaps) == 0) return nullptr;
  // Comes before the remaining checks, so a matching request that would be refused further down
  // still uses up one of the allowed successes.
  if (InjectedFailure(d)) return nullptr;
  if (d->caps & CapsPrimarySurface) return CreatePrimary(d);
  if (!SizeOk(d)) return nullptr;
  SurfaceDesc desc = *d;
  desc.backBufferCount = 0;
  if (d->caps & CapsZBuffer) {
    if ((d->flags & SdPixelFormat) == 0 || (d->format.flags & PfZBuffer) == 0) return nullptr;
    // A request that names neither kind of memory is taken as video memory.
    if ((desc.caps & (CapsVideoMemory | CapsSystemMemory)) == 0) desc.caps |= CapsVideoMemory;
    // Depth buffers have a pitch but no pixel memory, so they cannot be locked.
    desc.pitch = desc.width * static_cast<int32_t>(d->format.bitCount / 8);
    return NewSurface(desc);
  }
  if (d->caps & CapsTexture) {
    if ((d->flags & SdPixelFormat) == 0) return nullptr;
    const PixelFormat& f = d->format;
    bool palettised = (f.flags & PfPaletteIndexed8) != 0;
    if ((f.flags & PfRgb) == 0) return nullptr;
    // Palettised textures must have 8 bits per pixel, others 16 or 32; anything else is refused.
    if (palettised ? f.bitCount != 8 : (f.bitCount != 16 && f.bitCount != 32)) return nullptr;
    int32_t bytes = static_cast<int32_t>(f.bitCount / 8);
    // Rows are padded so that code which ignores the pitch shows up.
    int32_t pitch = ((desc.width * bytes + 3) & ~3) + 16;
    // The memory is zeroed, and it is obtained before the slot so that a failed allocation leaves
    // no half-made surface behind.
    uint8_t* pixels = static_cast<uint8_t*>(
        std::calloc(static_cast<size_t>(pitch), static_cast<size_t>(desc.height)));
    if (!pixels) return nullptr;
    desc.pitch = pitch;
    PlatformSurface* s = NewSurface(desc);
    if (!s) {
      // No surface owns the memory yet, so it has to be freed here.
      std::free(pixels);
      return nullptr;
    }
    s->pixels = pixels;
    // The mirror gets the caller's own description, without the padded pitch.
    if (State.mirror) s->mirror = State.mirror->createTexture(d);
    return s;
  }
  if (d->caps & CapsOffscreenPlain) {
    // An offscreen surface takes the format of the current display mode, whatever format was asked
    // for.
    desc.format = RgbFormat(static_cast<uint32_t>(State.info.modeBitsPerPixel));
    desc.pitch = desc.width * State.info.modeBitsPerPixel / 8;
    if ((desc.caps & (CapsVideoMemory | CapsSystemMemory)) == 0) desc.caps |= CapsVideoMemory;
    PlatformSurface* s = NewSurface(desc);
    // Only one that can be a render target needs a counterpart in the mirror.
    if (s && (desc.caps & Caps3DDevice)) MirrorTarget(s);
    return s;
  }
  return nullptr;
}

void PlatformReleaseSurface(PlatformSurface* surface) {
  if (!Live(surface)) return;
  if (--surface->refs > 0) return;
  FreeSurface(surface);
}

PlatformSurface* PlatformGetAttachedSurface(PlatformSurface* surface, uint32_t caps) {
  if (!Live(surface)) return nullptr;
  PlatformSurface* found = nullptr;
  // Every bit asked for must be present. The back buffer is tried first, so it wins when both
  // attached surfaces match.
  if (Live(surface->back) && (surface->back->desc.caps & caps) == caps)
    found = surface->back;
  else if (Live(surface->depth) && (surface->depth->desc.caps & caps) == caps)
    found = surface->depth;
  // The caller gets its own reference and has to release it.
  if (found) ++found->refs;
  return found;
}

bool PlatformAddAttachedSurface(PlatformSurface* surface, PlatformSurface* attached) {
  if (State.failAttach || !Live(surface) || !Live(attached)) return false;
  // A surface takes one depth buffer, and a second is refused until the first is detached.
  if (surface->depth || (attached->desc.caps & CapsZBuffer) == 0) return false;
  if ((surface->desc.caps & (CapsBackBuffer | CapsOffscreenPlain)) == 0) return false;
  // The depth buffer must have exactly the same size as the surface it serves.
  if (surface->desc.width != attached->desc.width || surface->desc.height != attached->desc.height)
    return false;
  surface->depth = attached;
  // This is the surface's own reference, so the caller may release its handle and the depth buffer
  // stays.
  ++attached->refs;
  return true;
}

bool PlatformDeleteAttachedSurfaces(PlatformSurface* surface) {
  if (!Live(surface)) return false;
  PlatformSurface* depth = surface->depth;
  // The link is cleared before the release, so the surface never points at a freed slot. The back
  // buffer is not detached, as it belongs to the chain.
  surface->depth = nullptr;
  if (depth) PlatformReleaseSurface(depth);
  return true;
}

bool PlatformSetClipWindow(PlatformDisplay* display, PlatformSurface* primary,
                           PlatformWindow* window) {
  if (State.failClip || !HeadlessDisplayLive(display) || !Live(primary) || !window) return false;
  if ((primary->desc.caps & CapsPrimarySurface) == 0) return false;
  // Only the fact is kept; the window itself is not stored.
  primary->clipped = true;
  return true;
}

bool PlatformSurfaceIsLost(PlatformSurface* surface) { return Live(surface) && surface->lost; }

bool PlatformRestoreSurface(PlatformSurface* surface) {
  if (!Live(surface)) return false;
  // Restoring a surface that was not lost succeeds but is not counted.
  if (surface->lost) {
    surface->lost = false;
    ++State.info.restores;
  }
  return true;
}

bool PlatformRestoreAllSurfaces(PlatformDisplay* display) {
  if (!HeadlessDisplayLive(display)) return false;
  // The two buffers of a chain have slots of their own, so this walk restores both, while
  // PlatformRestoreSurface on the front leaves the back buffer lost.
  for (PlatformSurface& s : State.surfaces)
    if (s.live) PlatformRestoreSurface(&s);
  return true;
}

bool PlatformFlip(PlatformSurface* primary, uint32_t) {
  // Both buffers must be intact, as they can be lost and restored separately.
  if (!Live(primary) || !Live(primary->back) || primary->lost || primary->back->lost) return false;
  ++State.info.flips;
  // The two buffers do not change places: the back buffer stays the render target, and its
  // mirrored surface is the one shown.
  if (State.mirror) State.mirror->present(primary->back->mirror);
  return true;
}

bool PlatformBlit(PlatformSurface* primary, const WindowRect* dest, PlatformSurface* source,
                  uint32_t) {
  if (!Live(primary) || !Live(source) || !dest || primary->lost || source->lost) return false;
  ++State.info.blits;
  // The rectangle and the source size are kept for reading back; neither is checked against the
  // primary.
  State.info.lastBlit = *dest;
  State.info.lastBlitSourceWidth = source->desc.width;
  State.info.lastBlitSourceHeight = source->desc.height;
  if (State.mirror) State.mirror->present(source->mirror);
  return true;
}

bool PlatformGetSurfaceDesc(PlatformSurface* surface, SurfaceDesc* out) {
  if (!Live(surface) || !out) return false;
  *out = surface->desc;
  return true;
}

bool PlatformLockSurface(PlatformSurface* surface, uint32_t, SurfaceLock* out) {
  // Surfaces other than textures have no pixels and so cannot be locked. A second lock fails until
  // the first is undone.
  if (State.failLock || !Live(surface) || !surface->pixels || surface->locked || !out) return false;
  surface->locked = true;
  *out =
      SurfaceLock{surface->pixels, surface->desc.pitch, surface->desc.width, surface->desc.height};
  return true;
}

bool PlatformUnlockSurface(PlatformSurface* surface) {
  if (!Live(surface) || !surface->locked) return false;
  surface->locked = false;
  // The caller writes straight into the pixel memory while it holds the lock, so the mirror is
  // brought up to date here. Nothing tracks what changed, so each unlock sends the whole texture.
  if (State.mirror && surface->mirror) {
    SurfaceLock pixels = {surface->pixels, surface->desc.pitch, surface->desc.width,
                          surface->desc.height};
    State.mirror->writeTexture(surface->mirror, &pixels);
  }
  return true;
}

// --- Palettes ---------------------------------------------------------------------------------

PlatformPalette* PlatformCreatePalette(PlatformDisplay* display, uint32_t caps,
                                       const uint8_t entries[4 * PaletteEntryCount]) {
  if (State.failPalette || !HeadlessDisplayLive(display) || !entries) return nullptr;
  if ((caps & PalCaps8Bit) == 0) return nullptr;
  for (PlatformPalette& p : State.palettes) {
    if (p.live) continue;
    p.live = true;
    p.refs = 1;
    p.caps = caps;
    // The entries are copied, so later changes to the caller's array have no effect on the
    // palette.
    std::memcpy(p.entries, entries, sizeof p.entries);
    ++State.info.livePalettes;
    return &p;
  }
  return nullptr;
}

void PlatformReleasePalette(PlatformPalette* palette) { ReleasePaletteRef(palette); }

bool PlatformSetSurfacePalette(PlatformSurface* surface, PlatformPalette* palette) {
  if (!Live(surface) || (palette && !palette->live)) return false;
  // Only a surface with a palettised format can take a palette.
  if ((surface->desc.format.flags & PfPaletteIndexedAny) == 0) return false;
  // The new reference is taken before the old one is given up. Setting the same palette again
  // while the surface holds its last reference then goes from 1 to 2 and back to 1; the other
  // order would reach 0 and kill it.
  if (palette) ++palette->refs;
  ReleasePaletteRef(surface->palette);
  surface->palette = palette;
  // Setting no palette is passed on too, as caps of 0 and null entries.
  if (State.mirror && surface->mirror)
    State.mirror->setPalette(surface->mirror, palette ? palette->caps : 0,
                             palette ? palette->entries : nullptr);
  return true;
}
