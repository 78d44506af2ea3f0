// Pictures of the builder: a canvas of floating-point colours with alpha, deterministic noise
// and the conversion to 32-bit images.
#pragma once
#include <cstdint>
#include <vector>

#include "format/image_writer.h"

/// A colour with alpha, each 0 to 1.
struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;
};

/// a + (b - a) t, every channel.
Rgba Mix(Rgba a, Rgba b, double t);
/// The colour scaled (alpha kept).
Rgba Shade(Rgba c, double s);

/// A picture of width x height colours, top row first.
class Canvas {
 public:
  Canvas(int width, int height, Rgba fill = {});
  int Width() const { return width_; }
  int Height() const { return height_; }
  Rgba& At(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  const Rgba& At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  /// The 32-bit image, each channel rounded to the nearest of 0..255.
  Image ToImage() const;

 private:
  int width_, height_;
  std::vector<Rgba> pixels_;
};

/// A well-mixed 32-bit hash of three integers.
uint32_t Hash3(int32_t x, int32_t y, int32_t seed);
/// Hash3 as a number in [0, 1).
double Hash01(int32_t x, int32_t y, int32_t seed);
/// Smooth value noise in [0, 1) at (x, y), repeating every period units in both directions.
double TileNoise(double x, double y, int32_t period, int32_t seed);
/// Sum of octaves of TileNoise (each twice the frequency and half the weight), in [0, 1).
double TileFractal(double x, double y, int32_t period, int octaves, int32_t seed);
/// 0 below edge0, 1 above edge1, smooth in between.
double SmoothStep(double edge0, double edge1, double x);
