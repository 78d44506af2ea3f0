// Canvas, colours and noise.
#include "builder/canvas.h"

#include <algorithm>
#include <cmath>

// Colour arithmetic runs in unclamped doubles, and ToImage limits the channels when it packs them
// into bytes. Noise is built in layers: a hash of lattice points, a smooth blend between them,
// then a weighted sum of octaves. No state is kept, so equal arguments give equal results.
Rgba Mix(Rgba a, Rgba b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

Rgba Shade(Rgba c, double s) { return {c.r * s, c.g * s, c.b * s, c.a}; }

Canvas::Canvas(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

namespace {
uint32_t Channel(double v) {
  // Adding 0.5 before the floor rounds to nearest: 0.5 gives 128, and 1.0 gives 255.
  double c = std::clamp(v, 0.0, 1.0) * 255.0 + 0.5;
  return static_cast<uint32_t>(std::floor(c));
}
}  // namespace

Image Canvas::ToImage() const {
  std::vector<uint32_t> argb;
  argb.reserve(pixels_.size());
  for (const Rgba& p : pixels_) {
    argb.push_back(Channel(p.a) << 24 | Channel(p.r) << 16 | Channel(p.g) << 8 | Channel(p.b));
  }
  return MakeImage32(static_cast<uint16_t>(width_), static_cast<uint16_t>(height_),
                     std::move(argb));
}

uint32_t Hash3(int32_t x, int32_t y, int32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^
               static_cast<uint32_t>(seed) * 0xCB1AB31Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

double Hash01(int32_t x, int32_t y, int32_t seed) {
  // The upper 24 bits over 2^24 give a value from 0 up to, but not including, 1.
  return static_cast<double>(Hash3(x, y, seed) >> 8) / 16777216.0;
}

double TileNoise(double x, double y, int32_t period, int32_t seed) {
  const double fx = std::floor(x), fy = std::floor(y);
  const double tx = x - fx, ty = y - fy;
  const int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
  auto at = [&](int32_t cx, int32_t cy) {
    // The remainder of a negative number is negative, hence the second step: with period 16, -1
    // becomes 15.
    int32_t wx = ((cx % period) + period) % period, wy = ((cy % period) + period) % period;
    return Hash01(wx, wy, seed);
  };
  const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  const double top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * sx;
  const double bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * sx;
  return top + (bottom - top) * sy;
}

double TileFractal(double x, double y, int32_t period, int octaves, int32_t seed) {
  double sum = 0, weight = 0.5, total = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += TileNoise(x, y, period, seed + 101 * o) * weight;
    total += weight;
    x *= 2;
    y *= 2;
    // The period doubles with the coordinates, so every octave still tiles over the original
    // width.
    period *= 2;
    weight *= 0.5;
  }
  // Three octaves weigh 0.875 together; dividing keeps the result in the noise's range. At least
  // one octave is needed.
  return sum / total;
}

double SmoothStep(double edge0, double edge1, double x) {
  // The edges must differ. With edges 0.20 and 0.24, x = 0.21 gives t = 0.25 and a result of about
  // 0.156.
  double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}
