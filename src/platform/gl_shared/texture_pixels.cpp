// Textures' pixels in 8-bit RGBA, for the OpenGL and the WebGL 2 device.
#include "platform/gl_shared/texture_pixels.h"

#include <cstring>

namespace glshared {

namespace {

// Turns a texture's rows into packed RGBA: one-byte texels look up their palette entry, wider ones
// are read as a word and split by the format's masks, with missing bits scaled up. The format must
// be one that has a texel size; callers turn away size 0 first, since the loop would read it as
// four bytes.
uint8_t Expand(uint32_t pixel, uint32_t mask, uint8_t none) {
  if (mask == 0) return none;
  const int shift = __builtin_ctz(mask);
  const uint32_t max = mask >> shift;
  const uint32_t v = (pixel & mask) >> shift;
  if (max == 0xFF) return static_cast<uint8_t>(v);
  // Rounds to nearest: in a 5-bit channel 16 becomes (16 * 255 + 15) / 31 = 132, and 31 becomes
  // 255.
  return static_cast<uint8_t>((v * 255u + max / 2) / max);
}

}  // namespace

int32_t TextureBytesPerPixel(const PixelFormat& f) {
  if (f.flags & PfPaletteIndexed8) return 1;
  if (f.flags & PfPaletteIndexedAny) return 0;  // below a byte: not offered
  if (f.bitCount == 16) return 2;
  if (f.bitCount == 32) return 4;
  return 0;
}

void ExpandToRgba(const uint8_t* pixels, int32_t pitch, int32_t w, int32_t h, const PixelFormat& f,
                  const uint8_t* palette, uint8_t* rgba) {
  const int32_t bytes = TextureBytesPerPixel(f);
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    uint8_t* out = rgba + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
    for (int32_t x = 0; x < w; ++x, out += 4) {
      if (bytes == 1) {
        if (palette) {
          std::memcpy(out, palette + 4 * row[x], 4);
        } else {
          out[0] = out[1] = out[2] = 0;
          out[3] = 255;
        }
        continue;
      }
      uint32_t p = 0;
      if (bytes == 2) {
        // Low byte first, whatever the machine's byte order.
        p = static_cast<uint32_t>(row[2 * x] | (row[2 * x + 1] << 8));
      } else {
        // A copy, as the row need not be aligned for a 32-bit read.
        std::memcpy(&p, row + 4 * x, 4);
      }
      out[0] = Expand(p, f.redMask, 0);
      out[1] = Expand(p, f.greenMask, 0);
      out[2] = Expand(p, f.blueMask, 0);
      out[3] = (f.flags & PfAlphaPixels) ? Expand(p, f.alphaMask, 255) : 255;
    }
  }
}

}  // namespace glshared
