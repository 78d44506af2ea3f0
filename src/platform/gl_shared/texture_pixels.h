// What the OpenGL and the WebGL 2 device share of textures: the bytes a texel takes in the
// formats they offer, and a texture's pixels in its own format turned into the 8-bit RGBA
// that both upload.
#pragma once
#include <cstdint>

#include "platform/platform_display.h"

namespace glshared {

/// Bytes a texel of format takes: 1 (8-bit palette), 2 or 4; 0 for a format not offered.
int32_t TextureBytesPerPixel(const PixelFormat& format);

/// Writes the width x height texels at pixels (rows pitch bytes apart, in format) to rgba
/// (4 * width * height bytes, rows packed). A palette texel takes its entry of palette (256
/// red, green, blue, alpha entries), opaque black without one; masks of fewer than 8 bits
/// scale to the full range, a format without alpha is opaque.
void ExpandToRgba(const uint8_t* pixels, int32_t pitch, int32_t width, int32_t height,
                  const PixelFormat& format, const uint8_t* palette, uint8_t* rgba);

}  // namespace glshared
