// The GL names of the device's states, shared by the OpenGL and the WebGL 2 device.
#include "platform/gl_shared/gl_states.h"

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <GL/gl.h>
#include <GL/glext.h>
#endif

namespace glshared {

// Turns the device's state numbers into GL names through plain switches, multiplies transform
// matrices and describes the depth-stencil format. Nothing here calls GL or keeps state. Numbers
// without a case get a fixed fallback instead of an error.
void Multiply(const float* a, const float* b, float* out) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += static_cast<double>(a[4 * i + k]) * b[4 * k + j];
      // Stored while later sums still read a and b, so out must not overlap either. For example,
      // out[6] is a[4]*b[2] + a[5]*b[6] + a[6]*b[10] + a[7]*b[14].
      out[4 * i + j] = static_cast<float>(sum);
    }
}

uint32_t CompareOf(uint32_t f) {
  switch (f) {
    case CmpNever:
      return GL_NEVER;
    case CmpLess:
      return GL_LESS;
    case CmpEqual:
      return GL_EQUAL;
    case CmpLessEqual:
      return GL_LEQUAL;
    case CmpGreater:
      return GL_GREATER;
    case CmpNotEqual:
      return GL_NOTEQUAL;
    case CmpGreaterEqual:
      return GL_GEQUAL;
    // CmpAlways comes through here too.
    default:
      return GL_ALWAYS;
  }
}

uint32_t StencilOpOf(uint32_t op) {
  switch (op) {
    case StencilOpZero:
      return GL_ZERO;
    case StencilOpReplace:
      return GL_REPLACE;
    // GL_INCR is the saturating form: in 8 stencil bits 255 stays 255, while GL_INCR_WRAP takes it
    // to 0.
    case StencilOpIncrSat:
      return GL_INCR;
    case StencilOpDecrSat:
      return GL_DECR;
    case StencilOpInvert:
      return GL_INVERT;
    case StencilOpIncr:
      return GL_INCR_WRAP;
    case StencilOpDecr:
      return GL_DECR_WRAP;
    // StencilOpKeep has no case of its own and ends here.
    default:
      return GL_KEEP;
  }
}

uint32_t BlendOf(uint32_t b) {
  switch (b) {
    case BlendZero:
      return GL_ZERO;
    case BlendOne:
      return GL_ONE;
    case BlendSrcColor:
      return GL_SRC_COLOR;
    case BlendInvSrcColor:
      return GL_ONE_MINUS_SRC_COLOR;
    case BlendSrcAlpha:
      return GL_SRC_ALPHA;
    case BlendInvSrcAlpha:
      return GL_ONE_MINUS_SRC_ALPHA;
    case BlendDestAlpha:
      return GL_DST_ALPHA;
    case BlendInvDestAlpha:
      return GL_ONE_MINUS_DST_ALPHA;
    case BlendDestColor:
      return GL_DST_COLOR;
    case BlendInvDestColor:
      return GL_ONE_MINUS_DST_COLOR;
    case BlendSrcAlphaSat:
      return GL_SRC_ALPHA_SATURATE;
    // An unknown factor leaves its colour unscaled.
    default:
      return GL_ONE;
  }
}

// The numbers agree with GL's only in part: PrimitiveTriangleList and GL_TRIANGLES are both 4, but
// PrimitivePointList is 1, which GL reads as GL_LINES. So the value cannot be passed straight
// through.
uint32_t PrimitiveOf(uint32_t p) {
  switch (p) {
    case PrimitivePointList:
      return GL_POINTS;
    case PrimitiveLineList:
      return GL_LINES;
    case PrimitiveLineStrip:
      return GL_LINE_STRIP;
    case PrimitiveTriangleList:
      return GL_TRIANGLES;
    case PrimitiveTriangleStrip:
      return GL_TRIANGLE_STRIP;
    case PrimitiveTriangleFan:
      return GL_TRIANGLE_FAN;
    default:
      return GL_NONE;
  }
}

PixelFormat DepthStencilFormat() {
  PixelFormat f = {};
  f.size = PixelFormatSize;
  f.flags = PfZBuffer | PfStencilBuffer;
  f.bitCount = 32;
  // For this format the field holds a count, not a mask; it must match the 8 bits set in blueMask,
  // which with 24 depth bits fill bitCount.
  f.redMask = 8;             // stencil bit depth
  f.greenMask = 0xFFFFFF00;  // depth bits
  f.blueMask = 0xFF;         // stencil bits
  return f;
}

}  // namespace glshared
