// Geometry of the builder: double-precision vectors, convex faces, triangle strips joined with
// degenerate triangles, and the packing of vertices into the mesh formats.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "format/byte_writer.h"
#include "math/types.h"

/// A point or direction, in double precision until it is stored.
struct D3 {
  double x = 0, y = 0, z = 0;
};

/// Vector arithmetic, dot and cross products and length.
inline D3 operator+(D3 a, D3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline D3 operator-(D3 a, D3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline D3 operator*(D3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline D3 operator-(D3 a) { return {-a.x, -a.y, -a.z}; }
inline double Dot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline D3 Cross(D3 a, D3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(D3 a) { return std::sqrt(Dot(a, a)); }
/// a scaled to length 1; the zero vector stays zero.
inline D3 Normalize(D3 a) {
  double l = Length(a);
  return l > 0 ? a * (1.0 / l) : D3{};
}
/// Rounded to float once.
inline Vec3 ToVec3(D3 a) {
  return Vec3{static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(a.z)};
}

/// The scene's light, the centre every shadow volume is extruded from.
inline constexpr D3 LightPosition = {10.8453, 11.763, 3.6515};

/// Pi to double precision.
inline constexpr double Pi = 3.14159265358979323846;

/// The unit normal of a polygon from its winding (Newell's method): the direction from which
/// the vertices run the way the first triangle of a front face does.
D3 PolygonNormal(const std::vector<D3>& loop);

/// One vertex of a drawn mesh.
struct MeshVertex {
  D3 position;
  D3 normal;
  double u = 0, v = 0;    ///< first coordinate set
  double u2 = 0, v2 = 0;  ///< second set (used by two-set formats)
};

/// A triangle strip built from pieces. Each piece is a strip on its own whose triangles face
/// the way the piece's first triangle does; pieces are joined with degenerate triangles only
/// (each triangle across a join has two equal corners) and each starts on an even position,
/// so every piece keeps its facing.
class StripBuilder {
 public:
  /// Appends a piece (at least 3 vertices).
  void Add(const std::vector<MeshVertex>& piece);
  /// Appends a convex polygon, zig-zagging across it from its first vertex.
  void AddPolygon(const std::vector<MeshVertex>& loop);
  /// The strip.
  const std::vector<MeshVertex>& Vertices() const { return strip_; }

 private:
  std::vector<MeshVertex> strip_;
};

/// The loop's vertices in the zig-zag strip order: v0, v1, vn-1, v2, vn-2, ...
std::vector<MeshVertex> ZigZag(const std::vector<MeshVertex>& loop);

/// Vertices packed for a format: 0x112 (position, normal, one set), 0x212 (two sets) or 0x002
/// (position only).
Bytes PackVertices(const std::vector<MeshVertex>& vertices, uint32_t format);

/// Number of triangles of a strip of n vertices whose three corners are distinct points, and
/// whether all of them face away from centre (outward, for a closed mesh around centre). Used
/// to check the builder's own meshes.
bool StripFacesAwayFrom(const std::vector<MeshVertex>& strip, D3 centre, int* triangles);
