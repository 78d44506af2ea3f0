// The font image: a 16 x 16 grid of 64 x 64 cells for the byte values 0 to 255, white glyphs
// with alpha and a thin dark edge, rasterised with FreeType. Bytes 32 to 126 and 160 to 255
// are the Latin-1 characters of that value; byte 1 is a closing cross.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "builder/canvas.h"
#include "builder/content.h"
#include "format/image_writer.h"

namespace {

constexpr int Cell = 64;
constexpr int Margin = 3;  // room for the edge round every glyph
constexpr double EdgeRadius = 2.5;

/// Coverage of one cell, 0 to 1.
using Coverage = std::vector<double>;

/// The byte values drawn from the font.
bool FromFont(int code) { return (code >= 32 && code < 127) || code >= 160; }

class FontFace {
 public:
  explicit FontFace(const std::string& path) {
    if (FT_Init_FreeType(&library_)) throw std::runtime_error("cannot start FreeType");
    if (FT_New_Face(library_, path.c_str(), 0, &face_)) {
      FT_Done_FreeType(library_);
      throw std::runtime_error("cannot open the font " + path);
    }
  }
  ~FontFace() {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;
  FT_Face Face() const { return face_; }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

/// The size and baseline that fit every glyph drawn, in pixels.
struct Fit {
  int xppem, yppem;
  int baseline;  ///< from the cell's top
};

Fit FitGlyphs(FT_Face face) {
  // Sized for the printable ASCII glyphs; taller Latin-1 glyphs are moved down to fit.
  long yMax = 0, yMin = 0, width = 0;
  for (int code = 32; code < 127; ++code) {
    FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE)) continue;
    const FT_Glyph_Metrics& m = face->glyph->metrics;
    yMax = std::max<long>(yMax, m.horiBearingY);
    yMin = std::min<long>(yMin, m.horiBearingY - m.height);
    width = std::max<long>(width, std::max<long>(m.horiAdvance, m.width));
  }
  const double em = face->units_per_EM;
  const int room = Cell - 2 * Margin;
  Fit fit;
  fit.yppem = static_cast<int>(std::floor(room * em / static_cast<double>(yMax - yMin)));
  // Wider than the font's own proportions: a glyph cell is drawn 20 wide by 22 high, and
  // the text is set at advances of 13 to 18 of those 20.
  fit.xppem = std::min(static_cast<int>(std::floor(room * em / static_cast<double>(width))),
                       static_cast<int>(std::lround(fit.yppem * 1.25)));
  fit.baseline = Margin + static_cast<int>(std::ceil(yMax * fit.yppem / em));
  return fit;
}

Coverage RenderGlyph(FT_Face face, int code, const Fit& fit) {
  Coverage cover(Cell * Cell, 0.0);
  FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
  if (index == 0) return cover;
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING)) return cover;
  const FT_GlyphSlot g = face->glyph;
  const FT_Bitmap& bm = g->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return cover;
  const int advance = static_cast<int>(g->advance.x >> 6);
  const int left = (Cell - advance) / 2 + g->bitmap_left;
  int top = fit.baseline - g->bitmap_top;
  if (top < Margin) top = std::min(Margin, Cell - Margin - static_cast<int>(bm.rows));
  for (unsigned row = 0; row < bm.rows; ++row) {
    for (unsigned col = 0; col < bm.width; ++col) {
      const int x = left + static_cast<int>(col), y = top + static_cast<int>(row);
      if (x < 2 || y < 2 || x >= Cell - 2 || y >= Cell - 2) continue;
      const unsigned char v = bm.buffer[static_cast<long>(row) * bm.pitch + col];
      cover[static_cast<size_t>(y) * Cell + x] = v / 255.0;
    }
  }
  return cover;
}

/// The closing cross: two thick strokes corner to corner.
Coverage CrossGlyph() {
  Coverage cover(Cell * Cell, 0.0);
  const double lo = 16, hi = 48, half = 4.0;
  for (int y = 0; y < Cell; ++y) {
    for (int x = 0; x < Cell; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      double best = 1e9;
      for (int k = 0; k < 2; ++k) {
        const double ax = lo, ay = k == 0 ? lo : hi, bx = hi, by = k == 0 ? hi : lo;
        const double dx = bx - ax, dy = by - ay;
        const double t =
            std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        best = std::min(best, std::hypot(px - (ax + t * dx), py - (ay + t * dy)));
      }
      cover[static_cast<size_t>(y) * Cell + x] = std::clamp(half + 0.5 - best, 0.0, 1.0);
    }
  }
  return cover;
}

/// Draws a cell: white where the glyph covers, a dark edge round it, transparent elsewhere.
void DrawCell(Canvas* c, int cellX, int cellY, const Coverage& cover) {
  const int reach = static_cast<int>(std::ceil(EdgeRadius));
  // The outermost rows and columns stay clear, so that filtering at a glyph rectangle's
  // border never picks up the neighbouring glyph.
  for (int y = 1; y < Cell - 1; ++y) {
    for (int x = 1; x < Cell - 1; ++x) {
      const double a = cover[static_cast<size_t>(y) * Cell + x];
      double edge = 0;
      for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
          const int sx = x + dx, sy = y + dy;
          if (sx < 0 || sy < 0 || sx >= Cell || sy >= Cell) continue;
          const double w = std::clamp(EdgeRadius + 0.5 - std::hypot(dx, dy), 0.0, 1.0);
          edge = std::max(edge, cover[static_cast<size_t>(sy) * Cell + sx] * w);
        }
      }
      const double e = 0.85 * edge * (1 - a);
      const double alpha = a + e;
      const double white = alpha > 0 ? a / alpha : 1.0;
      c->At(cellX + x, cellY + y) = Rgba{white, white, white, alpha};
    }
  }
}

}  // namespace

Bytes BuildFont(const std::string& fontPath) {
  FontFace font(fontPath);
  FT_Face face = font.Face();
  const Fit fit = FitGlyphs(face);
  if (fit.xppem <= 0 || fit.yppem <= 0) throw std::runtime_error("the font has no usable glyphs");
  if (FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(fit.xppem), static_cast<FT_UInt>(fit.yppem)))
    throw std::runtime_error("the font cannot be set to " + std::to_string(fit.yppem) + " pixels");
  Canvas c(16 * Cell, 16 * Cell, Rgba{1, 1, 1, 0});
  for (int code = 0; code < 256; ++code) {
    Coverage cover;
    if (code == 1) {
      cover = CrossGlyph();
    } else if (FromFont(code)) {
      cover = RenderGlyph(face, code, fit);
    } else {
      continue;
    }
    DrawCell(&c, (code % 16) * Cell, (code / 16) * Cell, cover);
  }
  return WriteCompressedChain({c.ToImage()});
}
