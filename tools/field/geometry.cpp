// Faces, strips and vertex packing.
#include "field/geometry.h"

#include <stdexcept>

#include "platform/device_constants.h"

// Sums a term for each edge, so three collinear corners or a slightly bent loop still give a
// usable direction. The % count closes the last edge back to vertex 0. An empty loop, or sums of
// zero, gives the zero vector.
D3 PolygonNormal(const std::vector<D3>& loop) {
  D3 n;
  const size_t count = loop.size();
  for (size_t i = 0; i < count; ++i) {
    const D3& a = loop[i];
    const D3& b = loop[(i + 1) % count];
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  return Normalize(n);
}

std::vector<MeshVertex> ZigZag(const std::vector<MeshVertex>& loop) {
  std::vector<MeshVertex> out;
  const size_t n = loop.size();
  if (n == 0) return out;
  out.push_back(loop[0]);
  size_t lo = 1, hi = n - 1;
  bool takeLow = true;
  // Takes from the low and the high end in turn until they cross: 5 vertices come out as 0, 1, 4,
  // 2, 3.
  while (lo <= hi) {
    out.push_back(takeLow ? loop[lo++] : loop[hi--]);
    takeLow = !takeLow;
  }
  return out;
}

void StripBuilder::Add(const std::vector<MeshVertex>& piece) {
  if (piece.size() < 3) throw std::runtime_error("a strip piece needs 3 vertices");
  if (strip_.empty()) {
    strip_ = piece;
    return;
  }
  // Repeat the last vertex (twice when needed for the parity) and the piece's first one: every
  // triangle across the join has two equal corners, and the piece starts at an even position.
  strip_.push_back(strip_.back());
  // A strip of 4 grows to 5, then 6 with the piece's first vertex; a strip of 3 grows to 4, needs
  // this extra repeat, and also reaches 6.
  if (strip_.size() % 2 == 0) strip_.push_back(strip_.back());
  strip_.push_back(piece.front());
  strip_.insert(strip_.end(), piece.begin(), piece.end());
}

void StripBuilder::AddPolygon(const std::vector<MeshVertex>& loop) { Add(ZigZag(loop)); }

Bytes PackVertices(const std::vector<MeshVertex>& vertices, uint32_t format) {
  ByteWriter w;
  for (const MeshVertex& v : vertices) {
    Vec3 p = ToVec3(v.position);
    w.F32(p.x);
    w.F32(p.y);
    w.F32(p.z);
    // The formats are prefixes of one layout: 3, 8 or 10 floats a vertex.
    if (format == FvfXyz) continue;
    Vec3 n = ToVec3(v.normal);
    w.F32(n.x);
    w.F32(n.y);
    w.F32(n.z);
    w.F32(static_cast<float>(v.u));
    w.F32(static_cast<float>(v.v));
    if (format == (FvfXyz | FvfNormal | FvfTex1)) continue;
    if (format != (FvfXyz | FvfNormal | FvfTex2)) throw std::runtime_error("unknown vertex format");
    w.F32(static_cast<float>(v.u2));
    w.F32(static_cast<float>(v.v2));
  }
  return w.Take();
}

bool StripFacesAwayFrom(const std::vector<MeshVertex>& strip, D3 centre, int* triangles) {
  int count = 0;
  bool outward = true;
  for (size_t i = 0; i + 2 < strip.size(); ++i) {
    D3 a = strip[i].position, b = strip[i + 1].position, c = strip[i + 2].position;
    // Every second triangle of a strip runs the other way round; the swap restores the first one's
    // winding.
    if (i % 2 == 1) std::swap(a, b);
    D3 n = Cross(b - a, c - a);
    // Joins have no area, so they are neither counted nor tested.
    if (Length(n) < 1e-12) continue;
    ++count;
    D3 mid = (a + b + c) * (1.0 / 3.0);
    if (Dot(n, mid - centre) <= 0) outward = false;
  }
  if (triangles) *triangles = count;
  return outward;
}
