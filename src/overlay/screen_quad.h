// Building pre-transformed overlay vertices: the scale from overlay units to back-buffer
// pixels and the one-quad draw every glyph and rectangle uses.
#pragma once
#include <cstdint>

#include "overlay/font2d.h"

class CD3DContext;

/// Pixels per overlay unit across and down for the context's back buffer.
struct ScreenScale {
  float sx, sy;
};

/// The scale for the context's current Width and Height.
ScreenScale ScreenScaleOf(const CD3DContext* context);

/// A vertex at overlay point (x, y) with the colour and texture coordinates.
inline ScreenVertex MakeScreenVertex(const ScreenScale& scale, int32_t x, int32_t y,
                                     uint32_t colour, float tu, float tv) {
  return ScreenVertex{static_cast<float>(x) * scale.sx,
                      static_cast<float>(y) * scale.sy,
                      0.0f,
                      1.0f,
                      colour,
                      0u,
                      tu,
                      tv};
}

/// Draws the quad (left, top)-(right, bottom) over uv as one strip of four vertices, in the
/// order top-left, top-right, bottom-left, bottom-right; true when the draw succeeded.
bool DrawScreenQuad(CD3DContext* context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    uint32_t colour, const UvRect& uv);
