// The bitmap font and the 2D drawing operations in the fixed 640 x 480 overlay space: text,
// single glyphs, filled rectangles and rectangular frames, drawn as pre-transformed quads.
#pragma once
#include <cstdint>

#include "resource/extent.h"

class CD3DContext;
struct TextureGroup;

/// The overlay's coordinate space; it is scaled to the back buffer when vertices are built.
inline constexpr int32_t VirtualScreenWidth = 640;
inline constexpr int32_t VirtualScreenHeight = 480;
/// Overlay units to back-buffer pixels per pixel of width and of height (1/640, 1/480).
inline constexpr float VirtualScreenScaleX = 0.0015625f;
inline constexpr float VirtualScreenScaleY = 0.0020833334f;
/// The font is a 16 x 16 grid of glyph cells, one per byte value.
inline constexpr int32_t FontGridSize = 16;

/// How text is laid out, in overlay units.
struct TextStyle {
  int16_t cellWidth;   ///< width of a drawn glyph
  int16_t cellHeight;  ///< height of a drawn glyph
  int16_t advance;     ///< from one glyph's left edge to the next
  int16_t lineHeight;  ///< from one line to the next
  uint32_t colour;     ///< 0xAARRGGBB of every glyph
};

/// The style BeginText2D uses when given none: cells 20 x 22, advance 18, lines 20, white.
inline constexpr TextStyle DefaultTextStyle = {20, 22, 18, 20, 0xFFFFFFFFu};

/// A texture rectangle.
struct UvRect {
  float minU, minV, maxU, maxV;
};

/// The whole texture.
inline constexpr UvRect FullUvRect = {0.0f, 0.0f, 1.0f, 1.0f};

/// A pre-transformed vertex in the FvfScreenVertex layout.
struct ScreenVertex {
  float x, y;         ///< back-buffer pixels
  float z;            ///< always 0
  float rhw;          ///< always 1
  uint32_t diffuse;   ///< 0xAARRGGBB
  uint32_t specular;  ///< always 0
  float tu, tv;       ///< texture coordinates
};
static_assert(sizeof(ScreenVertex) == 32);

/// Rectangle bounds in overlay units; right and bottom are exclusive.
struct Bounds2D {
  int32_t left, top, right, bottom;
};

/// The texture rectangle of a glyph's cell in the font grid (byte value code).
UvRect GlyphRect(uint32_t code);

/// Makes the font texture from the font image, which must outlive it; 1 when it was made,
/// else 0 (and text then draws untextured).
int32_t SetFontTexture(CD3DContext* context, Extent image);
/// The font's texture group, or none.
TextureGroup* FontTexture();

/// Sets the text states, binds the font and makes style (none: the default) current; 1.
int32_t BeginText2D(CD3DContext* context, const TextStyle* style);
/// BeginText2D with the default style, then the given advance and line height; 1.
int32_t BeginText2DSpaced(CD3DContext* context, int32_t advance, int32_t lineHeight);
/// The current text style.
const TextStyle& CurrentTextStyle();

/// Draws text at (x, y) with the current style, one line per line break ("\n", "\r",
/// "\r\n" or "\n\r"); any other byte below 32 ends it. Colour 0 means the style's colour.
void DrawText2D(CD3DContext* context, int32_t x, int32_t y, const char* text, uint32_t colour);
/// Draws text up to its first byte below 32 with the given style; the number of bytes drawn.
int32_t DrawTextLine2D(CD3DContext* context, int32_t x, int32_t y, const char* text,
                       const TextStyle& style);
/// Draws one glyph stretched over (x, y, w, h) in the given colour; 1 when the draw
/// succeeded. The font texture must be current.
int32_t DrawGlyph2D(CD3DContext* context, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t code,
                    uint32_t colour);

/// Sets the fill states: no texture, alpha blending, no depth writes, no culling; 1.
int32_t BeginFill2D(CD3DContext* context);
/// Fills (x, y, w, h) with the colour over uv (none: the whole texture); 1 when drawn.
int32_t FillRect2D(CD3DContext* context, int32_t x, int32_t y, int32_t w, int32_t h,
                   uint32_t colour, const UvRect* uv);
/// FillRect2D over bounds.
int32_t FillBounds2D(CD3DContext* context, const Bounds2D& bounds, uint32_t colour,
                     const UvRect* uv);
/// FillRect2D over the whole overlay.
int32_t FillScreen2D(CD3DContext* context, uint32_t colour, const UvRect* uv);
/// Draws a ring tx wide at the sides and ty high at top and bottom around (x, y, w, h):
/// inside it for positive thickness, outside for negative; 1 when drawn.
int32_t DrawFrame2D(CD3DContext* context, int32_t x, int32_t y, int32_t w, int32_t h, int32_t tx,
                    int32_t ty, uint32_t colour, const UvRect* uv);
/// DrawFrame2D around bounds.
int32_t DrawFrameBounds2D(CD3DContext* context, const Bounds2D& bounds, int32_t tx, int32_t ty,
                          uint32_t colour, const UvRect* uv);

/// Converts client pixels to overlay coordinates (x * 640 / Width, y * 480 / Height) when
/// both sizes are non-zero; leaves them unchanged otherwise.
void ScreenToVirtual2D(CD3DContext* context, int32_t* x, int32_t* y);
