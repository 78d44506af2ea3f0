// Win32 backend: a back buffer read back through a DirectDraw lock, each pixel expanded from
// the surface's own channel masks.
#include "platform/win32/frame_capture.h"

#include <cstring>

#include "platform/win32/directx_handles.h"

namespace {

uint8_t Expand(uint32_t pixel, uint32_t mask) {
  if (mask == 0) return 0;
  int shift = __builtin_ctz(mask);
  uint32_t most = mask >> shift;
  uint32_t v = (pixel & mask) >> shift;
  if (most == 0xFF) return static_cast<uint8_t>(v);
  return static_cast<uint8_t>((v * 255u + most / 2) / most);
}

}  // namespace

bool PlatformCaptureSurface(PlatformSurface* surface, std::vector<uint8_t>* rgba, int* width,
                            int* height) {
  if (!surface || !rgba) return false;
  IDirectDrawSurface7* s = Native(surface);
  DDSURFACEDESC2 desc = {};
  desc.dwSize = sizeof desc;
  if (FAILED(s->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr))) return false;
  const DDPIXELFORMAT& f = desc.ddpfPixelFormat;
  uint32_t bytes = f.dwRGBBitCount / 8;
  bool known = (f.dwFlags & DDPF_RGB) && (bytes == 2 || bytes == 4);
  int w = static_cast<int>(desc.dwWidth), h = static_cast<int>(desc.dwHeight);
  if (known) {
    rgba->resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
      const uint8_t* row =
          static_cast<const uint8_t*>(desc.lpSurface) + static_cast<ptrdiff_t>(y) * desc.lPitch;
      uint8_t* out = rgba->data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
      for (int x = 0; x < w; ++x, out += 4) {
        uint32_t p = 0;
        std::memcpy(&p, row + x * bytes, bytes);
        out[0] = Expand(p, f.dwRBitMask);
        out[1] = Expand(p, f.dwGBitMask);
        out[2] = Expand(p, f.dwBBitMask);
        out[3] = 255;
      }
    }
  }
  s->Unlock(nullptr);
  if (!known) return false;
  if (width) *width = w;
  if (height) *height = h;
  return true;
}
