// Win32 backend: the display on DirectDraw 7. Nearly every call is the DirectDraw call of the
// same name; where the layer promises more than DirectDraw checks (a depth buffer attaches
// once and only at its back buffer's size, only textures lock, detaching takes the depth
// buffer alone), the checks are made here first.
#include <cstddef>
#include <cstring>

#include "platform/failure.h"
#include "platform/win32/directx_handles.h"
#include "platform/win32/surface_desc.h"

namespace d3d7 {

namespace {

// Turns the layer's display, surface and palette calls into DirectDraw 7 calls and reduces each
// HRESULT to a bool or a null handle. CreateDisplay comes first, since surfaces, palettes and
// clippers are made from its display. A handle that a call returns carries one reference, which
// the matching Release function gives back. Surface descriptions cross between the two forms
// through SurfaceDescOf and DirectDrawDescOf, and mode enumeration carries the caller's callback
// through DirectDraw in a small stack record.
struct ModeWalk {
  DisplayModeCallback callback;
  void* context;
};

// DirectDraw calls this for each mode, with the ModeWalk as context. Only EnumStop ends the walk;
// any other answer goes on. The description is a local, so the callback must copy whatever it
// wants to keep.
HRESULT WINAPI EachMode(DDSURFACEDESC2* mode, void* context) {
  auto* walk = static_cast<ModeWalk*>(context);
  if (!mode) return DDENUMRET_OK;
  SurfaceDesc desc = SurfaceDescOf(*mode);
  return walk->callback(&desc, walk->context) == EnumStop ? DDENUMRET_CANCEL : DDENUMRET_OK;
}

// Sets dwSize after clearing, because DirectDraw rejects a description whose size field is wrong.
// A null surface gives false, which lets GetSurfaceDesc pass its handle on unchecked.
bool Describe(IDirectDrawSurface7* surface, DDSURFACEDESC2* out) {
  *out = {};
  out->dwSize = sizeof *out;
  return surface && SUCCEEDED(surface->GetSurfaceDesc(out));
}

/// The depth buffer attached to surface, with a reference; none when there is none.
IDirectDrawSurface7* AttachedDepth(IDirectDrawSurface7* surface) {
  DDSCAPS2 caps = {};
  caps.dwCaps = DDSCAPS_ZBUFFER;
  IDirectDrawSurface7* depth = nullptr;
  // The call fails when no attachment matches, so a missing depth buffer and a failed query both
  // come back as null.
  if (FAILED(surface->GetAttachedSurface(&caps, &depth))) return nullptr;
  return depth;
}

}  // namespace

PlatformDisplay* CreateDisplay() {
  IDirectDraw7* display = nullptr;
  // The null driver identifier picks the active display driver.
  HRESULT hr =
      DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&display), IID_IDirectDraw7, nullptr);
  if (FAILED(hr)) {
    NoteFailure("cannot create DirectDraw (error 0x%08lx)", static_cast<unsigned long>(hr));
    return nullptr;
  }
  return Handle(display);
}

void ReleaseDisplay(PlatformDisplay* display) {
  if (display) Native(display)->Release();
}

bool EnumDisplayModes(PlatformDisplay* display, DisplayModeCallback callback, void* context) {
  if (!display || !callback) return false;
  // The record can live on the stack because DirectDraw runs EachMode before EnumDisplayModes
  // returns. With flags 0, modes that differ only in refresh rate are not listed separately.
  ModeWalk walk = {callback, context};
  return SUCCEEDED(Native(display)->EnumDisplayModes(0, nullptr, &walk, EachMode));
}

bool SetCooperativeLevel(PlatformDisplay* display, PlatformWindow* window, uint32_t flags) {
  if (!display) return false;
  return SUCCEEDED(Native(display)->SetCooperativeLevel(WindowHandle(window), flags));
}

bool SetDisplayMode(PlatformDisplay* display, int32_t width, int32_t height, int32_t bitsPerPixel,
                    int32_t refresh, uint32_t flags) {
  if (!display) return false;
  // A refresh of 0 leaves the rate to the driver.
  return SUCCEEDED(Native(display)->SetDisplayMode(
      static_cast<DWORD>(width), static_cast<DWORD>(height), static_cast<DWORD>(bitsPerPixel),
      static_cast<DWORD>(refresh), flags));
}

bool RestoreDisplayMode(PlatformDisplay* display) {
  return display && SUCCEEDED(Native(display)->RestoreDisplayMode());
}

PlatformSurface* CreateSurface(PlatformDisplay* display, const SurfaceDesc* desc) {
  if (!display || !desc) return nullptr;
  DDSURFACEDESC2 native = DirectDrawDescOf(*desc);
  IDirectDrawSurface7* surface = nullptr;
  if (FAILED(Native(display)->CreateSurface(&native, &surface, nullptr))) return nullptr;
  return Handle(surface);
}

void ReleaseSurface(PlatformSurface* surface) {
  if (surface) Native(surface)->Release();
}

PlatformSurface* GetAttachedSurface(PlatformSurface* surface, uint32_t caps) {
  if (!surface) return nullptr;
  DDSCAPS2 wanted = {};
  wanted.dwCaps = caps;
  IDirectDrawSurface7* attached = nullptr;
  // Success adds a reference, so the caller owes a ReleaseSurface even for a surface it did not
  // create.
  if (FAILED(Native(surface)->GetAttachedSurface(&wanted, &attached))) return nullptr;
  return Handle(attached);
}

bool AddAttachedSurface(PlatformSurface* surface, PlatformSurface* attached) {
  DDSURFACEDESC2 target, depth;
  if (!surface || !attached || !Describe(Native(surface), &target) ||
      !Describe(Native(attached), &depth))
    return false;
  // A 640x480 depth buffer fits a 640x480 target but is refused on an 800x600 one, as is any
  // surface without the depth capability.
  if (!(depth.ddsCaps.dwCaps & DDSCAPS_ZBUFFER) || target.dwWidth != depth.dwWidth ||
      target.dwHeight != depth.dwHeight)
    return false;
  // Even asking yields a reference, which must be dropped before refusing or the depth surface
  // would leak. Replacing a depth buffer therefore takes DeleteAttachedSurfaces first.
  if (IDirectDrawSurface7* present = AttachedDepth(Native(surface))) {
    present->Release();
    return false;
  }
  return SUCCEEDED(Native(surface)->AddAttachedSurface(Native(attached)));
}

bool DeleteAttachedSurfaces(PlatformSurface* surface) {
  if (!surface) return false;
  // Only the depth buffer: a flip chain's own surfaces stay attached to each other.
  IDirectDrawSurface7* depth = AttachedDepth(Native(surface));
  // Nothing to detach counts as success, so the call can be repeated.
  if (!depth) return true;
  HRESULT hr = Native(surface)->DeleteAttachedSurface(0, depth);
  // Drops the reference from AttachedDepth, after its last use; the caller's own reference to the
  // depth buffer stays.
  depth->Release();
  return SUCCEEDED(hr);
}

bool SetClipWindow(PlatformDisplay* display, PlatformSurface* primary, PlatformWindow* window) {
  if (!display || !primary) return false;
  IDirectDrawClipper* clipper = nullptr;
  if (FAILED(Native(display)->CreateClipper(0, &clipper, nullptr))) return false;
  bool set = SUCCEEDED(clipper->SetHWnd(0, WindowHandle(window))) &&
             SUCCEEDED(Native(primary)->SetClipper(clipper));
  clipper->Release();  // the surface keeps its own reference
  return set;
}

bool SurfaceIsLost(PlatformSurface* surface) {
  // False also covers a null handle and other errors, so it does not prove the surface usable.
  return surface && Native(surface)->IsLost() == DDERR_SURFACELOST;
}

bool RestoreSurface(PlatformSurface* surface) {
  // Restoring brings back the memory, not the pixels; the contents must be drawn or loaded again.
  return surface && SUCCEEDED(Native(surface)->Restore());
}

bool RestoreAllSurfaces(PlatformDisplay* display) {
  return display && SUCCEEDED(Native(display)->RestoreAllSurfaces());
}

bool Flip(PlatformSurface* primary, uint32_t flags) {
  // With no target named, DirectDraw takes the next back buffer in the chain.
  return primary && SUCCEEDED(Native(primary)->Flip(nullptr, flags));
}

bool Blit(PlatformSurface* primary, const WindowRect* dest, PlatformSurface* source,
          uint32_t flags) {
  if (!primary || !dest || !source) return false;
  // Right and bottom are exclusive: 0, 0, 640, 480 covers 640x480 pixels. The whole source is
  // used, so differing sizes stretch.
  RECT r = {dest->left, dest->top, dest->right, dest->bottom};
  return SUCCEEDED(Native(primary)->Blt(&r, Native(source), nullptr, flags, nullptr));
}

bool GetSurfaceDesc(PlatformSurface* surface, SurfaceDesc* out) {
  DDSURFACEDESC2 desc;
  if (!out || !Describe(Native(surface), &desc)) return false;
  *out = SurfaceDescOf(desc);
  return true;
}

bool LockSurface(PlatformSurface* surface, uint32_t flags, SurfaceLock* out) {
  if (!surface || !out) return false;
  DDSCAPS2 caps = {};
  // Checked before locking, so a refusal leaves no lock to undo.
  if (FAILED(Native(surface)->GetCaps(&caps)) || !(caps.dwCaps & DDSCAPS_TEXTURE)) return false;
  DDSURFACEDESC2 desc = {};
  desc.dwSize = sizeof desc;
  // Locks the whole surface; the pointer holds only until UnlockSurface. Step between rows by the
  // pitch, which can exceed width times pixel size.
  if (FAILED(Native(surface)->Lock(nullptr, &desc, flags, nullptr))) return false;
  *out = SurfaceLock{static_cast<uint8_t*>(desc.lpSurface), desc.lPitch,
                     static_cast<int32_t>(desc.dwWidth), static_cast<int32_t>(desc.dwHeight)};
  return true;
}

bool UnlockSurface(PlatformSurface* surface) {
  return surface && SUCCEEDED(Native(surface)->Unlock(nullptr));
}

PlatformPalette* CreatePalette(PlatformDisplay* display, uint32_t caps,
                               const uint8_t entries[4 * PaletteEntryCount]) {
  if (!display || !entries) return nullptr;
  // A palette entry is red, green, blue and flags, which hold the alpha.
  static_assert(sizeof(PALETTEENTRY) == 4 && offsetof(PALETTEENTRY, peRed) == 0 &&
                offsetof(PALETTEENTRY, peBlue) == 2 && offsetof(PALETTEENTRY, peFlags) == 3);
  // DirectDraw's parameter is not const, hence the copy.
  PALETTEENTRY copy[PaletteEntryCount];
  std::memcpy(copy, entries, sizeof copy);
  IDirectDrawPalette* palette = nullptr;
  if (FAILED(Native(display)->CreatePalette(caps, copy, &palette, nullptr))) return nullptr;
  return Handle(palette);
}

void ReleasePalette(PlatformPalette* palette) {
  if (palette) Native(palette)->Release();
}

bool SetSurfacePalette(PlatformSurface* surface, PlatformPalette* palette) {
  // A null palette detaches the current one.
  return surface && SUCCEEDED(Native(surface)->SetPalette(Native(palette)));
}

}  // namespace d3d7
