// Filled rectangles and rectangular frames in overlay units, the fill states, and the
// conversion of client pixels to overlay coordinates.
#include "graphics/d3d_context.h"
#include "overlay/font2d.h"
#include "overlay/screen_quad.h"
#include "platform/platform_device.h"

namespace {

// The frame's eight vertices as one strip: top, right, bottom and left bands in turn.
constexpr uint16_t FrameStripIndices[10] = {1, 3, 2, 7, 6, 4, 5, 0, 1, 3};

}  // namespace

ScreenScale ScreenScaleOf(const CD3DContext* context) {
  return ScreenScale{static_cast<float>(context->Width) * VirtualScreenScaleX,
                     static_cast<float>(context->Height) * VirtualScreenScaleY};
}

bool DrawScreenQuad(CD3DContext* context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    uint32_t colour, const UvRect& uv) {
  ScreenScale scale = ScreenScaleOf(context);
  ScreenVertex quad[4];
  // Corner i: bit 0 picks the right edge, bit 1 the bottom.
  for (int i = 0; i < 4; ++i) {
    bool right_side = (i & 1) != 0;
    bool bottom_side = (i & 2) != 0;
    quad[i] = MakeScreenVertex(scale, right_side ? right : left, bottom_side ? bottom : top, colour,
                               right_side ? uv.maxU : uv.minU, bottom_side ? uv.maxV : uv.minV);
  }
  return PlatformDrawPrimitive(context->Device, PrimitiveTriangleStrip, FvfScreenVertex, quad, 4,
                               0);
}

int32_t BeginFill2D(CD3DContext* context) {
  PlatformDevice* device = context->Device;
  PlatformSetTexture(device, 0, nullptr);
  PlatformSetRenderState(device, RsDestBlend, BlendInvSrcAlpha);
  PlatformSetRenderState(device, RsSrcBlend, BlendSrcAlpha);
  PlatformSetRenderState(device, RsAlphaBlendEnable, 1);
  PlatformSetRenderState(device, RsZWriteEnable, 0);
  PlatformSetRenderState(device, RsCullMode, CullNone);
  return 1;
}

int32_t FillRect2D(CD3DContext* context, int32_t x, int32_t y, int32_t w, int32_t h,
                   uint32_t colour, const UvRect* uv) {
  return DrawScreenQuad(context, x, y, x + w, y + h, colour, uv ? *uv : FullUvRect) ? 1 : 0;
}

int32_t FillBounds2D(CD3DContext* context, const Bounds2D& bounds, uint32_t colour,
                     const UvRect* uv) {
  return FillRect2D(context, bounds.left, bounds.top, bounds.right - bounds.left,
                    bounds.bottom - bounds.top, colour, uv);
}

int32_t FillScreen2D(CD3DContext* context, uint32_t colour, const UvRect* uv) {
  return FillRect2D(context, 0, 0, VirtualScreenWidth, VirtualScreenHeight, colour, uv);
}

int32_t DrawFrame2D(CD3DContext* context, int32_t x, int32_t y, int32_t w, int32_t h, int32_t tx,
                    int32_t ty, uint32_t colour, const UvRect* uv) {
  const UvRect& r = uv ? *uv : FullUvRect;
  int32_t txn = tx < 0 ? tx : 0, txp = tx > 0 ? tx : 0;
  int32_t tyn = ty < 0 ? ty : 0, typ = ty > 0 ? ty : 0;
  // Outer and inner edges; the inner ones take the texture coordinates of their side.
  const int32_t xs[4] = {x + txn, x + txp, x + w - txp, x + w - txn};
  const float us[4] = {r.minU, r.minU, r.maxU, r.maxU};
  const int32_t ys[4] = {y + tyn, y + typ, y + h - typ, y + h - tyn};
  const float vs[4] = {r.minV, r.minV, r.maxV, r.maxV};
  // Vertices 0-3 run along the top (outer, inner, inner, outer), 4-7 along the bottom.
  constexpr int yPick[8] = {0, 1, 1, 0, 3, 2, 2, 3};
  ScreenScale scale = ScreenScaleOf(context);
  ScreenVertex ring[8];
  for (int i = 0; i < 8; ++i) {
    int xi = i & 3, yi = yPick[i];
    ring[i] = MakeScreenVertex(scale, xs[xi], ys[yi], colour, us[xi], vs[yi]);
  }
  return PlatformDrawIndexedPrimitive(context->Device, PrimitiveTriangleStrip, FvfScreenVertex,
                                      ring, 8, FrameStripIndices, 10, 0)
             ? 1
             : 0;
}

int32_t DrawFrameBounds2D(CD3DContext* context, const Bounds2D& bounds, int32_t tx, int32_t ty,
                          uint32_t colour, const UvRect* uv) {
  return DrawFrame2D(context, bounds.left, bounds.top, bounds.right - bounds.left,
                     bounds.bottom - bounds.top, tx, ty, colour, uv);
}

void ScreenToVirtual2D(CD3DContext* context, int32_t* x, int32_t* y) {
  if (context->Width != 0 && context->Height != 0) {
    // In 64 bits: a cursor far outside the client area must not overflow.
    *x = static_cast<int32_t>(int64_t{*x} * VirtualScreenWidth / context->Width);
    *y = static_cast<int32_t>(int64_t{*y} * VirtualScreenHeight / context->Height);
  }
}
