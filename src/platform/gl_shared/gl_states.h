// What the OpenGL device (sdl/) and the WebGL 2 device (web/) share of turning the device's
// states into GL's: the comparison, stencil and blend names (the same values in desktop
// OpenGL and OpenGL ES 3), the matrix product of the transforms, the pixel-centre shift and
// the one depth-stencil format both offer. No GL header is needed to use it.
#pragma once
#include <cstdint>

#include "platform/device_constants.h"
#include "platform/platform_display.h"

namespace glshared {

/// A pixel centre lies on integer coordinates; GL's lie half a pixel further. The shift is a
/// little short of half a pixel, so that an edge on an integer coordinate takes the pixels
/// to its right and below it (top-left rule) without depending on GL's tie rule.
constexpr double CentreShift = 0.5 - 1.0 / 64.0;

/// out = a times b, row-major 4 x 4 matrices, each sum taken in double.
void Multiply(const float* a, const float* b, float* out);

/// GL's comparison function for a Cmp* value; GL_ALWAYS for any other.
uint32_t CompareOf(uint32_t function);

/// GL's stencil operation for a StencilOp* value; GL_KEEP for any other.
uint32_t StencilOpOf(uint32_t op);

/// GL's blend factor for a Blend* value; GL_ONE for any other.
uint32_t BlendOf(uint32_t blend);

/// GL's primitive for a Primitive* value; GL_NONE for any other.
uint32_t PrimitiveOf(uint32_t primitive);

/// The depth-stencil buffer every device type renders with: 24 depth bits, 8 stencil bits.
PixelFormat DepthStencilFormat();

}  // namespace glshared
