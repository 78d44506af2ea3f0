// The particle sprite sheet: 4 x 4 frames of an impact flash, white with alpha so that the
// particle colour tints it. The game plays frame 7 first and frame 0 last; frames 8 to 15
// repeat 0 to 7.
#include <algorithm>
#include <cmath>

#include "builder/canvas.h"
#include "builder/content.h"
#include "field/geometry.h"
#include "format/image_writer.h"

namespace {

constexpr int FramePixels = 64;

/// The flash at progress t (0 the impact, 1 faded), at (dx, dy) pixels from the frame centre.
Rgba Flash(double t, double dx, double dy) {
  const double r = std::hypot(dx, dy);
  const double angle = std::atan2(dy, dx);
  // A hot core that swells a little and fades.
  const double coreR = 5.0 + 7.0 * t;
  const double core = std::exp(-(r * r) / (coreR * coreR)) * std::pow(1 - t, 1.3);
  // A ring that runs outwards and thins.
  const double ringR = 6.0 + 21.0 * t, ringW = 2.0 + 2.5 * t;
  const double ring = 0.85 * (1 - t) * std::exp(-((r - ringR) * (r - ringR)) / (ringW * ringW));
  // Eight sparks flying out ahead of the ring, each a short streak.
  double spark = 0;
  for (int k = 0; k < 8; ++k) {
    const double a = k * Pi / 4 + 0.3 * std::sin(k * 2.1);
    double da = std::remainder(angle - a, 2 * Pi);
    const double across = r * std::sin(da);
    const double along = r * std::cos(da);
    const double head = 8.0 + 22.0 * std::sqrt(t), tail = head - 6.0 - 4.0 * t;
    if (along < tail || along > head) continue;
    const double fade = SmoothStep(tail, head, along);
    spark = std::max(spark, fade * std::exp(-(across * across) / 1.2) * (1 - t) * (1 - t));
  }
  const double alpha = std::clamp(core + ring + spark, 0.0, 1.0);
  // White at the centre, a touch warm at the edges.
  const double warm = std::clamp(r / 28.0, 0.0, 1.0) * 0.15;
  return Rgba{1.0, 1.0 - warm * 0.4, 1.0 - warm, alpha};
}

}  // namespace

Bytes BuildParticleTexture() {
  Canvas c(4 * FramePixels, 4 * FramePixels, Rgba{1, 1, 1, 0});
  for (int f = 0; f < 16; ++f) {
    const int step = f % 8;             // frame 7 is the first shown
    const double t = (7 - step) / 8.0;  // the last frame keeps a faint trace
    const int fx = (f % 4) * FramePixels, fy = (f / 4) * FramePixels;
    for (int y = 0; y < FramePixels; ++y) {
      for (int x = 0; x < FramePixels; ++x) {
        const double dx = x + 0.5 - FramePixels / 2.0, dy = y + 0.5 - FramePixels / 2.0;
        Rgba p = Flash(t, dx, dy);
        // Nothing reaches the frame's border, so neighbouring frames never bleed in.
        const double border = std::min(std::min(x + 0.5, FramePixels - x - 0.5),
                                       std::min(y + 0.5, FramePixels - y - 0.5));
        p.a *= SmoothStep(0.5, 3.0, border);
        c.At(fx + x, fy + y) = p;
      }
    }
  }
  return WriteCompressedChain({c.ToImage()});
}
