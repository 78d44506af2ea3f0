// Drawing the menu windows: the translucent box with its border, the current-mode and hot
// tints, the close box, the scroll bar, the title and the row texts.
#include "graphics/d3d_context.h"
#include "overlay/font2d.h"
#include "overlay/menu.h"

namespace {

// Paints one open window from its stored layout and hover state, changing nothing in the window.
// MenuDraw lays down the box, then the row tints, the close box and scroll bar, and the title and
// row texts last, so the writing ends up on top of the tints. Row and part positions come from
// MenuRowText and MenuPartBounds, which MenuUpdate also uses for its hit tests, so what is seen
// and what can be clicked stay in step.
constexpr uint32_t BoxColour = 0x800000FF;
constexpr uint32_t BorderColour = 0xE0FFFFFF;
constexpr uint32_t CurrentModeTint = 0x80C080FF;
constexpr uint32_t HotTint = 0x40FF8000;
constexpr uint32_t HotFrameColour = 0xFF000000;
constexpr uint32_t TitleColour = 0xFFFFFF00;
constexpr uint32_t CloseGlyphColour = 0xFFFFFFFF;
constexpr uint32_t TrackColour = 0x40000000;
constexpr uint32_t ThumbColour = 0xFF8080C0;
constexpr uint32_t TrackFrameColour = 0xFFFFFFFF;
constexpr uint32_t CloseGlyph = 1;
// The hot row's text is hidden while this bit of blinkTicks is set: 8 ticks on, 8 off.
constexpr int32_t BlinkBit = 0x8;

}  // namespace

void MenuDrawPart(const MenuWindow& window, CD3DContext* context, int32_t part,
                  const Bounds2D& bounds) {
  if (part == MenuPartCloseBox) {
    BeginText2DSpaced(context, MenuCharAdvance, MenuRowHeight);
    DrawGlyph2D(context, bounds.left, bounds.top, bounds.right - bounds.left,
                bounds.bottom - bounds.top, CloseGlyph, CloseGlyphColour);
  } else if (part == MenuPartScrollTrack) {
    // The thumb starts as a copy of the track because MenuPartBounds narrows the bounds it is
    // given.
    Bounds2D thumb = bounds;
    MenuPartBounds(window, MenuPartScrollThumb, &thumb);
    BeginFill2D(context);
    FillBounds2D(context, bounds, TrackColour, nullptr);
    FillBounds2D(context, thumb, ThumbColour, nullptr);
    DrawFrameBounds2D(context, bounds, 2, 2, TrackFrameColour, nullptr);
  }
}

void MenuDraw(const MenuWindow& window, CD3DContext* context) {
  const MenuWindow& w = window;
  if (!(w.windowFlags & MenuWindowOpen)) return;
  Bounds2D box{w.x - 6, w.y - 2, w.x + w.width + 6, w.y + w.height + 2};
  BeginFill2D(context);
  FillBounds2D(context, box, BoxColour, nullptr);
  DrawFrameBounds2D(context, box, -6, -2, BorderColour, nullptr);
  for (int32_t r = 0; r < w.rowCount; ++r) {
    Bounds2D row;
    uint32_t rowFlags = 0;
    // The null test has to come first, since row is left unset without a text. Rows scrolled out
    // of view come back with zero height.
    if (!MenuRowText(context, w, r, &row, &rowFlags) || row.bottom <= row.top) continue;
    if (rowFlags & 1u) FillBounds2D(context, row, CurrentModeTint, nullptr);
    if (r == w.hot) FillBounds2D(context, row, HotTint, nullptr);
  }
  if (w.windowFlags & MenuCloseBox) {
    Bounds2D close;
    MenuPartBounds(w, MenuPartCloseBox, &close);
    MenuDrawPart(w, context, MenuPartCloseBox, close);
    // An idle hot of -1 has every bit set, so without the sign test it would pass for a hovered
    // part.
    if (w.hot >= 0 && (w.hot & MenuPartCloseBox)) {
      // Drawing the close box began text, so filling is begun again for the frame.
      BeginFill2D(context);
      DrawFrameBounds2D(context, close, 2, 2, HotFrameColour, nullptr);
    }
  }
  if (w.windowFlags & MenuScrollBar) {
    Bounds2D track;
    MenuPartBounds(w, MenuPartScrollTrack, &track);
    MenuDrawPart(w, context, MenuPartScrollTrack, track);
    // The anchor keeps the thumb framed when the cursor slips off it during a drag.
    if ((w.hot >= 0 && (w.hot & MenuPartScrollThumb)) || w.dragAnchor >= 0) {
      Bounds2D thumb = track;
      MenuPartBounds(w, MenuPartScrollThumb, &thumb);
      DrawFrameBounds2D(context, thumb, 2, 2, HotFrameColour, nullptr);
    }
  }
  BeginText2DSpaced(context, MenuCharAdvance, MenuRowHeight);
  DrawText2D(context, w.x, w.y, w.definition->title, TitleColour);
  for (int32_t r = 0; r < w.rowCount; ++r) {
    Bounds2D row;
    const char* text = MenuRowText(context, w, r, &row, nullptr);
    if (!text || row.bottom <= row.top) continue;
    // An inactive window has blinkTicks at 0, so its hot row stays readable.
    if (r == w.hot && (w.blinkTicks & BlinkBit)) continue;
    DrawText2D(context, row.left, row.top, text, 0);
  }
}
