// The field compiler: an authored scene made into the field's drawn mesh (one batch per
// material), its texture (the materials' textures packed into one image), its collision mesh
// (the collision triangles merged into convex coplanar polygons on the physics grid) and its
// shadow volume (one closed volume per shadow-casting node, for the scene's fixed light).
#include "field/field_compiler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "field/geometry.h"
#include "field/gltf_scene.h"
#include "format/archive_writer.h"
#include "format/collision_writer.h"
#include "format/image_writer.h"
#include "format/mesh_writer.h"

namespace {

[[noreturn]] void Refuse(const std::string& line) { throw FieldRefusal(line); }

std::string Where(const ScenePrimitive& p) {
  return "node " + p.node + " primitive " + std::to_string(p.primitive);
}

std::string Point(D3 p) {
  char s[96];
  std::snprintf(s, sizeof s, "(%.3f, %.3f, %.3f)", p.x, p.y, p.z);
  return s;
}

/// How far from the origin, along x and z, a field may reach: the collision grid's 256 cells
/// of 1.5 units a side, centred on the launcher.
constexpr double FieldReach = 192.0;
/// How high or low a field may reach.
constexpr double FieldHeight = 100.0;
/// The collision grid's cell size, as for the built-in field.
constexpr double CollisionCell = 1.5;
/// Depth to which shadow volumes reach.
constexpr double ShadowFloor = -3.0;
/// How far a volume's near cap is pulled towards the light, inside its occluder.
constexpr double ShadowInset = 0.01;
/// Largest side of the field image.
constexpr int FieldImageMax = 1024;

/// A point's place after rounding to the float the game stores: equal keys are one point.
using PointKey = std::tuple<float, float, float>;
PointKey KeyOf(D3 p) {
  return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}

/// One triangle of the scene with its corners welded by place.
struct Tri {
  size_t primitive;
  std::array<uint32_t, 3> vertex;  ///< indices into the primitive's vertices
  std::array<uint32_t, 3> point;   ///< welded point ids
};

struct Welded {
  std::vector<D3> points;
  std::vector<Tri> triangles;
};

D3 TriNormalRaw(const std::vector<D3>& pts, const Tri& t) {
  const D3 a = pts[t.point[0]], b = pts[t.point[1]], c = pts[t.point[2]];
  return Cross(b - a, c - b);
}

/// Welds every corner by place, drops triangles of no area and refuses slivers whose facing
/// cannot be told, and checks the field's extent.
Welded Weld(const AuthoredScene& scene, FieldMends* mends) {
  Welded w;
  std::map<PointKey, uint32_t> ids;
  size_t duplicates = 0, dropped = 0;
  for (size_t pi = 0; pi < scene.primitives.size(); ++pi) {
    const ScenePrimitive& p = scene.primitives[pi];
    for (const SceneVertex& v : p.vertices) {
      const D3 q = v.position;
      if (std::fabs(q.x) > FieldReach || std::fabs(q.z) > FieldReach ||
          std::fabs(q.y) > FieldHeight)
        Refuse(Where(p) + ": the point " + Point(q) +
               " lies outside the field's reach (x and z within 192, y within 100 units)");
    }
    std::vector<uint32_t> pointOf(p.vertices.size());
    // Separate vertices of one primitive that agree in everything are one vertex: counted, as
    // their faces are joined by the welding below.
    std::map<std::vector<double>, size_t> same;
    for (const SceneVertex& v : p.vertices) {
      const std::vector<double> key = {v.position.x, v.position.y, v.position.z, v.normal.x,
                                       v.normal.y,   v.normal.z,   v.u,          v.v,
                                       v.colour[0],  v.colour[1],  v.colour[2],  v.colour[3]};
      if (same[key]++ > 0) ++duplicates;
    }
    for (size_t i = 0; i < p.vertices.size(); ++i) {
      const auto [it, added] =
          ids.emplace(KeyOf(p.vertices[i].position), static_cast<uint32_t>(w.points.size()));
      if (added) w.points.push_back(p.vertices[i].position);
      pointOf[i] = it->second;
    }
    for (size_t t = 0; t < p.triangles.size(); ++t) {
      Tri tri{pi, p.triangles[t], {}};
      for (int k = 0; k < 3; ++k) tri.point[k] = pointOf[tri.vertex[k]];
      const D3 n = TriNormalRaw(w.points, tri);
      if (tri.point[0] == tri.point[1] || tri.point[1] == tri.point[2] ||
          tri.point[0] == tri.point[2] || Length(n) == 0) {
        ++dropped;
        continue;
      }
      double longest = 0;
      for (int k = 0; k < 3; ++k)
        longest =
            std::max(longest, Length(w.points[tri.point[(k + 1) % 3]] - w.points[tri.point[k]]));
      // A triangle thinner than this cannot tell which way it faces once stored as floats.
      if ((p.role.collide || p.role.shadow) && Length(n) <= 1e-5 * longest)
        Refuse(Where(p) + ": triangle " + std::to_string(t) + " is degenerate (its corners " +
               Point(w.points[tri.point[0]]) + ", " + Point(w.points[tri.point[1]]) + ", " +
               Point(w.points[tri.point[2]]) + " lie on a line)");
      w.triangles.push_back(tri);
    }
  }
  if (duplicates)
    mends->lines.push_back("welded " + std::to_string(duplicates) + " duplicate vertices");
  if (dropped)
    mends->lines.push_back("dropped " + std::to_string(dropped) + " triangles of no area");
  return w;
}

// --- Texture ------------------------------------------------------------------------------------

/// Where a material's coordinates land in the field image: u' = u0 + u su, v' = v0 + v sv.
struct Placement {
  double u0 = 0, v0 = 0, su = 1, sv = 1;
};

struct FieldTexture {
  Image image;
  std::vector<Placement> byTexture;  ///< by scene texture
  Placement white;                   ///< a white patch for untextured materials
};

bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

FieldTexture PackTextures(const AuthoredScene& scene, const Welded& w) {
  // Which textures the drawn triangles use, and whether their coordinates leave the unit square.
  std::vector<bool> used(scene.textures.size(), false), tiles(scene.textures.size(), false);
  std::vector<std::string> tilesAt(scene.textures.size());
  bool untextured = false;
  for (const Tri& t : w.triangles) {
    const ScenePrimitive& p = scene.primitives[t.primitive];
    if (!p.role.draw) continue;
    const int tex = p.material >= 0 ? scene.materials[static_cast<size_t>(p.material)].texture : -1;
    if (tex < 0 || !p.hasTexCoords) {
      untextured = true;
      continue;
    }
    used[static_cast<size_t>(tex)] = true;
    for (uint32_t v : t.vertex) {
      const SceneVertex& sv = p.vertices[v];
      const double eps = 1e-6;
      if (sv.u < -eps || sv.u > 1 + eps || sv.v < -eps || sv.v > 1 + eps) {
        tiles[static_cast<size_t>(tex)] = true;
        if (tilesAt[static_cast<size_t>(tex)].empty()) tilesAt[static_cast<size_t>(tex)] = Where(p);
      }
    }
  }
  FieldTexture out;
  out.byTexture.resize(scene.textures.size());
  const int usedCount = static_cast<int>(std::count(used.begin(), used.end(), true));
  for (size_t i = 0; i < scene.textures.size(); ++i) {
    if (!tiles[i]) continue;
    const SceneTexture& t = scene.textures[i];
    if (usedCount > 1 || untextured)
      Refuse(tilesAt[i] + ": texture " + t.name +
             " tiles (its coordinates leave the unit square), and a tiling texture must be the "
             "field's only texture, used by every drawn material");
    if (!IsPowerOfTwo(t.width) || !IsPowerOfTwo(t.height))
      Refuse(tilesAt[i] + ": texture " + t.name + " tiles but its " + std::to_string(t.width) +
             " x " + std::to_string(t.height) + " pixels are not powers of two");
    out.image =
        MakeImage32(static_cast<uint16_t>(t.width), static_cast<uint16_t>(t.height), t.argb);
    return out;
  }
  // Shelves of textures, tallest first, each with a 2-pixel border repeating its edge so that
  // filtering never reaches a neighbour; a white patch first for untextured materials.
  struct Piece {
    int texture;  // -1: the white patch
    int w, h, x = 0, y = 0;
  };
  std::vector<Piece> pieces = {{-1, 8, 8}};
  for (size_t i = 0; i < scene.textures.size(); ++i)
    if (used[i])
      pieces.push_back(
          {static_cast<int>(i), scene.textures[i].width + 4, scene.textures[i].height + 4});
  std::stable_sort(pieces.begin() + 1, pieces.end(),
                   [](const Piece& a, const Piece& b) { return a.h > b.h; });
  int width = 0, height = 0;
  for (int side = 16; side <= FieldImageMax && width == 0; side *= 2) {
    int x = 0, y = 0, shelf = 0;
    bool fits = true;
    for (Piece& p : pieces) {
      if (p.w > side) {
        fits = false;
        break;
      }
      if (x + p.w > side) x = 0, y += shelf, shelf = 0;
      p.x = x, p.y = y;
      x += p.w;
      shelf = std::max(shelf, p.h);
    }
    if (!fits || y + shelf > side) continue;
    width = side;
    height = 16;
    while (height < y + shelf) height *= 2;
  }
  if (width == 0) {
    const auto& t = scene.textures[static_cast<size_t>(pieces.back().texture)];
    Refuse("texture " + t.name + ": the field's textures do not fit together into one image of " +
           std::to_string(FieldImageMax) + " x " + std::to_string(FieldImageMax) + " pixels");
  }
  std::vector<uint32_t> argb(static_cast<size_t>(width) * height, 0xFF808080u);
  for (const Piece& p : pieces) {
    for (int y = 0; y < p.h; ++y) {
      for (int x = 0; x < p.w; ++x) {
        uint32_t c = 0xFFFFFFFFu;
        if (p.texture >= 0) {
          const SceneTexture& t = scene.textures[static_cast<size_t>(p.texture)];
          const int sx = std::clamp(x - 2, 0, t.width - 1), sy = std::clamp(y - 2, 0, t.height - 1);
          c = t.argb[static_cast<size_t>(sy) * t.width + sx];
        }
        argb[static_cast<size_t>(p.y + y) * width + p.x + x] = c;
      }
    }
    Placement at;
    if (p.texture < 0) {
      at = {(p.x + 4.0) / width, (p.y + 4.0) / height, 0, 0};
      out.white = at;
    } else {
      const SceneTexture& t = scene.textures[static_cast<size_t>(p.texture)];
      at = {(p.x + 2.0) / width, (p.y + 2.0) / height, static_cast<double>(t.width) / width,
            static_cast<double>(t.height) / height};
      out.byTexture[static_cast<size_t>(p.texture)] = at;
    }
  }
  out.image = MakeImage32(static_cast<uint16_t>(width), static_cast<uint16_t>(height), argb);
  return out;
}

// --- Drawn mesh ---------------------------------------------------------------------------------

/// A drawn vertex: position, normal, diffuse colour, one coordinate set (format 0x152).
struct DrawVertex {
  D3 position, normal;
  uint32_t argb = 0xFFFFFFFFu;
  double u = 0, v = 0;
};

constexpr uint32_t DrawFormat = FvfXyz | FvfNormal | FvfDiffuse | FvfTex1;

/// Linear colour to the display's encoding, as 0..255.
uint32_t Encode(double linear) {
  const double c = std::clamp(linear, 0.0, 1.0);
  const double s = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
  return static_cast<uint32_t>(std::lround(s * 255));
}

Bytes PackDrawVertices(const std::vector<DrawVertex>& vs) {
  ByteWriter w;
  for (const DrawVertex& v : vs) {
    const Vec3 p = ToVec3(v.position), n = ToVec3(v.normal);
    w.F32(p.x), w.F32(p.y), w.F32(p.z);
    w.F32(n.x), w.F32(n.y), w.F32(n.z);
    w.U32(v.argb);
    w.F32(static_cast<float>(v.u));
    w.F32(static_cast<float>(v.v));
  }
  return w.Take();
}

/// Strip pieces joined by degenerate triangles, each starting on an even position.
template <typename V>
void AddPiece(std::vector<V>* strip, const std::vector<V>& piece) {
  if (!strip->empty()) {
    strip->push_back(strip->back());
    if (strip->size() % 2 == 0) strip->push_back(strip->back());
    strip->push_back(piece.front());
  }
  strip->insert(strip->end(), piece.begin(), piece.end());
}

Bytes FieldMesh(const AuthoredScene& scene, const Welded& w, const FieldTexture& texture,
                FieldMends* mends) {
  // Batches by material in the scene's material order; the default material last.
  std::map<int, std::vector<const Tri*>> byMaterial;
  for (const Tri& t : w.triangles) {
    const ScenePrimitive& p = scene.primitives[t.primitive];
    if (p.role.draw) byMaterial[p.material < 0 ? 1 << 30 : p.material].push_back(&t);
  }
  std::vector<MeshBatchData> batches;
  for (const auto& [material, tris] : byMaterial) {
    const SceneMaterial fallback;
    const SceneMaterial& m =
        material == 1 << 30 ? fallback : scene.materials[static_cast<size_t>(material)];
    auto vertexOf = [&](const Tri& t, int k) {
      const ScenePrimitive& p = scene.primitives[t.primitive];
      const SceneVertex& sv = p.vertices[t.vertex[static_cast<size_t>(k)]];
      DrawVertex v;
      v.position = w.points[t.point[static_cast<size_t>(k)]];
      const D3 face = Normalize(TriNormalRaw(w.points, t));
      v.normal = p.hasNormals && Length(sv.normal) > 0.5 ? sv.normal : face;
      uint32_t c[4];
      for (int i = 0; i < 4; ++i) c[i] = Encode(m.base[i] * sv.colour[i]);
      c[3] =
          static_cast<uint32_t>(std::lround(std::clamp(m.base[3] * sv.colour[3], 0.0, 1.0) * 255));
      v.argb = c[3] << 24 | c[0] << 16 | c[1] << 8 | c[2];
      const Placement at = m.texture >= 0 && p.hasTexCoords
                               ? texture.byTexture[static_cast<size_t>(m.texture)]
                               : texture.white;
      v.u = at.u0 + sv.u * at.su;
      v.v = at.v0 + sv.v * at.sv;
      if (!(m.texture >= 0 && p.hasTexCoords)) v.u = at.u0, v.v = at.v0;
      return v;
    };
    // Two triangles that follow each other and share an edge (a b c, a c d) make one piece
    // b c a d; every other triangle is a piece of its own.
    std::vector<std::vector<DrawVertex>> strips(1);
    auto add = [&](const std::vector<DrawVertex>& piece) {
      std::vector<DrawVertex>& s = strips.back();
      const size_t join = s.empty() ? 0 : 3 + (s.size() % 2 == 0 ? 0 : 1);
      if (s.size() + join + piece.size() > static_cast<size_t>(MeshMaxBatchVertices))
        strips.emplace_back();
      AddPiece(&strips.back(), piece);
    };
    for (size_t i = 0; i < tris.size(); ++i) {
      const Tri& t = *tris[i];
      if (i + 1 < tris.size()) {
        const Tri& u = *tris[i + 1];
        bool paired = false;
        for (int r = 0; r < 3 && !paired; ++r) {
          // t as (a b c) rotated by r; u must be (a c d) in some rotation.
          const int a = r, b = (r + 1) % 3, c = (r + 2) % 3;
          for (int s = 0; s < 3 && !paired; ++s) {
            if (u.point[static_cast<size_t>(s)] == t.point[static_cast<size_t>(a)] &&
                u.point[static_cast<size_t>((s + 1) % 3)] == t.point[static_cast<size_t>(c)] &&
                u.vertex[static_cast<size_t>(s)] == t.vertex[static_cast<size_t>(a)] &&
                u.vertex[static_cast<size_t>((s + 1) % 3)] == t.vertex[static_cast<size_t>(c)] &&
                u.primitive == t.primitive) {
              add({vertexOf(t, b), vertexOf(t, c), vertexOf(t, a), vertexOf(u, (s + 2) % 3)});
              paired = true;
            }
          }
        }
        if (paired) {
          ++i;
          continue;
        }
      }
      add({vertexOf(t, 0), vertexOf(t, 1), vertexOf(t, 2)});
    }
    if (strips.size() > 1)
      mends->lines.push_back("split material " + m.name + " into " + std::to_string(strips.size()) +
                             " batches of at most " + std::to_string(MeshMaxBatchVertices) +
                             " vertices");
    const Vec3 ambient{static_cast<float>(0.6 * Encode(m.base[0]) / 255.0),
                       static_cast<float>(0.6 * Encode(m.base[1]) / 255.0),
                       static_cast<float>(0.6 * Encode(m.base[2]) / 255.0)};
    for (const auto& s : strips) {
      MeshBatchData b;
      b.vertexFormat = static_cast<uint16_t>(DrawFormat);
      b.commands = {RenderStateCommand(RsLighting, 1), TextureCommand(0, 0)};
      b.material = DeviceMaterial{
          {1, 1, 1, 1}, {ambient.x, ambient.y, ambient.z, 1.0f}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0};
      b.vertices = PackDrawVertices(s);
      b.vertexCount = static_cast<int32_t>(s.size());
      batches.push_back(std::move(b));
    }
  }
  if (batches.size() > 4096)
    Refuse("the field has " + std::to_string(batches.size()) +
           " batches, more than the 4096 a field mesh may hold");
  return WriteMesh(batches);
}

// --- Collision mesh -----------------------------------------------------------------------------

struct Polygon {
  std::vector<uint32_t> loop;  // welded point ids
  D3 normal;
  double dist;
};

bool Convex(const std::vector<D3>& pts, const std::vector<uint32_t>& loop, D3 n) {
  const size_t k = loop.size();
  for (size_t i = 0; i < k; ++i) {
    const D3 a = pts[loop[i]], b = pts[loop[(i + 1) % k]], c = pts[loop[(i + 2) % k]];
    if (Dot(Cross(b - a, c - b), n) < -1e-12) return false;
  }
  return true;
}

std::vector<Polygon> MergeCollision(const AuthoredScene& scene, const Welded& w) {
  std::vector<const Tri*> tris;
  for (const Tri& t : w.triangles)
    if (scene.primitives[t.primitive].role.collide) tris.push_back(&t);
  std::map<std::pair<uint32_t, uint32_t>, std::vector<size_t>> edges;  // directed edge to tris
  for (size_t i = 0; i < tris.size(); ++i)
    for (int k = 0; k < 3; ++k)
      edges[{tris[i]->point[static_cast<size_t>(k)],
             tris[i]->point[static_cast<size_t>((k + 1) % 3)]}]
          .push_back(i);
  std::vector<bool> used(tris.size(), false);
  std::vector<Polygon> out;
  for (size_t i = 0; i < tris.size(); ++i) {
    if (used[i]) continue;
    used[i] = true;
    Polygon poly;
    poly.loop = {tris[i]->point[0], tris[i]->point[1], tris[i]->point[2]};
    poly.normal = Normalize(TriNormalRaw(w.points, *tris[i]));
    const D3 a = w.points[poly.loop[0]];
    poly.dist = -Dot(poly.normal, a);
    for (bool grew = true; grew && poly.loop.size() < 64;) {
      grew = false;
      for (size_t k = 0; k < poly.loop.size() && !grew; ++k) {
        const uint32_t p = poly.loop[k], q = poly.loop[(k + 1) % poly.loop.size()];
        auto it = edges.find({q, p});
        if (it == edges.end()) continue;
        for (size_t j : it->second) {
          if (used[j]) continue;
          const Tri& t = *tris[j];
          const D3 n = Normalize(TriNormalRaw(w.points, t));
          if (Dot(n, poly.normal) < 1 - 1e-9) continue;
          uint32_t third = 0;
          for (uint32_t id : t.point)
            if (id != p && id != q) third = id;
          if (std::fabs(Dot(poly.normal, w.points[third]) + poly.dist) > 1e-6) continue;
          if (std::find(poly.loop.begin(), poly.loop.end(), third) != poly.loop.end()) continue;
          std::vector<uint32_t> grown = poly.loop;
          grown.insert(grown.begin() + static_cast<std::ptrdiff_t>(k) + 1, third);
          if (!Convex(w.points, grown, poly.normal)) continue;
          poly.loop = std::move(grown);
          used[j] = true;
          grew = true;
          break;
        }
      }
    }
    out.push_back(std::move(poly));
  }
  // Neighbouring polygons of one plane whose union is convex become one, until none do.
  for (bool merged = true; merged;) {
    merged = false;
    std::map<std::pair<uint32_t, uint32_t>, size_t> owner;
    for (size_t i = 0; i < out.size(); ++i)
      for (size_t k = 0; k < out[i].loop.size(); ++k)
        owner[{out[i].loop[k], out[i].loop[(k + 1) % out[i].loop.size()]}] = i;
    std::vector<bool> gone(out.size(), false);
    for (size_t i = 0; i < out.size(); ++i) {
      if (gone[i]) continue;
      for (size_t k = 0; k < out[i].loop.size() && !gone[i]; ++k) {
        const uint32_t p = out[i].loop[k], q = out[i].loop[(k + 1) % out[i].loop.size()];
        auto it = owner.find({q, p});
        if (it == owner.end() || it->second == i || gone[it->second]) continue;
        Polygon& a = out[i];
        const Polygon& b = out[it->second];
        if (Dot(a.normal, b.normal) < 1 - 1e-9 || std::fabs(a.dist - b.dist) > 1e-6) continue;
        // a's loop up to p, then b's loop from p round to q, then the rest of a.
        const size_t bq =
            static_cast<size_t>(std::find(b.loop.begin(), b.loop.end(), q) - b.loop.begin());
        // The table is of the pass's start: b must still run the edge back.
        if (bq == b.loop.size() || b.loop[(bq + 1) % b.loop.size()] != p) continue;
        std::vector<uint32_t> loop(a.loop.begin(),
                                   a.loop.begin() + static_cast<std::ptrdiff_t>(k) + 1);
        for (size_t j = 2; j < b.loop.size(); ++j) loop.push_back(b.loop[(bq + j) % b.loop.size()]);
        loop.insert(loop.end(), a.loop.begin() + static_cast<std::ptrdiff_t>(k) + 1, a.loop.end());
        // Edges the two shared beyond p q fold back on themselves: take the spikes out.
        for (bool spiked = true; spiked && loop.size() > 3;) {
          spiked = false;
          for (size_t v = 0; v < loop.size(); ++v) {
            const size_t n = loop.size();
            if (loop[v] == loop[(v + 2) % n]) {
              const size_t x = (v + 1) % n, y = (v + 2) % n;
              loop.erase(loop.begin() + static_cast<std::ptrdiff_t>(std::max(x, y)));
              loop.erase(loop.begin() + static_cast<std::ptrdiff_t>(std::min(x, y)));
              spiked = true;
              break;
            }
          }
        }
        std::vector<uint32_t> sorted = loop;
        std::sort(sorted.begin(), sorted.end());
        if (loop.size() < 3 || loop.size() > 64 ||
            std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end() ||
            !Convex(w.points, loop, a.normal))
          continue;
        gone[it->second] = true;
        a.loop = std::move(loop);
        merged = true;
      }
    }
    std::vector<Polygon> kept;
    for (size_t i = 0; i < out.size(); ++i)
      if (!gone[i]) kept.push_back(std::move(out[i]));
    out = std::move(kept);
  }
  // Corners on a straight edge carry nothing.
  for (Polygon& poly : out) {
    std::vector<uint32_t> kept;
    const size_t k = poly.loop.size();
    for (size_t v = 0; v < k; ++v) {
      const D3 prev = w.points[poly.loop[(v + k - 1) % k]], cur = w.points[poly.loop[v]],
               next = w.points[poly.loop[(v + 1) % k]];
      const D3 e0 = cur - prev, e1 = next - cur;
      if (Length(Cross(e0, e1)) > 1e-12 * Length(e0) * Length(e1)) kept.push_back(poly.loop[v]);
    }
    if (kept.size() >= 3) poly.loop = std::move(kept);
  }
  return out;
}

Bytes FieldCollision(const std::vector<Polygon>& merged, const Welded& w) {
  std::vector<CollisionPolygonData> polygons;
  double minX = 1e9, minZ = 1e9, maxX = -1e9, maxZ = -1e9;
  for (const Polygon& p : merged) {
    std::vector<D3> loop;
    std::vector<Vec3> vertices;
    for (uint32_t id : p.loop) {
      const D3 q = w.points[id];
      loop.push_back(q);
      vertices.push_back(ToVec3(q));
      minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
      minZ = std::min(minZ, q.z), maxZ = std::max(maxZ, q.z);
    }
    CollisionPolygonData polygon = CollisionPolygonFromVertices(vertices);
    const D3 n = PolygonNormal(loop);
    D3 centre;
    for (const D3& q : loop) centre = centre + q;
    centre = centre * (1.0 / static_cast<double>(loop.size()));
    polygon.normal = ToVec3(n);
    polygon.dist = static_cast<float>(-Dot(n, centre));
    polygons.push_back(std::move(polygon));
  }
  CollisionGrid grid;
  const double ox = std::floor(minX / CollisionCell) * CollisionCell;
  const double oz = std::floor(minZ / CollisionCell) * CollisionCell;
  grid.columns = std::max(1u, static_cast<uint32_t>(std::ceil((maxX - ox) / CollisionCell)));
  grid.rows = std::max(1u, static_cast<uint32_t>(std::ceil((maxZ - oz) / CollisionCell)));
  grid.originX = static_cast<float>(ox);
  grid.originZ = static_cast<float>(oz);
  grid.cellSizeX = grid.cellSizeZ = static_cast<float>(CollisionCell);
  const auto cells = BucketCollisionPolygons(grid, polygons, 0.01f);
  for (size_t c = 0; c < cells.size(); ++c)
    if (cells[c].size() > 0xFFFF)
      Refuse("the collision geometry puts " + std::to_string(cells[c].size()) +
             " polygons into one cell of the grid, more than its 65535");
  CollisionMeshImage image;
  std::string error;
  if (!WriteCollisionMesh(grid, polygons, cells, &image, &error))
    Refuse("the collision mesh cannot be written: " + error);
  return image.bytes;
}

/// Refuses a field with nothing under the launcher: a line straight down through the origin
/// must meet an upward-facing collision polygon below the launcher's top.
void CheckUnderLauncher(const std::vector<Polygon>& merged, const Welded& w) {
  for (const Polygon& p : merged) {
    if (p.normal.y <= 0.1) continue;
    // The height of the plane at x = z = 0, and whether (0, 0) lies inside the x-z outline.
    const double y = -p.dist / p.normal.y;
    if (y > 1.0) continue;
    bool inside = true;
    const size_t k = p.loop.size();
    for (size_t i = 0; i < k && inside; ++i) {
      const D3 a = w.points[p.loop[i]], b = w.points[p.loop[(i + 1) % k]];
      // Seen from above (looking down -y) in this left-handed world, front faces run
      // clockwise: the origin lies to the right of every edge.
      const double side = (b.x - a.x) * (0 - a.z) - (b.z - a.z) * (0 - a.x);
      if (side > 1e-9) inside = false;
    }
    if (inside) return;
  }
  Refuse(
      "the scene has no upward-facing collision geometry under the launcher at the origin "
      "(a ball fired would fall out of the field)");
}

// --- Shadow volume ------------------------------------------------------------------------------

void AddPolygon(std::vector<D3>* strip, const std::vector<D3>& loop) {
  // Zig-zag order v0, v1, vn-1, v2, ...
  const size_t n = loop.size();
  std::vector<D3> piece = {loop[0]};
  size_t lo = 1, hi = n - 1;
  for (bool low = true; lo <= hi; low = !low) piece.push_back(loop[low ? lo++ : hi--]);
  AddPiece(strip, piece);
}

/// One closed volume of a caster's triangles; refuses a caster that is not closed, not
/// consistently wound or inside out.
std::vector<D3> CasterVolume(const AuthoredScene& scene, const Welded& w,
                             const std::vector<const Tri*>& tris) {
  const ScenePrimitive& first = scene.primitives[tris.front()->primitive];
  std::map<std::pair<uint32_t, uint32_t>, std::vector<size_t>> directed;
  for (size_t i = 0; i < tris.size(); ++i)
    for (int k = 0; k < 3; ++k)
      directed[{tris[i]->point[static_cast<size_t>(k)],
                tris[i]->point[static_cast<size_t>((k + 1) % 3)]}]
          .push_back(i);
  for (const auto& [edge, users] : directed) {
    const auto back = directed.find({edge.second, edge.first});
    const size_t reverse = back == directed.end() ? 0 : back->second.size();
    const ScenePrimitive& at = scene.primitives[tris[users.front()]->primitive];
    const std::string e = Point(w.points[edge.first]) + " - " + Point(w.points[edge.second]);
    if (users.size() + reverse != 2)
      Refuse(Where(at) + ": shadow caster is not closed: the edge " + e + " is used by " +
             std::to_string(users.size() + reverse) + " faces, not 2");
    if (users.size() != 1)
      Refuse(Where(at) + ": shadow caster is not consistently wound: two faces run the edge " + e +
             " the same way");
  }
  double volume = 0;
  for (const Tri* t : tris) {
    const D3 a = w.points[t->point[0]], b = w.points[t->point[1]], c = w.points[t->point[2]];
    volume += Dot(a, Cross(b, c));
  }
  if (!(volume > 0))
    Refuse(Where(first) + ": shadow caster is wound inside out (its faces point inwards)");
  std::vector<D3> nearP(w.points.size()), farP(w.points.size());
  for (const Tri* t : tris) {
    for (uint32_t id : t->point) {
      const D3 p = w.points[id];
      if (!(p.y < LightPosition.y - 0.1) || !(p.y > ShadowFloor + 0.1))
        Refuse(Where(scene.primitives[t->primitive]) + ": shadow caster reaches " + Point(p) +
               ", outside the heights between the shadow floor (y = -3) and the light");
      nearP[id] = p + Normalize(LightPosition - p) * ShadowInset;
      const double s = (LightPosition.y - ShadowFloor) / (LightPosition.y - p.y);
      farP[id] = LightPosition + (p - LightPosition) * s;
    }
  }
  auto lit = [&](const Tri& t) {
    const D3 a = w.points[t.point[0]], b = w.points[t.point[1]], c = w.points[t.point[2]];
    return Dot(Cross(b - a, c - b), LightPosition - (a + b + c) * (1.0 / 3)) > 0;
  };
  std::vector<D3> strip;
  for (const Tri* t : tris) {
    if (lit(*t)) continue;
    const auto& id = t->point;
    AddPolygon(&strip, {nearP[id[2]], nearP[id[1]], nearP[id[0]]});
    AddPolygon(&strip, {farP[id[0]], farP[id[1]], farP[id[2]]});
    for (int k = 0; k < 3; ++k) {
      const uint32_t a = id[static_cast<size_t>(k)], b = id[static_cast<size_t>((k + 1) % 3)];
      const size_t other = directed.at({b, a}).front();
      if (!lit(*tris[other])) continue;
      AddPolygon(&strip, {nearP[a], nearP[b], farP[b], farP[a]});
    }
  }
  return strip;
}

Bytes FieldShadow(const AuthoredScene& scene, const Welded& w, FieldMends* mends) {
  std::map<std::string, std::vector<const Tri*>> casters;  // by node, in name order
  std::vector<std::string> order;
  for (const Tri& t : w.triangles) {
    const ScenePrimitive& p = scene.primitives[t.primitive];
    if (!p.role.shadow) continue;
    if (!casters.count(p.node)) order.push_back(p.node);
    casters[p.node].push_back(&t);
  }
  std::vector<std::vector<D3>> strips(1);
  for (const std::string& node : order) {
    const std::vector<D3> volume = CasterVolume(scene, w, casters[node]);
    if (volume.empty()) continue;
    if (volume.size() > static_cast<size_t>(MeshMaxBatchVertices))
      Refuse("node " + node + ": its shadow volume needs " + std::to_string(volume.size()) +
             " vertices, more than the " + std::to_string(MeshMaxBatchVertices) + " a batch holds");
    if (strips.back().size() + 4 + volume.size() > static_cast<size_t>(MeshMaxBatchVertices))
      strips.emplace_back();
    AddPiece(&strips.back(), volume);
  }
  if (strips.size() > 1)
    mends->lines.push_back("split the shadow volume into " + std::to_string(strips.size()) +
                           " batches");
  std::vector<MeshBatchData> batches;
  for (const auto& s : strips) {
    MeshBatchData b;
    b.vertexFormat = FvfXyz;
    ByteWriter bw;
    for (const D3& p : s) {
      const Vec3 v = ToVec3(p);
      bw.F32(v.x), bw.F32(v.y), bw.F32(v.z);
    }
    b.vertices = bw.Take();
    b.vertexCount = static_cast<int32_t>(s.size());
    if (b.vertexCount > 0) batches.push_back(std::move(b));
  }
  return WriteMesh(batches);
}

}  // namespace

FieldParts CompileField(const std::string& path, FieldMends* mends) {
  return CompileFieldScene(ReadGltfScene(path), mends);
}

FieldParts CompileFieldScene(const AuthoredScene& scene, FieldMends* mends) {
  const Welded w = Weld(scene, mends);
  bool drawn = false;
  for (const Tri& t : w.triangles) drawn = drawn || scene.primitives[t.primitive].role.draw;
  if (!drawn) Refuse("the scene has nothing to draw");
  const std::vector<Polygon> collision = MergeCollision(scene, w);
  if (collision.empty()) Refuse("the scene has no collision geometry");
  CheckUnderLauncher(collision, w);
  const FieldTexture texture = PackTextures(scene, w);
  FieldParts parts;
  parts.mesh = FieldMesh(scene, w, texture, mends);
  parts.texture = WriteCompressedChainArchive({{texture.image}});
  parts.collision = FieldCollision(collision, w);
  parts.shadow = FieldShadow(scene, w, mends);
  return parts;
}

Bytes FieldArchive(const FieldParts& parts) {
  return WriteContainer({parts.mesh, parts.texture, parts.collision, parts.shadow});
}
