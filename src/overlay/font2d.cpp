// The bitmap font: the font texture, the current text style and its states, and text and
// glyphs drawn one quad per glyph.
#include "overlay/font2d.h"

#include "graphics/d3d_context.h"
#include "overlay/screen_quad.h"
#include "platform/platform_device.h"

namespace {

/// Texture-group flags of the font image: one compressed chain of images.
constexpr uint32_t FontTextureFlags = TextureCompressed | TextureLayoutChain;

TextureGroup* FontGroup = nullptr;
// Style shared by the text calls: BeginText2D replaces it whole, and DrawText2D reads it for each
// line, changing only its colour while it runs.
TextStyle Current = DefaultTextStyle;

constexpr uint8_t LineFeed = 10;
constexpr uint8_t CarriageReturn = 13;
constexpr uint8_t FirstPrintable = 32;

// Null until a texture group with at least one slot exists; BeginText2D passes that null on, so
// text then draws untextured.
PlatformSurface* FontSurface() {
  if (!FontGroup || FontGroup->Count <= 0 || !FontGroup->Slots) return nullptr;
  return FontGroup->Slots[0].Surface;
}

}  // namespace

UvRect GlyphRect(uint32_t code) {
  // Only the low byte picks a cell, so larger codes wrap. Code 65 is column 1, row 4: u runs from
  // 0.0625 to 0.125, v from 0.25 to 0.3125.
  uint32_t c = code & 0xFFu;
  float column = static_cast<float>(c % FontGridSize);
  float row = static_cast<float>(c / FontGridSize);
  constexpr float cells = static_cast<float>(FontGridSize);
  return UvRect{column / cells, row / cells, (column + 1.0f) / cells, (row + 1.0f) / cells};
}

int32_t SetFontTexture(CD3DContext* context, Extent image) {
  FontGroup = context->CreateTexture(image, FontTextureFlags);
  return FontGroup ? 1 : 0;
}

TextureGroup* FontTexture() { return FontGroup; }

int32_t BeginText2D(CD3DContext* context, const TextStyle* style) {
  Current = style ? *style : DefaultTextStyle;
  PlatformDevice* device = context->Device;
  SetAlphaTexturedStates(device);
  PlatformSetTexture(device, 0, FontSurface());
  return 1;
}

int32_t BeginText2DSpaced(CD3DContext* context, int32_t advance, int32_t lineHeight) {
  // Must run first, since it resets the whole style; cell size and colour keep their defaults.
  if (BeginText2D(context, nullptr)) {
    Current.advance = static_cast<int16_t>(advance);
    Current.lineHeight = static_cast<int16_t>(lineHeight);
  }
  return 1;
}

const TextStyle& CurrentTextStyle() { return Current; }

int32_t DrawTextLine2D(CD3DContext* context, int32_t x, int32_t y, const char* text,
                       const TextStyle& style) {
  if (!text) return 0;
  int32_t drawn = 0;
  for (;;) {
    // Unsigned, so bytes from 128 up count as glyphs even where char is signed, instead of
    // comparing below 32.
    uint8_t c = static_cast<uint8_t>(text[drawn]);
    // The terminating zero is also below 32, so this test ends the string too.
    if (c < FirstPrintable) break;
    DrawScreenQuad(context, x, y, x + style.cellWidth, y + style.cellHeight, style.colour,
                   GlyphRect(c));
    x += style.advance;
    ++drawn;
  }
  return drawn;
}

void DrawText2D(CD3DContext* context, int32_t x, int32_t y, const char* text, uint32_t colour) {
  if (!text) return;
  uint32_t saved = Current.colour;
  if (colour != 0) Current.colour = colour;
  for (;;) {
    // Skips the bytes drawn, leaving text on the byte that stopped the line; x is passed by value,
    // so each line starts at the same left edge.
    text += DrawTextLine2D(context, x, y, text, Current);
    uint8_t c = static_cast<uint8_t>(*text);
    if (c == LineFeed) {
      ++text;
      // A mixed pair is one break, while two equal bytes in a row give an empty line.
      if (static_cast<uint8_t>(*text) == CarriageReturn) ++text;
    } else if (c == CarriageReturn) {
      ++text;
      if (static_cast<uint8_t>(*text) == LineFeed) ++text;
    } else {
      break;
    }
    y += Current.lineHeight;
  }
  Current.colour = saved;
}

int32_t DrawGlyph2D(CD3DContext* context, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t code,
                    uint32_t colour) {
  return DrawScreenQuad(context, x, y, x + w, y + h, colour, GlyphRect(code)) ? 1 : 0;
}
