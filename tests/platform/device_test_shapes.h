// What the device tests of the real backends draw and read: screen and transformed quads on
// a 64 x 64 target, a pixel of a read-back picture, and a colour tolerance.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/device_constants.h"

/// The side of the square target the device tests draw into.
inline constexpr int TargetSize = 64;

struct ScreenVertex {
  float x, y, z, rhw;
  uint32_t diffuse, specular;
  float u, v;
};

struct ClipVertex {
  float x, y, z;
  uint32_t diffuse;
  float u, v;
};
inline constexpr uint32_t ClipVertexFormat = FvfXyz | FvfDiffuse | FvfTex1;

/// A screen quad in strip order: top-left, top-right, bottom-left, bottom-right (clockwise
/// on the screen, y down).
inline std::array<ScreenVertex, 4> ScreenQuad(float x0, float y0, float x1, float y1, float z,
                                              uint32_t colour) {
  return {{{x0, y0, z, 1, colour, 0, 0, 0},
           {x1, y0, z, 1, colour, 0, 1, 0},
           {x0, y1, z, 1, colour, 0, 0, 1},
           {x1, y1, z, 1, colour, 0, 1, 1}}};
}

/// The same quad as transformed vertices, given in target pixels and turned into clip
/// coordinates for identity world, view and projection.
inline std::array<ClipVertex, 4> ClipQuad(float x0, float y0, float x1, float y1, float z,
                                          uint32_t colour) {
  auto cx = [](float x) { return x / (TargetSize / 2.0f) - 1.0f; };
  auto cy = [](float y) { return 1.0f - y / (TargetSize / 2.0f); };
  return {{{cx(x0), cy(y0), z, colour, 0, 0},
           {cx(x1), cy(y0), z, colour, 1, 0},
           {cx(x0), cy(y1), z, colour, 0, 1},
           {cx(x1), cy(y1), z, colour, 1, 1}}};
}

/// True when each channel of two 0xRRGGBB colours differs by at most tolerance.
inline bool Near(uint32_t rgb, uint32_t expected, int tolerance) {
  for (int shift = 0; shift <= 16; shift += 8) {
    int a = static_cast<int>((rgb >> shift) & 0xFF),
        b = static_cast<int>((expected >> shift) & 0xFF);
    if (a - b > tolerance || b - a > tolerance) return false;
  }
  return true;
}

/// The 0xRRGGBB colour of pixel (x, y) of an RGBA picture of the given width.
inline uint32_t PixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y) {
  const uint8_t* p = rgba.data() + 4 * (static_cast<size_t>(y) * width + x);
  return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
}
