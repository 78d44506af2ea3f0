// A small off-screen GL target for the real backend's tests: a hidden window on SDL's offscreen
// video driver, the display, a back buffer with a depth-stencil buffer and a 3D device.
#pragma once
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/platform_device.h"
#include "platform/platform_display.h"
#include "platform/platform_window.h"
#include "platform/sdl/frame_capture.h"

/// Messages the test window procedure received, in order.
inline std::vector<Message>& ReceivedMessages() {
  static std::vector<Message> received;
  return received;
}

inline int64_t RecordingProc(PlatformWindow* window, Message* message) {
  ReceivedMessages().push_back(*message);
  return PlatformDefWindowProc(window, message);
}

/// Chooses SDL's display-less driver; must run before the video system starts.
inline void UseOffscreenVideo() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

struct GlTarget {
  PlatformWindow* window = nullptr;
  PlatformDisplay* display = nullptr;
  PlatformSurface* primary = nullptr;
  PlatformSurface* back = nullptr;
  PlatformSurface* depth = nullptr;
  Platform3D* object = nullptr;
  PlatformDevice* device = nullptr;
  int width = 0, height = 0;

  /// Opens everything for a width x height back buffer; false when any step fails.
  bool Open(int w, int h) {
    UseOffscreenVideo();
    width = w;
    height = h;
    if (!PlatformRegisterWindowClass("GlTest", RecordingProc)) return false;
    window = PlatformCreateWindow("GlTest", "GlTest", WindowStyle::Framed, 0, 0, w, h);
    display = window ? PlatformCreateDisplay() : nullptr;
    if (!display || !PlatformSetCooperativeLevel(display, window, CoopNormal)) return false;
    SurfaceDesc desc = {};
    desc.flags = SdCaps;
    desc.caps = CapsPrimarySurface;
    primary = PlatformCreateSurface(display, &desc);
    desc.flags = SdCaps | SdWidth | SdHeight;
    desc.width = w;
    desc.height = h;
    desc.caps = CapsOffscreenPlain | Caps3DDevice;
    back = PlatformCreateSurface(display, &desc);
    object = PlatformGet3D(display);
    PixelFormat depthFormat = {};
    auto take = [](const PixelFormat* f, void* out) {
      if ((f->flags & PfStencilBuffer) && PixelFormatStencilBits(*f) >= 8) {
        *static_cast<PixelFormat*>(out) = *f;
        return int32_t{EnumStop};
      }
      return int32_t{EnumContinue};
    };
    if (!primary || !back || !object ||
        !PlatformEnumDepthFormats(object, DeviceHardware, take, &depthFormat) ||
        depthFormat.size != PixelFormatSize)
      return false;
    desc.flags = SdCaps | SdWidth | SdHeight | SdPixelFormat;
    desc.caps = CapsZBuffer | CapsVideoMemory;
    desc.format = depthFormat;
    depth = PlatformCreateSurface(display, &desc);
    if (!depth || !PlatformAddAttachedSurface(back, depth)) return false;
    device = PlatformCreateDevice(object, DeviceHardware, back);
    return device != nullptr;
  }

  void Close() {
    PlatformReleaseDevice(device);
    PlatformRelease3D(object);
    PlatformReleaseSurface(depth);
    PlatformReleaseSurface(back);
    PlatformReleaseSurface(primary);
    PlatformReleaseDisplay(display);
    PlatformDestroyWindow(window);
    *this = GlTarget{};
  }

  /// The back buffer as RGBA rows, top first.
  std::vector<uint8_t> Read() const {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    PlatformCaptureSurface(back, &rgba, &w, &h);
    return rgba;
  }
};

/// The 0xRRGGBB colour of pixel (x, y) of an RGBA picture of the given width.
inline uint32_t PixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y) {
  const uint8_t* p = rgba.data() + 4 * (static_cast<size_t>(y) * width + x);
  return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
}

/// A pre-transformed vertex with a colour and one set of texture coordinates (FvfScreenVertex).
struct ScreenVertex {
  float x, y, z, rhw;
  uint32_t diffuse, specular;
  float u, v;
};

/// A screen quad in strip order: top-left, top-right, bottom-left, bottom-right (clockwise
/// on the screen, y down).
inline std::array<ScreenVertex, 4> ScreenQuad(float x0, float y0, float x1, float y1, float z,
                                              uint32_t colour) {
  return {{{x0, y0, z, 1, colour, 0, 0, 0},
           {x1, y0, z, 1, colour, 0, 1, 0},
           {x0, y1, z, 1, colour, 0, 0, 1},
           {x1, y1, z, 1, colour, 0, 1, 1}}};
}
