// The context's surfaces and 3D device: the layout for each window kind, the depth-format and
// device-type searches, mode switches with their fallback, present with the repair of lost
// surfaces and the frame-time stamp, and the viewport.
#include "graphics/d3d_context.h"
#include "platform/platform_clock.h"

namespace {

/// True when a device type takes part in a search under a preference.
bool TakesPart(int32_t preference, int32_t deviceType) {
  // Preference 0 admits every type; a preference of 2 admits type 2 alone.
  return preference == 0 || preference == deviceType;
}

void Release(PlatformSurface** surface) {
  PlatformReleaseSurface(*surface);
  *surface = nullptr;
}

}  // namespace

// Leaves both PrimarySurface and BackBuffer set on success. When a later step fails, the primary
// surface made before it is released again, so the caller has nothing to undo.
bool CD3DContext::CreateSurfaces() {
  if (!Display) return false;
  if (Kind == WindowKindFullScreen) {
    if (!PlatformSetCooperativeLevel(Display, Window,
                                     CoopFullScreen | CoopAllowReboot | CoopExclusive))
      return false;
    // A refused mode shows itself when the flip chain cannot be made.
    PlatformSetDisplayMode(Display, Width, Height, BitsPerPixel, 0, 0);
    SurfaceDesc chain = {};
    chain.flags = SdCaps | SdBackBufferCount;
    chain.backBufferCount = 1;
    chain.caps = CapsPrimarySurface | CapsFlip | CapsComplex | Caps3DDevice;
    PrimarySurface = PlatformCreateSurface(Display, &chain);
    if (!PrimarySurface) return false;
    // In full screen the back buffer belongs to the flip chain and is fetched from the primary
    // surface instead of being created.
    BackBuffer = PlatformGetAttachedSurface(PrimarySurface, CapsBackBuffer);
    if (!BackBuffer) {
      Release(&PrimarySurface);
      return false;
    }
    return true;
  }
  if (!PlatformSetCooperativeLevel(Display, Window, CoopNormal)) return false;
  SurfaceDesc primary = {};
  primary.flags = SdCaps;
  primary.caps = CapsPrimarySurface;
  PrimarySurface = PlatformCreateSurface(Display, &primary);
  if (!PrimarySurface) return false;
  // The primary surface covers the whole screen, so the clip window keeps the blit in Present
  // inside the visible part of this window.
  if (!PlatformSetClipWindow(Display, PrimarySurface, Window)) {
    Release(&PrimarySurface);
    return false;
  }
  SurfaceDesc back = {};
  back.flags = SdCaps | SdWidth | SdHeight;
  back.width = Width;
  back.height = Height;
  back.caps = CapsOffscreenPlain | Caps3DDevice;
  BackBuffer = PlatformCreateSurface(Display, &back);
  if (!BackBuffer) {
    Release(&PrimarySurface);
    return false;
  }
  return true;
}

// Reads Kind to decide whether the display mode has to be put back, so it must run while Kind
// still describes the surfaces being released.
void CD3DContext::ReleaseSurfaces() {
  if (!Display) return;
  PlatformRestoreAllSurfaces(Display);
  if (Kind == WindowKindFullScreen) PlatformRestoreDisplayMode(Display);
  Release(&DepthStencil);
  Release(&BackBuffer);
  Release(&PrimarySurface);
}

// Stops at the first format that has both depth and at least 8 stencil bits. When none fits,
// result stays untouched, and CreateDevice relies on that.
int32_t CD3DContext::DepthFormatCallback(const PixelFormat* format, void* result) {
  if (!format || !result) return EnumContinue;
  constexpr uint32_t needed = PfZBuffer | PfStencilBuffer;
  if ((format->flags & needed) != needed || PixelFormatStencilBits(*format) < 8)
    return EnumContinue;
  *static_cast<PixelFormat*>(result) = *format;
  return EnumStop;
}

bool CD3DContext::CreateDevice() {
  // A device made again replaces the previous one and its depth buffer.
  ReleaseDevice();
  if (!Display || !BackBuffer) return false;
  Object3D = PlatformGet3D(Display);
  if (!Object3D) return false;

  DepthDeviceType = -1;
  PixelFormat depth = {};
  for (int32_t type = 1; type <= DeviceTypeCount; ++type) {
    if (!TakesPart(DevicePreference, type)) continue;
    PlatformEnumDepthFormats(Object3D, type, DepthFormatCallback, &depth);
    // The format starts zeroed, so its size is right only if the callback copied a match into it.
    // The first device type with a match wins.
    if (depth.size == PixelFormatSize) {
      DepthDeviceType = type;
      break;
    }
  }
  bool made = false;
  if (DepthDeviceType != -1) {
    // ReleaseDevice does not free the depth buffer, so the one from an earlier call is released
    // here.
    Release(&DepthStencil);
    SurfaceDesc desc = {};
    desc.flags = SdCaps | SdWidth | SdHeight | SdPixelFormat;
    desc.width = Width;
    desc.height = Height;
    desc.format = depth;
    desc.caps =
        CapsZBuffer | (DepthDeviceType <= DeviceHardware ? CapsVideoMemory : CapsSystemMemory);
    DepthStencil = PlatformCreateSurface(Display, &desc);
    made = DepthStencil != nullptr;
  }
  if (made) {
    // Any depth buffer still attached to the back buffer is detached before the new one goes on.
    // This has to happen before the device is created on that back buffer.
    PlatformDeleteAttachedSurfaces(BackBuffer);
    made = PlatformAddAttachedSurface(BackBuffer, DepthStencil);
  }
  if (made) {
    // This search starts again from type 1, so the created type can differ from DepthDeviceType.
    for (int32_t type = 1; type <= DeviceTypeCount; ++type) {
      if (!TakesPart(DevicePreference, type)) continue;
      Device = PlatformCreateDevice(Object3D, type, BackBuffer);
      if (Device) {
        CreatedDeviceType = type;
        DeviceName = DeviceTypeName(type);
        return true;
      }
    }
  }
  // Not ready while there is no device; the caller's path releases the surfaces.
  PlatformRelease3D(Object3D);
  Object3D = nullptr;
  return false;
}

void CD3DContext::ReleaseDevice() {
  PlatformReleaseDevice(Device);
  Device = nullptr;
  PlatformRelease3D(Object3D);
  Object3D = nullptr;
}

// Teardown runs from dependents to what they depend on: texture surfaces, device, then surfaces,
// and setup runs the other way. On failure the new size and kind stay in the fields, with no
// device or surfaces behind them.
bool CD3DContext::SetMode(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t kind) {
  ReleaseAllTextureSurfaces();
  ReleaseDevice();
  ReleaseSurfaces();

  // Kept because Kind is overwritten below, while the window code still needs to know whether full
  // screen is being left.
  const int32_t oldKind = Kind;
  if (kind == WindowKindFullScreen && Kind == WindowKindWindowed && Width > 0 && Height > 0) {
    // The window the player had is where the windowed entry goes back to, and what it reads.
    WindowedWidth = Width;
    WindowedHeight = Height;
    if (!Modes.empty()) {
      Modes[0].Width = static_cast<int16_t>(Width);
      Modes[0].Height = static_cast<int16_t>(Height);
    }
  }
  Width = width;
  Height = height;
  // A depth of -1 and a kind of 0 both mean "keep the current one"; width and height are always
  // replaced.
  if (bitsPerPixel != -1) BitsPerPixel = bitsPerPixel;
  if (kind != 0) Kind = kind;

  if (Window) {
    if (Kind == WindowKindFullScreen) {
      PlatformSetWindowStyle(Window, WindowStyle::Popup);
    } else {
      PlatformSetWindowStyle(Window, WindowStyle::Framed);
      // Put the client area of the new size at the remembered position.
      WindowRect rect = {WindowX, WindowY, WindowX + Width, WindowY + Height};
      // The adjustment grows the client rectangle outwards by the frame, so the position and size
      // passed on are those of the outer window. A 640 x 480 client area at (100, 100) starts as
      // {100, 100, 740, 580}.
      PlatformAdjustWindowRect(WindowStyle::Framed, &rect);
      PlatformSetWindowPos(Window, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, false);
      if (oldKind == WindowKindFullScreen && WindowMaximised) PlatformMaximiseWindow(Window);
    }
  }

  if (!CreateSurfaces()) {
    Clock.Reset();
    return false;
  }
  // CreateDevice leaves the surfaces in place when it fails, so they are released here.
  if (!CreateDevice()) {
    ReleaseSurfaces();
    Clock.Reset();
    return false;
  }
  RestoreTextures();
  Clock.Reset();
  return true;
}

// The old values are saved first because SetMode overwrites them even when it fails. True means
// that some mode works: it may be the old one, so callers must read the fields to learn which.
bool CD3DContext::TrySetMode(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t kind) {
  int32_t oldWidth = Width, oldHeight = Height, oldBits = BitsPerPixel, oldKind = Kind;
  if (SetMode(width, height, bitsPerPixel, kind)) return true;
  return SetMode(oldWidth, oldHeight, oldBits, oldKind);
}

void CD3DContext::OnWindowMove(int32_t x, int32_t y) {
  // Moves in full screen are ignored, so the remembered position is still there when SetMode goes
  // back to a window.
  if (Kind != WindowKindWindowed) return;
  WindowX = x;
  WindowY = y;
}

void CD3DContext::Present() {
  PlatformSurface* surfaces[] = {PrimarySurface, BackBuffer, DepthStencil};
  for (PlatformSurface* s : surfaces)
    if (s && PlatformSurfaceIsLost(s)) PlatformRestoreSurface(s);

  int64_t now = 0;
  if (PlatformQueryCounter(&now)) {
    // Unsigned subtraction of the low 32 bits survives a wrap: from 0xFFFFFFF0 to 0x00000010 gives
    // 32 ticks. The mask keeps the result non-negative as a signed number. The stamp is taken
    // before the early returns below, so it advances even when nothing is shown.
    uint32_t elapsed = static_cast<uint32_t>(now) - static_cast<uint32_t>(Clock.LastPresent);
    Clock.FrameTime = static_cast<int32_t>(elapsed & 0x7FFFFFFFu);
    Clock.LastPresent = now;
  } else {
    Clock.FrameTime = 0;
  }

  if (!PrimarySurface || !BackBuffer) return;
  if (Kind == WindowKindFullScreen) {
    PlatformFlip(PrimarySurface, FlipWait);
    return;
  }
  if (!Window) return;
  // The client rectangle starts at (0, 0), but the primary surface uses screen coordinates, so
  // both corners are converted. For a 640 x 480 client area at (100, 100), the target becomes
  // {100, 100, 740, 580}.
  WindowRect client = PlatformGetClientRect(Window);
  PlatformClientToScreen(Window, &client.left, &client.top);
  PlatformClientToScreen(Window, &client.right, &client.bottom);
  PlatformBlit(PrimarySurface, &client, BackBuffer, BlitWait);
}

// Covers the whole of the given surface, or of the back buffer when given null, with the full 0 to
// 1 depth range. Without a surface or its description the viewport stays as it was.
void CD3DContext::SetViewport(PlatformSurface* surface) {
  if (!surface) surface = BackBuffer;
  SurfaceDesc desc = {};
  if (!surface || !PlatformGetSurfaceDesc(surface, &desc)) return;
  DeviceViewport viewport = {
      0, 0, static_cast<uint32_t>(desc.width), static_cast<uint32_t>(desc.height), 0.0f, 1.0f};
  PlatformSetViewport(Device, &viewport);
}
